#pragma once
// The league part of a player's record: the league the player is in, the progress
// within it, whether the player has seen it, and the league before it. Leagues run from
// 0 to the headquarters' highest level.

#include <cstdint>

namespace game_logic::player_info {
class PlayerInfo;
}

namespace gameAPI {

class PlayerLeague {
public:
    // The league limited to the known leagues, the progress to 0..100.
    void load(const game_logic::player_info::PlayerInfo& info);

    int32_t getLeagueId() const { return mLeagueId; }
    int32_t getLeagueProgress() const { return mLeagueProgress; }
    bool isPlayerSee() const { return mPlayerSee; }
    int32_t getLastLeagueId() const { return mLastLeagueId; }

private:
    int32_t mLeagueId = 0;
    int32_t mLeagueProgress = 0;
    bool mPlayerSee = true;
    int32_t mLastLeagueId = 0;
};

}  // namespace gameAPI
