#include "sources/gameAPI/logic/StarBaseBattles.h"

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"

namespace gameAPI {

BaseBattles::BaseBattles(BaseContext* starBase)
    : mStarBase(starBase),
      mWarGames(starBase),
      mCorporateWars(starBase),
      mDefenseInfo(starBase),
      mMatchLogList(starBase),
      mCorpMassacre(starBase),
      mPlayerMassacre(starBase),
      mRevenge(starBase),
      mSpaceMap(starBase),
      mAttackerSpaceMap(starBase) {}

void BaseBattles::load(const game_logic::profile_data::ProfileData& profile, bool own, bool ownPlanet,
                       bool defenseBattle) {
    if (profile.has_last_space_defence()) {
        mLastSpaceDefenceLog = std::make_unique<MatchLog>();
        mLastSpaceDefenceLog->load(profile.last_space_defence(), mStarBase);
    }
    if (own) mRevenge.load(profile);
    if (ownPlanet) mSpaceMap.load(profile.space_maps());
    if (profile.has_defense_mode_data()) mDefenseInfo.load(profile.defense_mode_data(), defenseBattle);
    mCorporateWars.loadAttackModeData(profile);
    mCorpMassacre.loadAttackModeData(profile);
    mPlayerMassacre.loadAttackModeData(profile);
}

void BaseBattles::listParts(BaseParts& parts) {
    parts.matchLogList = &mMatchLogList;
    parts.revenge = &mRevenge;
    parts.spaceMap = &mSpaceMap;
    parts.attackerSpaceMap = &mAttackerSpaceMap;
    parts.warGames = &mWarGames;
    parts.defenseInfo = &mDefenseInfo;
    parts.corporateWars = &mCorporateWars;
    parts.corpMassacre = &mCorpMassacre;
    parts.playerMassacre = &mPlayerMassacre;
}

}  // namespace gameAPI
