#pragma once
// The league part of a player's record: the league the player is in, the progress
// within it, whether the player has seen it, and the league before it. Leagues run from
// 0 to the headquarters' highest level.

#include <cstdint>

namespace game_logic::player_info {
class PlayerInfo;
}

namespace gameAPI {

class BaseContext;

class PlayerLeague {
public:
    static constexpr int32_t minLeagueValue = 0;
    // The headquarters' highest level (0 while the buildings document has none).
    static int32_t maxLeagueValue();

    // The league limited to the known leagues, the progress to 0..100.
    void load(const game_logic::player_info::PlayerInfo& info);
    // Moves the league up (never down; `base`'s scripts hear "onChangePlayerLeague") and
    // sets the progress. A value out of range is asserted and leaves its part unchanged.
    void update(BaseContext* base, int32_t leagueId, int32_t leagueProgress);
    // A league reward's step up: the next league, unseen, and the league before it moved
    // along; `base`'s scripts hear "onChangePlayerLeague". Nothing at the highest league.
    void raiseByReward(BaseContext* base);
    // Marks the league seen and reports the progress to the server, every time.
    void setPlayerSee();
    // The headquarters level the league at `index` requires; 0 when unknown.
    static int32_t getInfo_minHQ(int32_t index);

    int32_t getLeagueId() const { return mLeagueId; }
    int32_t getLeagueProgress() const { return mLeagueProgress; }
    bool isPlayerSee() const { return mPlayerSee; }
    int32_t getLastLeagueId() const { return mLastLeagueId; }

private:
    int32_t mLeagueId = 0;
    int32_t mLeagueProgress = 0;
    bool mPlayerSee = false;
    int32_t mLastLeagueId = -1;
};

}  // namespace gameAPI
