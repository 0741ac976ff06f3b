#pragma once
// Whether the player's tutorial runs; it gates the loads of rewards and missions.

namespace game_logic::tutorial {
class Tutorial;
}

namespace gameAPI {

class Tutorial {
public:
    // Null: no tutorial in this answer (finished).
    void load(const game_logic::tutorial::Tutorial* info);
    bool isActive() const { return mActive; }

private:
    bool mActive = false;
};

}  // namespace gameAPI
