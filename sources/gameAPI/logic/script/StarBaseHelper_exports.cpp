// Binding file of StarBaseHelper: the scripts' way into the current star base.

#include <cstdint>
#include <utility>

#include "common/localization.h"
#include "core/prerequisites.h"
#include "lua/luaHandles.h"
#include "sources/gameAPI/logic/StarBaseQueries.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/logic/progress/SinglePlayerMissions.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/script/star_base_bindings.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/vip_bindings.h"

namespace {

using gameAPI::Building;
using gameAPI::StarBase;
using lua_support::current;
using lua_support::ignoringBase;
using lua_support::inCosts;
using lua_support::inFlags;
using lua_support::inProgress;
using lua_support::onCurrentIfAny;
using H = lua_support::StarBaseHelper;
namespace bind = lua_support::bind;

// The developer center and the home-build flag exist only in builds with the tools.
bool isHomeBuild() {
#ifdef KORVESSA_DEVELOPER_TOOLS
    return true;
#else
    return false;
#endif
}

// ---- base values ----

int32_t getVideoAdSpeedUpTimeSeconds() {
    constexpr uint32_t kAd = 37;
    return gameAPI::cfg::get(static_cast<gameAPI::cfg::Document>(kAd)).get("videoAdSpeedUpTimeSeconds").getInt(900);
}

// ---- drones of the current side ----

template <auto F>
constexpr auto onDrones = lua::forward<lua::nonConst<>(&StarBase::getCurrentDrones), F>;

// ---- one-shot requests between screens: kept per base, fresh for every new base ----

struct Requests {
    const StarBase* base = nullptr;
    uint32_t researchUnlock = 0;
    int32_t upgradeInBuilding = -1;
    int32_t openShopForBuilding = Building::numBuildingTypes;
};

Requests& requestsOf(const StarBase& sb) {
    static Requests requests;
    if (requests.base != &sb) requests = Requests{&sb};
    return requests;
}

void setWantResearchUnlock(StarBase& sb, uint32_t value) { requestsOf(sb).researchUnlock = value; }
uint32_t getAndClearWantResearchUnlock(StarBase& sb) { return std::exchange(requestsOf(sb).researchUnlock, 0u); }
void setWantUpgradeInBuilding(StarBase& sb, int32_t value) { requestsOf(sb).upgradeInBuilding = value; }
int32_t getAndClearWantUpgradeInBuilding(StarBase& sb) { return std::exchange(requestsOf(sb).upgradeInBuilding, -1); }
void setWantOpenShopForBuilding(StarBase& sb, int32_t type) { requestsOf(sb).openShopForBuilding = type; }
int32_t getAndClearWantOpenShopForBuilding(StarBase& sb) {
    return std::exchange(requestsOf(sb).openShopForBuilding, static_cast<int32_t>(Building::numBuildingTypes));
}

// ---- buildings ----

Building* getBuildingAtIndex(StarBase& sb, int32_t type, int32_t index) {
    if (!gameAPI::checkBuildingType(type)) return nullptr;
    const std::vector<Building*>& list = sb.getBuildings(type);
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

// ---- shields, rights, costs and times ----

bool isShieldActive(StarBase& sb) { return sb.getShield().getShieldTime() > 0; }
bool canPurchase(StarBase& sb, int32_t type) { return sb.getShield().canPurchase(sb, type); }
bool purchase(StarBase& sb, int32_t type) { return sb.getShield().purchase(sb, type); }

// The third argument is read and not used.
int32_t getUnitProductionTimeForCrystalsCost(StarBase& sb, int32_t unitType, int32_t level, bool) {
    return bind::getUnitProductionTimeForCrystalsCost(sb, unitType, level);
}
int32_t getUnitProductionTime(StarBase& sb, int32_t unitType, int32_t level, bool) {
    return sb.getCosts().getUnitProductionTime(unitType, level);
}

// ---- single-player missions: a bad index is asserted by the model ----

constexpr auto missionAt = lua::forward<&gameAPI::BaseContext::getSinglePlayer, &gameAPI::SinglePlayer::getMission>;

// Asserts without a base, and answers all the same.
int32_t getLanguage() {
    (void)lua_support::currentBase();
    return localization::getCurrentLanguage();
}

// The base's offer manager of types 0 to 6; nil, asserted, for a type outside them.
gameAPI::SpecialOffers* getSpecialOffersPtr(StarBase& base, int32_t type) {
    if (type < 0 || type >= gameAPI::SpecialOffers::SOT_END) QUV_ASSERT_AT(__FILE__, __LINE__, "offerType < SOT_END");
    return static_cast<gameAPI::BaseContext&>(base).getSpecialOffers(type);
}

void describeStarBaseHelper(LuaMethodTable& t) {
    using S = StarBase;
    namespace Q = gameAPI::queries;
    using A = gameAPI::AttackInfo;
    using Player = gameAPI::PlayerInfo;
    using Mission = gameAPI::SinglePlayer::Mission;
    using gameAPI::Drones;
    using gameAPI::Shield;
    // base values, buildings and drones
    t.add("getMode", onCurrentIfAny<H, &S::getMode, S::numModes>);
    t.add("getState", onCurrentIfAny<H, &S::getState, S::numStates>);
    t.add("isRevengeMode", current<&S::isRevengeMode>);
    t.add("isEventOwnMode", current<&S::isEventOwnMode>);
    t.add("createBuilding", current<&S::createBuilding, nullptr>);
    t.add("createGarbage", current<&S::createGarbage, nullptr>);
    t.add("createDecoration", current<&S::createDecoration, nullptr>);
    t.add("tutor_createDecoration", current<&S::tutor_createDecoration, nullptr>);
    t.add("getPlayerId", current<&S::getPlayerId, nullptr>);
    t.add("getIsEpicBase", current<&S::getIsEpicBase>);
    t.add("getPlayerName", current<lua::forward<&S::getPlayerInfo, &gameAPI::PlayerInfo::getName>, nullptr>);
    t.add("getPlayerRank", current<&S::getRank>);
    t.add("getResourceCapacity", current<&S::getResourceCapacity>);
    t.add("getResource", current<&S::getResource>);
    t.add("addResource", current<&bind::addResource>);
    t.add("getNumCrystalsForFinishProcess", current<ignoringBase<&gameAPI::resources::getCrystalsForTime>>);
    t.add("getVideoAdSpeedUpTimeSeconds", current<ignoringBase<&getVideoAdSpeedUpTimeSeconds>>);
    t.add("convertToUnitsProductionTimeWithCommandCenter", current<&Q::convertToUnitsProductionTimeWithCommandCenter>);
    t.add("getCrystals", current<&Q::getCrystals>);
    t.add("addCrystals", current<&S::addCrystals>);
    t.add("getAntimatter", current<&S::getAntimatter>);
    t.add("addAntimatter", current<&S::addAntimatter>);
    t.add("getExp", current<&S::getExp>);
    t.add("getExpForRankUp", current<&S::getExpForRankUp>);
    t.add("getTrophies", current<lua::forward<&S::getPlayerInfo, &gameAPI::PlayerInfo::getTrophies>>);
    t.add("getHeadquartersLevel", current<&S::getHeadquartersLevel>);
    t.add("getMainHeadquartersLevel", current<&Q::getMainHeadquartersLevel, -1>);
    t.add("getSpaceHeadquartersLevel", current<&Q::getSpaceHeadquartersLevel>);
    t.add("getCurrentHQ", current<&Q::getCurrentHQ, nullptr>);
    t.add("getBuildingsCount", current<&bind::getBuildingsCount, -1>);
    t.add("getSpaceTowersCount", current<&S::getSpaceTowersCount>);
    t.add("getDecorationsCount", current<&Q::getDecorationsCount, -1>);
    t.add("hasFreeDronsWithAdditional", current<onDrones<&Drones::hasFreeDronsWithAdditional>>);
    t.add("getDronsCount", current<onDrones<&Drones::getDronsCount>>);
    t.add("getDronsCountWithAdditional", current<onDrones<&Drones::getDronsCountWithAdditional>>);
    t.add("getFreeDronsCountWithAdditional", current<onDrones<&Drones::getFreeDronsCountWithAdditional>>);
    t.add("getAdditionalDronesCount", current<onDrones<&Drones::getAdditionalDronesCount>>);
    t.add("getAdditionalDroneEndTimestamp", current<onDrones<&Drones::getAdditionalDroneEndTimestamp>>);
    t.add("getAdditionalDroneUID", current<onDrones<&Drones::getAdditionalDroneUID>, -1>);
    t.add("getUnitMaxLevel", current<inCosts<&gameAPI::StarBaseCosts::getUnitMaxLevel>>);
    t.add("getTechMaxLevel", current<inCosts<&gameAPI::StarBaseCosts::getTechMaxLevel>>);
    t.add("getBuildingMaxLevel", current<inCosts<&gameAPI::StarBaseCosts::getBuildingMaxLevel>>);
    t.add("getHeroMaxGrade", current<inCosts<&gameAPI::StarBaseCosts::getHeroMaxGrade>>);
    t.add("setWantResearchUnlock", current<&setWantResearchUnlock>);
    t.add("getAndClearWantResearchUnlock", current<&getAndClearWantResearchUnlock>);
    t.add("setWantUpgradeInBuilding", current<&setWantUpgradeInBuilding>);
    t.add("getAndClearWantUpgradeInBuilding", current<&getAndClearWantUpgradeInBuilding, -1>);
    t.add("setWantOpenShopForBuilding", current<&setWantOpenShopForBuilding>);
    t.add("getAndClearWantOpenShopForBuilding",
          current<&getAndClearWantOpenShopForBuilding, int32_t(Building::numBuildingTypes)>);
    t.add("getNumMissionsNeedToCompleteForMultiplayer",
          current<inProgress<&gameAPI::PlayerProgress::getNumMissionsNeedToCompleteForMultiplayer>>);
    t.add("getAttackInfoPtr", current<&S::getAttackInfoPtr, nullptr>);
    t.add("getGarbageCount", current<&S::getGarbageCount>);
    t.add("getGarbageByIndex", current<&S::getGarbageByIndex, nullptr>);
    t.add("getBuildingNum", current<&bind::getBuildingsCount, -1>);
    t.add("getBuildingAtIndex", current<&getBuildingAtIndex, nullptr>);
    t.add("getBuildingByUID", current<&S::findBuilding, nullptr>);
    t.add("getStarportsCount", current<&S::getStarportsCount>);
    t.add("getStarportAtIndex", current<&bind::getStarportAtIndex, nullptr>);
    t.add("getUnitResearcherByType", current<&Q::getUnitResearcherByType, nullptr>);
    t.add("getTechResearcherByType", current<&Q::getTechResearcher, nullptr>);
    t.add("getSpaceShuttleUID", current<&bind::getSpaceShuttleUID, -1>);
    t.add("getSpaceShuttle", current<&bind::firstOf<gameAPI::SpaceShuttle, Building::btSpaceShuttle>, nullptr>);
    t.add("getMainUnitLevel", current<&Q::getMainUnitLevel, -1>);
    t.add("getMainTechLevel", current<&Q::getMainTechLevel, -1>);
    lua_support::addHelperBattleMethods(t);
    lua_support::addHelperBattleEventMethods(t);
    // shields, advisors, rights, costs and times, missions
    t.add("isShieldActive", current<&isShieldActive>);
    t.add("isShieldResetNeeded", current<inFlags<&gameAPI::ProfileFlags::isShieldResetNeeded>>);
    t.add("getShieldRemainedTime", current<lua::forward<&gameAPI::BaseContext::getShield, &Shield::getShieldTime>>);
    t.add("getShieldFullTime", current<lua::forward<&gameAPI::BaseContext::getShield, &Shield::getFullTime>>);
    t.add("getShieldReloadTime", current<lua::forward<&gameAPI::BaseContext::getShield, &Shield::getReloadTime>, -1>);
    t.add("getShieldRemainedTimeByType",
          current<lua::forward<&gameAPI::BaseContext::getShield, &Shield::getRemainedTime>, -1>);
    t.add("canPurchase", current<&canPurchase>);
    t.add("purchase", current<&purchase>);
    t.add("getPremiumAdvisor",
          current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getPremiumAdvisor)>, nullptr>);
    t.add("getSpecialAdvisor",
          current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getSpecialAdvisor)>, nullptr>);
    t.add("getActiveAdvisorWithMinTimeLeft", current<&Q::getActiveAdvisorWithMinTimeLeft, nullptr>);
    t.add("getStarBase", lua::method<H, &lua_support::currentBaseIfAny>);
    t.add("canManageOwnStarBase", current<&S::canManageOwnStarBase>);
    t.add("canManageMission", current<&S::canManageMission>);
    t.add("canManageOtherStarBase", current<&S::canManageOtherStarBase>);
    t.add("isDeveloper", current<&S::isDeveloper>);
    t.add("getBuildingUpgradeCost", current<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeCost>>);
    t.add("getBuildingUpgradeCostCards", current<&Q::getBuildingUpgradeCostCards>);
    t.add("getBuildingUpgradeTime", current<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeTime>>);
    t.add("getBuildingRPH", current<&Q::getBuildingRPH>);
    t.add("getConcentrateAMDuration", current<inCosts<&gameAPI::StarBaseCosts::getConcentrateAMDuration>>);
    t.add("getUnitProductionTimeForCrystalsCost", current<&getUnitProductionTimeForCrystalsCost>);
    t.add("getUnitProductionTime", current<&getUnitProductionTime>);
    t.add("getTechProductionTimeForCrystalsCost",
          current<inCosts<&gameAPI::StarBaseCosts::getTechProductionTimeForCrystalsCost>>);
    t.add("getTechProductionTime", current<inCosts<&gameAPI::StarBaseCosts::getTechProductionTime>>);
    t.add("getUnitResearchCost", current<inCosts<&gameAPI::StarBaseCosts::getUnitResearchCost>>);
    t.add("getUnitResearchCostCards", current<ignoringBase<&gameAPI::units::getCardsRequired>>);
    t.add("getUnitResearchTime", current<inCosts<&gameAPI::StarBaseCosts::getUnitResearchTime>>);
    t.add("getTechResearchCost", current<inCosts<&gameAPI::StarBaseCosts::getTechResearchCost>>);
    t.add("getTechResearchCostCards", current<ignoringBase<&gameAPI::techs::getCardsRequired>>);
    t.add("getTechResearchTime", current<inCosts<&gameAPI::StarBaseCosts::getTechResearchTime>>);
    t.add("getResearchUnlockCost", current<inCosts<&gameAPI::StarBaseCosts::getResearchUnlockCost>>);
    t.add("getResearchUnlockTime", current<inCosts<&gameAPI::StarBaseCosts::getResearchUnlockTime>>);
    t.add("getStarPortShipUpgradeCost", current<inCosts<&gameAPI::StarBaseCosts::getStarPortShipUpgradeCost>>);
    t.add("getStarPortShipUpgradeTime", current<inCosts<&gameAPI::StarBaseCosts::getStarPortShipUpgradeTime>>);
    t.add("getCorporationInfo", onCurrentIfAny<H, lua::nonConst<>(&S::getCorporationInfo), nullptr>);
    t.add("getCorpBonus_buildingsDamageCoef", current<&Q::getCorpBonusBuildingsDamageCoef, 1>);
    t.add("getNumMissions",
          current<lua::forward<&gameAPI::BaseContext::getSinglePlayer, &gameAPI::SinglePlayer::getNumMissions>>);
    t.add("isMissionPlayed", current<lua::fieldOf<missionAt, &Mission::played, false>>);
    t.add("getMissionNumStars", current<lua::fieldOf<missionAt, &Mission::stars, -1>, -1>);
    t.add("getAvailableLootCrystalsThisMission", current<&S::getCrystals>);
    lua_support::addHelperTutorialArmyMethods(t);
    t.add("getLanguage", lua::method<H, &getLanguage>);
    t.add("setLanguage", current<lua::forward<&S::getSettings, &gameAPI::Settings::setLanguage>>);
    t.add("getPlayerLeague", current<lua::forward<&S::getPlayerInfoPtr, lua::held<&Player::getLeague>>, nullptr>);
    t.add("getAttackerLeague",
          current<lua_support::inSession<&A::getAttackerInfoPtr, lua::held<&Player::getLeague>>, nullptr>);
    t.add("getPlayerRankHelper",
          current<lua::forward<&S::getPlayerInfoPtr, lua::held<&Player::getRankRecord>>, nullptr>);
    // offers and buying resources
    t.add("getSpecialOffersPtr", current<&getSpecialOffersPtr, nullptr>);
    t.add("canBuyResource", current<&S::canBuyResource>);
    t.add("getCrystalCost", current<ignoringBase<&gameAPI::resources::getCrystalsForResources>>);
    t.add("buyResource", current<&S::buyResource>);
    t.add("hasSpaceStarBase", current<&S::hasSpaceStarBase>);
    t.add("getLastRatingsUpdateTime", current<inFlags<&gameAPI::ProfileFlags::getLastRatingsUpdateTime>>);
    lua_support::addHelperModuleMethods(t);
    t.add("getSurfacesPtr", current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getSurfaces)>, nullptr>);
    lua_support::addHelperDuelToChatMethods(t);
    constexpr lua::Method homeBuild = lua::method<H, &isHomeBuild>;
    t.add("isHomeBuild", homeBuild);
    t.add("isDevCenterEnabled", homeBuild);
    lua_support::addHelperReplayTypeToDefenseMethods(t);
    t.add("getVip", current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getVip)>, nullptr>);
    t.add("getArtifactProtections",
          current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getArtifactProtections)>, nullptr>);
    lua_support::addHelperShopOffersMethods(t);
}

}  // namespace

QUV_LUA_CLASS(lua_support::StarBaseHelper, "StarBaseHelper", void, describeStarBaseHelper)
