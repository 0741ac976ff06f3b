// StarBaseHelper's view of the player around the base.

#include <cstdint>
#include <cstring>

#include "common/account.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBasePlayer.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/authorization_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/defense_bindings.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/revenge_bindings.h"
#include "sources/gameAPI/script/shop_offers_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/war_games_bindings.h"

namespace {

using gameAPI::HeroesInventory;
using gameAPI::Module;
using gameAPI::ResourceWS;
using gameAPI::StarBase;
using H = lua_support::StarBaseHelper;

constexpr char kEmpty[] = "";

bool isItMyBase(StarBase& sb) {
    const char* mine = account::getId();
    return mine && std::strcmp(mine, sb.getPlayerId()) == 0;
}

// Another player's base: what the attack session loaded about its owner's corporation.
bool isInCorporation(StarBase& sb) {
    if (isItMyBase(sb)) return *sb.getCorporationInfo()->getId() != '\0';
    return sb.getAttackInfoPtr()->getCorporationInfo().isInCorporation();
}

template <auto F>
constexpr auto onHeroes = lua::forward<&gameAPI::BaseContext::getHeroesInventory, F>;

double getBuildingPower(StarBase& sb, uint32_t uid) {
    return static_cast<double>(sb.getPower().getBuildingPower(static_cast<int32_t>(uid)));
}
double getPower(StarBase& sb, const char* key) { return static_cast<double>(sb.getPower().getValue(key ? key : "")); }

}  // namespace

namespace lua_support {

void addHelperModuleMethods(LuaMethodTable& t) {
    t.add("getModuleCoefForUnit", current<&gameAPI::getModuleCoefForUnit, 100>);
    t.add("getModuleValueForUnit", current<&gameAPI::getModuleValueForUnit>);
    t.add("getModuleCoefForHero", current<&gameAPI::getModuleCoefForHero>);
    t.add("getModuleLevelForHero", current<&gameAPI::getModuleLevelForHero>);
    t.add("getModuleTierForHero", current<&gameAPI::getModuleTierForHero, int32_t(Module::numTiers)>);
    t.add("getModuleCountForHero", current<&gameAPI::getModuleCountForHero>);
    t.add("getModuleCoefForBuilding", current<&gameAPI::getModuleCoefForBuilding, 100>);
    t.add("getModuleLevelForBuilding", current<&gameAPI::getModuleLevelForBuilding, 1>);
    t.add("getModuleTierForBuilding", current<&gameAPI::getModuleTierForBuilding>);
}

void addHelperDuelToChatMethods(LuaMethodTable& t) {
    t.add("getCurrentDuelInfo", current<&gameAPI::getCurrentDuelInfo, nullptr>);
    t.add("getWarGames", current<lua::addressOf<&gameAPI::BaseContext::getWarGames>, nullptr>);
    t.add("isWarGamesUnlocked", current<inFlags<&gameAPI::ProfileFlags::isWarGamesUnlocked>>);
    t.add("getCorporatWars", current<lua::addressOf<&gameAPI::BaseContext::getCorporateWars>, nullptr>);
    t.add("getCorpMassacre", current<lua::addressOf<&gameAPI::BaseContext::getCorpMassacre>, nullptr>);
    t.add("getPlayerMassacre", current<lua::addressOf<&gameAPI::BaseContext::getPlayerMassacre>, nullptr>);
    t.add("ignorePlayerInChat", current<&gameAPI::ignorePlayerInChat>);
    t.add("blamePlayerInChat", current<&gameAPI::blamePlayerInChat>);
    t.add("getNumIgnoredPlayersInChat", current<inFlags<&gameAPI::ProfileFlags::getNumIgnoredPlayersInChat>>);
    t.add("getIgnoredPlayerInChat", current<inFlags<&gameAPI::ProfileFlags::getIgnoredPlayerInChat>, kEmpty>);
    t.add("isBannedInChat", current<inFlags<&gameAPI::ProfileFlags::isBannedInChat>>);
    t.add("timestampBannedInChat", current<inFlags<&gameAPI::ProfileFlags::timestampBannedInChat>>);
    t.add("isItMyBase", current<&isItMyBase>);
    t.add("getArmyType", current<&gameAPI::getArmyType>);
    t.add("isInCorporation", current<&isInCorporation>);
}

void addHelperReplayTypeToDefenseMethods(LuaMethodTable& t) {
    using S = StarBase;
    t.add("getReplayType", current<&S::getReplayType, int32_t(6)>);
    t.add("rateIsNeedShowPopup", current<inFlags<&gameAPI::ProfileFlags::rateIsNeedShowPopup>>);
    t.add("rateOnShowPopup", current<inFlags<&gameAPI::ProfileFlags::rateOnShowPopup>>);
    t.add("rateOnPopupCloseWithoutAction", current<inFlags<&gameAPI::ProfileFlags::rateOnPopupCloseWithoutAction>>);
    // heroes
    t.add("getHeroInventory", current<lua::addressOf<&gameAPI::BaseContext::getHeroesInventory>, nullptr>);
    t.add("getHeroByID", current<onHeroes<&HeroesInventory::getHeroByID>, nullptr>);
    t.add("getHeroByType", current<onHeroes<&HeroesInventory::getFirstHero>, nullptr>);
    t.add("getFirstHeroInRepair", current<onHeroes<&HeroesInventory::getFirstHeroInRepair>, nullptr>);
    t.add("getAvailableHeroesCount", current<onHeroes<&HeroesInventory::getAvailableHeroesCount>>);
    t.add("getTotalHeroRepairTime", current<onHeroes<&HeroesInventory::getTotalHeroRepairTime>>);
    t.add("getTotalHeroRepairRemainedTime", current<onHeroes<&HeroesInventory::getTotalHeroRepairRemainedTime>>);
    t.add("getHeroesCount", current<onHeroes<&HeroesInventory::getCount>>);
    t.add("getHeroesCountByType", current<onHeroes<&HeroesInventory::getHeroesCountByType>>);
    t.add("startLevelUp", current<onHeroes<&HeroesInventory::startLevelUp>>);
    // analytics, authorization, windows seen and hero discounts
    t.add("hudAnalytics", current<&gameAPI::hudAnalytics>);
    t.add("getAuthorization", current<lua::addressOf<&gameAPI::BaseContext::getAuthorization>, nullptr>);
    t.add("setPlayerSeeHeroesUnlockWindow", current<inFlags<&gameAPI::ProfileFlags::setPlayerSeeHeroesUnlockWindow>>);
    t.add("setPlayerSeeTemporaryDroneWindow",
          current<inFlags<&gameAPI::ProfileFlags::setPlayerSeeTemporaryDroneWindow>>);
    t.add("setPlayerSeeDiscountV2", current<inFlags<&gameAPI::ProfileFlags::setPlayerSeeDiscountV2>>);
    t.add("getHeroesDiscountDuration", current<inFlags<&gameAPI::ProfileFlags::getHeroesDiscountDuration>>);
    t.add("getEndHeroesDiscountTimestamp", current<inFlags<&gameAPI::ProfileFlags::getEndHeroesDiscountTimestamp>>);
    // space map, strongest top, power, reward choice
    t.add("getSpaceMap", current<lua::addressOf<&gameAPI::BaseContext::getSpaceMap>, nullptr>);
    t.add("getAttackerSpaceMap", current<lua::addressOf<&gameAPI::BaseContext::getAttackerSpaceMap>, nullptr>);
    t.add("hasStrongestTopNotif", current<inFlags<&gameAPI::ProfileFlags::hasStrongestTopNotif>>);
    t.add("clearStrongestTopNotif", current<inFlags<&gameAPI::ProfileFlags::clearStrongestTopNotif>>);
    t.add("getGalaxyImperorName", current<inFlags<&gameAPI::ProfileFlags::getGalaxyImperorName>, kEmpty>);
    t.add("getBuildingPower", current<&getBuildingPower>);
    t.add("getPower", current<&getPower>);
    t.add("getRewardForChooseOffer", current<lua::addressOf<&gameAPI::BaseContext::getRewardForChooseOffer>, nullptr>);
    // resources without storage: the name lookups need no base
    t.add("getResourceWS",
          current<lua::forward<lua::nonConst<>(&gameAPI::BaseContext::getResourceWS), &ResourceWS::getCount>>);
    t.add("getResourceTypeNameWS", lua::method<H, &ResourceWS::getResourceTypeName>);
    t.add("getResourceTypeByNameWS", lua::method<H, &ResourceWS::getResourceTypeByName>);
    t.add("getDefenseInfo", current<lua::addressOf<&gameAPI::BaseContext::getDefenseInfo>, nullptr>);
}

void addHelperShopOffersMethods(LuaMethodTable& t) {
    t.add("getShopOffers", current<lua::addressOf<&gameAPI::BaseContext::getShopOffers>, nullptr>);
}

}  // namespace lua_support
