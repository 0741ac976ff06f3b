#pragma once
// The player's battles beyond the base's own attack session: the match logs and the
// last space defence, revenge, the galaxy maps, war games, the defence mode, the
// massacres and the corporate wars.

#include <cstdint>
#include <memory>

#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "sources/gameAPI/logic/attack/Massacres.h"
#include "sources/gameAPI/logic/defense_mode/DefenseInfo.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/match_logs/MatchLogList.h"
#include "sources/gameAPI/logic/revenge/Revenge.h"
#include "sources/gameAPI/logic/space_map/SpaceMap.h"
#include "sources/gameAPI/logic/war_games/WarGames.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;
class StarBase;
struct BaseParts;

class BaseBattles {
public:
    // The battles are fought from and reported to this base.
    explicit BaseBattles(BaseContext* starBase);

    // After the buildings. `own` is the own base, `ownPlanet` its planet side; a defence
    // battle reads the defence mode's data as its own.
    void load(const game_logic::profile_data::ProfileData& profile, bool own, bool ownPlanet, bool defenseBattle);
    // Enters the battles' parts in the base's list of parts.
    void listParts(BaseParts& parts);

    // The match log of the last space defence, owned here; null when none.
    MatchLog* getLastSpaceDefenceLog() const { return mLastSpaceDefenceLog.get(); }
    void setLastSpaceDefenceLog(std::unique_ptr<MatchLog> log) { mLastSpaceDefenceLog = std::move(log); }
    void clearLastSpaceDefenceLog() { mLastSpaceDefenceLog.reset(); }

private:
    BaseContext* mStarBase;
    WarGames mWarGames;
    CorporateWars mCorporateWars;
    DefenseInfo mDefenseInfo;
    MatchLogList mMatchLogList;
    CorpMassacre mCorpMassacre;
    PlayerMassacre mPlayerMassacre;
    std::unique_ptr<MatchLog> mLastSpaceDefenceLog;
    Revenge mRevenge;
    SpaceMap mSpaceMap;
    SpaceMap mAttackerSpaceMap;
};

}  // namespace gameAPI
