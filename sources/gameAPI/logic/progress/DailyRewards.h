#pragma once
// The daily rewards: open or not, run by the player's progress and told of what the
// player builds.

#include <cstdint>

namespace gameAPI {

class DailyRewards {
public:
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }
    void update(float x);
    void onBuildBuilding(int32_t buildingType);

private:
    bool mActive = false;
};

}  // namespace gameAPI
