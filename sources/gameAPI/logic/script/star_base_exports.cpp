// What scripts see of the star base itself: StarBase (one base object, checked to be the
// current one), StarBaseHelper (the scripts' way into the current base: its values and
// buildings, the attack session and its battle events, the player around the base) and
// StarBaseHelperDev (the debug attack groups of the current base).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "common/account.h"
#include "common/localization.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaHandles.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/StarBaseEditing.h"
#include "sources/gameAPI/logic/StarBasePlayer.h"
#include "sources/gameAPI/logic/StarBaseQueries.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/attack/BattleEvents.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/logic/progress/SinglePlayerMissions.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/authorization_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/defense_bindings.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/revenge_bindings.h"
#include "sources/gameAPI/script/shop_offers_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/vip_bindings.h"
#include "sources/gameAPI/script/war_games_bindings.h"

namespace lua_support {
namespace {

using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
using gameAPI::Building;
using gameAPI::HeroesInventory;
using gameAPI::Module;
using gameAPI::ResourceWS;
using gameAPI::StarBase;
using Dev = gameAPI::StarBaseDeveloper;
using H = StarBaseHelper;

// F, a function of one of the base's parts: lua::forward through its getter.
template <auto... F>
constexpr auto inProgress = lua::forward<&StarBase::getProgress, F...>;
template <auto... F>
constexpr auto inFlags = lua::forward<lua::nonConst<>(&StarBase::getFlags), F...>;
template <auto... F>
constexpr auto inBattles = lua::forward<&StarBase::getBattles, F...>;
template <auto... F>
constexpr auto inCosts = lua::forward<&StarBase::getCosts, F...>;
template <auto... F>
constexpr auto inDeveloper = lua::forward<&StarBase::getDeveloper, F...>;

// ---- what StarBase and StarBaseHelper share: StarBase works on its handle's base,
// StarBaseHelper on the current one; where the model answers a bad type without a word,
// the type is checked here by the model's check ----

// The first building of a type, or null.
Building* first(StarBase& sb, int32_t type) {
    const std::vector<Building*>& list = sb.getBuildings(type);
    return list.empty() ? nullptr : list.front();
}
// The first building of a type as its class B, or null.
template <class B, int32_t Type>
B* firstOf(StarBase& sb) {
    return dynamic_cast<B*>(first(sb, Type));
}

bool addResource(StarBase& sb, int32_t type, int32_t count) { return sb.addResource(type, count, false); }
int32_t getBuildingsCount(StarBase& sb, int32_t type) {
    return gameAPI::checkBuildingType(type) ? sb.getBuildingsCount(type) : -1;
}
int32_t unitProductionTimeForCrystalsCost(StarBase& sb, int32_t unitType, int32_t level) {
    return sb.getCosts().getUnitProductionTimeForCrystalsCost(sb.getCosts().getUnitProductionTime(unitType, level));
}
gameAPI::StarPort* getStarportAtIndex(StarBase& sb, int32_t index) {
    return dynamic_cast<gameAPI::StarPort*>(sb.getStarportAtIndex(index));
}
int32_t getSpaceShuttleUID(StarBase& sb) {
    Building* shuttle = first(sb, Building::btSpaceShuttle);
    return shuttle ? shuttle->getUID() : -1;
}

// ---- StarBase: the handle's base is checked before the model is touched ----

// A StarBase handle carries the base's live-object generation: a handle of a destroyed
// base is the Lua argument error with a logged error even when the next base takes the
// freed address, and a handle of a live base that is not the current one is a logged
// error and the method's fallback.

// True when `base` is the current base; otherwise logs why the handle is unusable.
bool isLiveBase(lua_State* L, const StarBase* base) {
    if (!base) {
        QUV_LOG_ERROR("a StarBase method needs a star base object and was called on the class table\n");
        debugPrintLuaTraceback(L);
        return false;
    }
    if (base != gameAPI::gStarBase) {
        QUV_LOG_ERROR("StarBase object of a star base that is no longer the current one\n");
        debugPrintLuaTraceback(L);
        return false;
    }
    return true;
}

}  // namespace
}  // namespace lua_support

template <>
struct lua::SelfRule<gameAPI::StarBase> {
    static constexpr bool onClassTable = true;
    static bool usable(lua_State* L, const gameAPI::StarBase* base) { return lua_support::isLiveBase(L, base); }
};

namespace lua_support {
namespace {

// A method of a StarBase handle: F is a member of the base or a function taking the
// base first; Fallback is pushed when the handle is null or its base is not current.
template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr lua::Method baseMethod = lua::guarded<StarBase, F, Fallback>;

// F (taking the base and one of its objects) on an object the base still lists; false,
// with the logged error, otherwise: baseMethod<ifListed<&editing::removeDecoration>, false>.
template <auto F, class Object = std::tuple_element_t<0, lua::detail::ArgsOf<F>>>
bool listedThen(lua_State* L, StarBase& base, Object object) {
    return isListed(L, base, object) && lua::detail::callOn<F>(base, object);
}
template <auto F>
constexpr auto ifListed = &listedThen<F>;

gameAPI::BaseUnitResearch* getUnitResearchBuildingOfType(StarBase& sb, int32_t buildingType) {
    if (buildingType != Building::btAcademy && buildingType != Building::btMachineShop &&
        buildingType != Building::btHeavyVehicleFactory) {
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "buildingType == Building::btAcademy || buildingType == Building::btMachineShop || "
                      "buildingType == Building::btHeavyVehicleFactory");
        return nullptr;
    }
    return dynamic_cast<gameAPI::BaseUnitResearch*>(first(sb, buildingType));
}

// The device background mode has no hook on any platform of ours: the call does nothing.
void setCurrentDeviceBGMode(StarBase&) {}

void describeStarBase(LuaMethodTable& t) {
    using S = StarBase;
    t.add("getMode", baseMethod<&S::getMode, StarBase::numModes>);
    t.add("getState", baseMethod<&S::getState, StarBase::numStates>);
    t.add("createGarbage", baseMethod<&S::createGarbage, nullptr>);
    t.add("createDecoration", baseMethod<&S::createDecoration, nullptr>);
    t.add("tutor_createDecoration", baseMethod<&S::tutor_createDecoration, nullptr>);
    t.add("getBuildingOfType", baseMethod<&S::getBuildingOfType, nullptr>);
    t.add("getPlayerId", baseMethod<&S::getPlayerId, nullptr>);
    t.add("getPlayerName", baseMethod<lua::forward<&S::getPlayerInfo, &gameAPI::PlayerInfo::getName>, nullptr>);
    t.add("getRank", baseMethod<&S::getRank>);
    t.add("getResourceCapacity", baseMethod<&S::getResourceCapacity>);
    t.add("getResource", baseMethod<&S::getResource>);
    t.add("addResource", baseMethod<&addResource>);
    t.add("getCrystals", baseMethod<&S::getCrystals>);
    t.add("addCrystals", baseMethod<&S::addCrystals>);
    t.add("getExp", baseMethod<&S::getExp>);
    t.add("getExpForRankUp", baseMethod<&S::getExpForRankUp>);
    t.add("getTrophies", baseMethod<lua::forward<&S::getPlayerInfo, &gameAPI::PlayerInfo::getTrophies>>);
    t.add("getBuildingsCount", baseMethod<&getBuildingsCount, -1>);
    t.add("getSpaceTowersCount", baseMethod<&S::getSpaceTowersCount>);
    t.add("getDecorationsCount", baseMethod<&S::getNumDecorations>);
    t.add("getDecoration", baseMethod<&S::getDecoration, nullptr>);
    t.add("getGarbageCount", baseMethod<&S::getGarbageCount>);
    t.add("getGarbageByIndex", baseMethod<&S::getGarbageByIndex, nullptr>);
    t.add("dev_buildingCreate", baseMethod<inDeveloper<&Dev::dev_buildingCreate>, nullptr>);
    t.add("dev_buildingRemove", baseMethod<ifListed<inDeveloper<&Dev::dev_buildingRemove>>, false>);
    t.add("dev_garbageCreate", baseMethod<inDeveloper<&Dev::dev_garbageCreate>, nullptr>);
    t.add("dev_garbageRemove", baseMethod<ifListed<inDeveloper<&Dev::dev_garbageRemove>>, false>);
    t.add("dev_decorationCreate", baseMethod<inDeveloper<&Dev::dev_decorationCreate>, nullptr>);
    t.add("dev_decorationRemove", baseMethod<ifListed<inDeveloper<&Dev::dev_decorationRemove>>, false>);
    t.add("dev_setResource", baseMethod<inDeveloper<&Dev::dev_setResource>, false>);
    t.add("dev_setCrystals", baseMethod<inDeveloper<&Dev::dev_setCrystals>, false>);
    t.add("dev_setAntimatter", baseMethod<inDeveloper<&Dev::dev_setAntimatter>, false>);
    t.add("dev_saveChanges", baseMethod<inDeveloper<&Dev::dev_saveChanges>, false>);
    t.add("dev_dropEpicState", baseMethod<inDeveloper<&Dev::dev_dropEpicState>, false>);
    t.add("dev_getTotalEpicAttack", baseMethod<inDeveloper<&Dev::dev_getTotalEpicAttack>>);
    t.add("getBuildingUpgradeCost", baseMethod<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeCost>>);
    t.add("getBuildingUpgradeTime", baseMethod<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeTime>>);
    t.add("getUnitProductionTime", baseMethod<inCosts<&gameAPI::StarBaseCosts::getUnitProductionTime>>);
    t.add("getUnitProductionTimeForCrystalsCost", baseMethod<&unitProductionTimeForCrystalsCost>);
    t.add("getStarPortShipUpgradeTime", baseMethod<inCosts<&gameAPI::StarBaseCosts::getStarPortShipUpgradeTime>>);
    t.add("getCorporationInfo", baseMethod<lua::nonConst<>(&S::getCorporationInfo), nullptr>);
    t.add("getStarportsCount", baseMethod<&S::getStarportsCount>);
    t.add("getStarportAtIndex", baseMethod<&getStarportAtIndex, nullptr>);
    t.add("getCorporateHQ", baseMethod<&firstOf<gameAPI::CorporateHQ, Building::btCorporateHQ>, nullptr>);
    t.add("getSpaceShuttleUID", baseMethod<&getSpaceShuttleUID, -1>);
    t.add("getSpaceShuttle", baseMethod<&firstOf<gameAPI::SpaceShuttle, Building::btSpaceShuttle>, nullptr>);
    t.add("getAttackInfoPtr", baseMethod<&S::getAttackInfoPtr, nullptr>);
    t.add("getUnitResearchBuildingOfType", baseMethod<&getUnitResearchBuildingOfType, nullptr>);
    t.add("getNumMissionsNeedToCompleteForMultiplayer",
          baseMethod<inProgress<&gameAPI::PlayerProgress::getNumMissionsNeedToCompleteForMultiplayer>>);
    t.add("getPlayerInfoPtr", baseMethod<&S::getPlayerInfoPtr, nullptr>);
    t.add("getSurfacesPtr", baseMethod<lua::nonConst<>(&gameAPI::BaseContext::getSurfaces), nullptr>);
    t.add("getVideoAdsPtr", baseMethod<lua::addressOf<&gameAPI::BaseContext::getVideoAds>, nullptr>);
    t.add("editorBuildingRemove", baseMethod<ifListed<&gameAPI::editing::removeBuilding>, false>);
    t.add("editorDecorationRemove", baseMethod<ifListed<&gameAPI::editing::removeDecoration>, false>);
    t.add("setCurrentDeviceBGMode", baseMethod<&setCurrentDeviceBGMode>);
}

// ---- StarBaseHelperDev ----

// A method of the current base's developer part; without a base, Fallback.
template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto dev = onCurrent<StarBaseHelperDev, inDeveloper<F>, Fallback>;

void describeStarBaseHelperDev(LuaMethodTable& t) {
    t.add("dev_confAttackGetNumGroups", dev<&Dev::getNumDebugAttackGroups>);
    t.add("dev_confAttackAddGroup", dev<&Dev::dev_confAttackAddGroup, -1>);
    t.add("dev_confAttackRemoveGroup", dev<&Dev::dev_confAttackRemoveGroup>);
    t.add("dev_confUnitsGetCount", dev<&Dev::dev_confUnitsGetCount, -1>);
    t.add("dev_confUnitsGetLevel", dev<&Dev::dev_confUnitsGetLevel, -1>);
    t.add("dev_confUnitsSetup", dev<&Dev::dev_confUnitsSetup>);
    t.add("dev_confTechsGetCount", dev<&Dev::dev_confTechsGetCount, -1>);
    t.add("dev_confTechsGetLevel", dev<&Dev::dev_confTechsGetLevel, -1>);
    t.add("dev_confTechsSetup", dev<&Dev::dev_confTechsSetup>);
    t.add("dev_confHeroesGetCount", dev<&Dev::dev_confHeroesGetCount, -1>);
    t.add("dev_confHeroesGetLevel", dev<&Dev::dev_confHeroesGetLevel, -1>);
    t.add("dev_confHeroesGetGrade", dev<&Dev::dev_confHeroesGetGrade, -1>);
    t.add("dev_confHeroesSetup", dev<&Dev::dev_confHeroesSetup>);
}

// ---- StarBaseHelper ----

// A StarBaseHelper method on the current base (the helper's one rule for its object).
template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr lua::Method current = onCurrent<H, F, Fallback>;

// F, a function that does not read the base, taking it first, for a method that answers
// only while there is a base: current<ignoringBase<&resources::getCrystalsForTime>>.
template <auto F, class Args = typename lua::detail::Sig<decltype(F)>::Args>
struct IgnoringBase;
template <auto F, class... A>
struct IgnoringBase<F, std::tuple<A...>> {
    static lua::detail::RetOf<F> call(StarBase&, A... a) { return F(a...); }
};
template <auto F>
constexpr auto ignoringBase = &IgnoringBase<F>::call;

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

// ---- single-player missions: a bad index is asserted by the model ----

constexpr auto missionAt = lua::forward<&gameAPI::BaseContext::getSinglePlayer, &gameAPI::SinglePlayer::getMission>;

// Asserts without a base, and answers all the same.
int32_t getLanguage() {
    (void)currentBase();
    return localization::getCurrentLanguage();
}

// The base's offer manager of types 0 to 6; nil, asserted, for a type outside them.
gameAPI::SpecialOffers* getSpecialOffersPtr(StarBase& base, int32_t type) {
    if (type < 0 || type >= gameAPI::SpecialOffers::SOT_END) QUV_ASSERT_AT(__FILE__, __LINE__, "offerType < SOT_END");
    return static_cast<gameAPI::BaseContext&>(base).getSpecialOffers(type);
}

constexpr int32_t kNoUnitType = gameAPI::units::numUnitTypes;

// A script number as a map cell; NaN and values past what an int holds are kept inside.
int32_t cellOf(float v) {
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::fmax(-1e9f, std::fmin(1e9f, v)));
}

bool validResource(int32_t type, const char* file, unsigned line) {
    if (type >= 0 && type < gameAPI::resources::numResourceTypes) return true;
    QUV_ASSERT_AT(file, line, "resourceType < numResourceTypes");
    return false;
}

// ---- status and timers ----

int32_t getAttackDisplayRemainedTime(AttackInfo& session) { return cellOf(std::trunc(session.getBattleTimer())); }

// ---- the groups of one army ----

template <int32_t Army>
constexpr auto groupOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::getUnitGroup, Army>>;

// One value of an army's group; a missing group gives -1.
template <int32_t Army, int32_t AttackArmies::UnitGroup::*Field>
constexpr auto groupField = lua::fieldOf<groupOf<Army>, Field, -1>;

template <int32_t Army>
constexpr auto unitTypeOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::getUnitGroupType, Army>>;
template <int32_t Army>
constexpr auto numGroupsOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::getNumUnitGroups, Army>>;
template <int32_t Army>
constexpr auto spawnedOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::isAnyUnitSpawned, Army>>;

// The unit type's name; a missing group's type (10) is asserted and named "".
template <int32_t Army>
const char* unitStringType(StarBase& sb, int32_t g) {
    const int32_t unitType = unitTypeOf<Army>(sb, g);
    if (unitType >= 0 && unitType < kNoUnitType) return gameAPI::units::getName(unitType);
    QUV_ASSERT_AT("gameAPI/logic/units/unit", 50, "unitType < numUnitTypes");
    return "";
}

// ---- one unit type over the armies the player spawns from (never the mercenaries) ----

bool spawnUnitAll(AttackArmies& armies, int32_t unitType, glm::vec2 p, bool force) {
    return armies.spawnUnitAll(unitType, cellOf(p.x), cellOf(p.y), force);
}

template <int32_t Value, bool AddedOnly>
int32_t countOfType(AttackArmies& armies, int32_t unitType) {
    return armies.countUnitsOfType(unitType, Value, AddedOnly);
}

// ---- the attacker and the loot ----

// F of a resource type checked first: a bad type is asserted at the model's position
// and answered -1.
template <auto F, const char* File, unsigned Line>
int32_t resourceOf(const lua::detail::SelfOf<F>& self, int32_t type) {
    return validResource(type, File, Line) ? (self.*F)(type) : -1;
}

constexpr char kPlayerInfo[] = "gameAPI/logic/PlayerInfo/PlayerInfo";
constexpr auto resourcesOf = &resourceOf<&gameAPI::PlayerInfo::getResource, kPlayerInfo, 184>;
constexpr auto capacityOf = &resourceOf<&gameAPI::PlayerInfo::getResourceMax, kPlayerInfo, 194>;
constexpr char kAttackInfo[] = "gameAPI/logic/attack/AttackInfo";
constexpr auto availableOf = &resourceOf<&gameAPI::AttackLedger::getAvailableResource, kAttackInfo, 751>;
constexpr auto lootedOf = &resourceOf<&gameAPI::AttackLedger::getLootedResource, kAttackInfo, 761>;

// ---- tutorial army and speeds ----

// The army type comes as any number and is cut to a whole one.
bool addUnitGroupTutorial(AttackArmies& armies, double army, int32_t unitType, int32_t level, int32_t count) {
    const int32_t armyType = army == army && army > -1e9 && army < 1e9 ? static_cast<int32_t>(army) : -1;
    return armies.addUnitGroupTutorial(armyType, unitType, level, count);
}

// Only a replay being played has a speed; the same speed twice changes nothing.
void setReplaySpeed(AttackInfo& session, int32_t speed) {
    gameAPI::AttackLog& log = *session.getAttackLogPtr();
    const bool same = log.getMode() == gameAPI::AttackLog::modePlayer && speed == log.getReplaySpeed();
    if (same || !log.setReplaySpeed(speed)) return;
    gameAPI::gameSession().setBattleSpeed(speed);
}

// The base for the three that used to read it unchecked: a logged error without one.
template <lua::Name Method>
gameAPI::StarBase* baseFor() {
    if (gameAPI::gStarBase) return gameAPI::gStarBase;
    QUV_LOG_ERROR("StarBaseHelper:%s: there is no current star base\n", Method.s);
    return nullptr;
}
template <lua::Name Method, auto F>
constexpr lua::Method unchecked = lua::method<H, lua::onFound<&baseFor<Method>, F>>;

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

void describeStarBaseHelper(LuaMethodTable& t) {
    using S = StarBase;
    namespace Q = gameAPI::queries;
    namespace ev = gameAPI::battle_events;
    using A = AttackInfo;
    using P = gameAPI::PlayerInfo;
    using G = AttackArmies::UnitGroup;
    using L = gameAPI::AttackLedger;
    using Log = gameAPI::AttackLog;
    using R = AttackArmies;
    using Mission = gameAPI::SinglePlayer::Mission;
    using gameAPI::Drones;
    using gameAPI::Shield;
    constexpr int32_t mainArmy = A::armyMain, mercs = A::armyMercenaries;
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
    t.add("addResource", current<&addResource>);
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
    t.add("getBuildingsCount", current<&getBuildingsCount, -1>);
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
    t.add("getBuildingNum", current<&getBuildingsCount, -1>);
    t.add("getBuildingAtIndex", current<&getBuildingAtIndex, nullptr>);
    t.add("getBuildingByUID", current<&S::findBuilding, nullptr>);
    t.add("getStarportsCount", current<&S::getStarportsCount>);
    t.add("getStarportAtIndex", current<&getStarportAtIndex, nullptr>);
    t.add("getUnitResearcherByType", current<&Q::getUnitResearcherByType, nullptr>);
    t.add("getTechResearcherByType", current<&Q::getTechResearcher, nullptr>);
    t.add("getSpaceShuttleUID", current<&getSpaceShuttleUID, -1>);
    t.add("getSpaceShuttle", current<&firstOf<gameAPI::SpaceShuttle, Building::btSpaceShuttle>, nullptr>);
    t.add("getMainUnitLevel", current<&Q::getMainUnitLevel, -1>);
    t.add("getMainTechLevel", current<&Q::getMainTechLevel, -1>);
    t.add("goToBattle", current<inSession<&A::goToBattle>>);
    t.add("getStatus", current<inSession<&A::getStatus>>);
    t.add("getAttackDisplayRemainedTime", current<inSession<&getAttackDisplayRemainedTime>>);
    t.add("getAttackBattleTime", current<inSession<&A::getBattleTime>>);
    t.add("getDestroyedPercent", current<inSession<&A::getLedgerPtr, &L::getDestroyedPercent>>);
    t.add("inBattle", current<inSession<&A::inBattle>>);
    t.add("getNumUnits", current<numGroupsOf<mainArmy>>);
    t.add("getUnitType", current<unitTypeOf<mainArmy>, kNoUnitType>);
    t.add("getUnitGroupByType",
          current<inSession<&A::getArmiesPtr, lua::bound<&AttackArmies::getUnitGroupByType, mainArmy>>, -1>);
    t.add("getUnitStringType", current<&unitStringType<mainArmy>, nullptr>);
    t.add("getUnitLevel", current<groupField<mainArmy, &G::level>, -1>);
    t.add("getUnitCount", current<groupField<mainArmy, &G::count>, -1>);
    t.add("getUnitNumSpawned", current<groupField<mainArmy, &G::spawned>, -1>);
    t.add("isReinforcementsSpawned", current<spawnedOf<A::armyReinforcements>>);
    t.add("getNumMercs", current<numGroupsOf<mercs>>);
    t.add("getMercStringType", current<&unitStringType<mercs>, nullptr>);
    t.add("getMercUnitType", current<unitTypeOf<mercs>, kNoUnitType>);
    t.add("getMercUnitLevel", current<groupField<mercs, &G::level>, -1>);
    t.add("getMercUnitCount", current<groupField<mercs, &G::count>, -1>);
    t.add("getMercUnitNumKilled", current<groupField<mercs, &G::killed>, -1>);
    t.add("isMercenariesSpawned", current<spawnedOf<mercs>>);
    t.add("isDailyUnitsSpawned", current<spawnedOf<A::armyDaily>>);
    t.add("getAllUnitLevel", current<&gameAPI::queries::getAllUnitLevel, 1>);
    t.add("spawnUnitAll", current<inSession<&A::getArmiesPtr, &spawnUnitAll>>);
    t.add("getAllUnitCount", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvCount, false>>>);
    t.add("getAllUnitNumKilled", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvKilled, false>>>);
    t.add("getAllUnitNumSpawned", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvSpawned, false>>>);
    t.add("getAddUnitCount", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvCount, true>>>);
    t.add("getAddUnitNumKilled", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvKilled, true>>>);
    t.add("getAddUnitNumSpawned", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvSpawned, true>>>);
    t.add("getAttackerName", current<inSession<&A::getAttackerInfo, &P::getName>, nullptr>);
    t.add("getAttackerGoldNick",
          current<inSession<&A::getAttackerInfoPtr, &P::getRankRecord, &gameAPI::PlayerRank::isGold>>);
    t.add("getAttackerTrophies", current<inSession<&A::getAttackerInfo, &P::getTrophies>>);
    t.add("getAttackerResourcesCapacity", current<inSession<&A::getAttackerInfo, capacityOf>, -1>);
    t.add("getAttackerResources", current<inSession<&A::getAttackerInfo, resourcesOf>, -1>);
    t.add("getAttackerCrystals", current<inSession<&A::getAttackerInfo, &P::getCrystals>>);
    t.add("getAvailableResource", current<inSession<&A::getLedgerPtr, availableOf>, -1>);
    t.add("getAntimatterForGrabCount", current<inFlags<&gameAPI::ProfileFlags::getAntimatterForGrabCount>, -1>);
    t.add("getLootedResource", current<inSession<&A::getLedgerPtr, lootedOf>, -1>);
    t.add("getLootedResourceWithBonuses", current<inSession<&A::getLedgerPtr, &L::getLootedResourceWithBonuses>, -1>);
    t.add("getResultResource", current<inSession<&A::getLedgerPtr, &L::getResultResource>, -1>);
    t.add("canSearchOtherStarBaseForAttack", current<inSession<&A::canSearchOther>>);
    t.add("getFinishedMatchId", current<inSession<&A::getMatchLogPtr, &gameAPI::MatchLog::getMatchId>, nullptr>);
    t.add("getAttackerHeadquartersLevel", current<inSession<&A::getHQLevel>>);
    t.add("getBattleMatchLog", current<inSession<&A::getMatchLogPtr>, nullptr>);
    t.add("suka", current<inSession<lua::bound<&A::setSukaMark, true>>>);
    t.add("getAttackerMinTrophies", current<inSession<&A::getLedgerPtr, &L::getAttackerMinTrophies>>);
    t.add("getAttackerMaxTrophies", current<inSession<&A::getLedgerPtr, &L::getAttackerMaxTrophies>>);
    t.add("getAttackerTrophiesForStar", current<inSession<&A::getLedgerPtr, &L::getAttackerTrophiesForStar>>);
    t.add("getAttackerMinWarPoints", current<inSession<&A::getLedgerPtr, &L::getAttackerMinWarPoints>>);
    t.add("getAttackerMaxWarPoints", current<inSession<&A::getLedgerPtr, &L::getAttackerMaxWarPoints>>);
    t.add("getAttackerWarPointsForStar", current<inSession<&A::getLedgerPtr, &L::getAttackerWarPointsForStar>>);
    t.add("removeReinforcementsFromStarport", current<&S::removeReinforcementsFromStarport>);
    t.add("getLastSpaceDefenceLog", current<inBattles<&gameAPI::BaseBattles::getLastSpaceDefenceLog>, nullptr>);
    t.add("clearLastSpaceDefenceLog", current<inBattles<&gameAPI::BaseBattles::clearLastSpaceDefenceLog>>);
    t.add("getGuestCrystals", current<lua::forward<&S::getGuestInfoPtr, &P::getCrystals>>);
    t.add("getGuestResources", current<lua::forward<&S::getGuestInfoPtr, resourcesOf>, -1>);
    t.add("getGuestResourcesCapacity", current<lua::forward<&S::getGuestInfoPtr, capacityOf>, -1>);
    t.add("startPreview", current<inSession<&A::startPreview>>);
    t.add("finishBattle", current<inSession<&A::finishBattle>>);
    t.add("spawnMercs", current<inSession<&ev::spawnMercs>>);
    t.add("respawnUnit", current<inSession<&A::getArmiesPtr, lua::as<void(int32_t), &R::respawnUnit>>>);
    t.add("anabiosisUnit", current<inSession<lua::as<void(int32_t), &A::recordUnit<&Log::writeUnitAnabiosis>>>>);
    t.add("durabilityUnit",
          current<inSession<lua::as<void(int32_t, bool), &A::recordUnit<&Log::writeUnitDurability, bool>>>>);
    t.add("absorbDamageUnit", current<inSession<lua::as<void(int32_t), &A::recordUnit<&Log::writeUnitAbsorbDamage>>>>);
    t.add("reactivityUnit",
          current<inSession<lua::as<void(int32_t, float), &A::recordUnit<&Log::writeUnitReactivity, float>>>>);
    t.add("reversibilityUnit", current<inSession<&A::getArmiesPtr, lua::as<void(int32_t), &R::reversibilityUnit>>>);
    t.add("hitUnit", current<inSession<&ev::hitUnit>>);
    t.add("spawnHero", current<inSession<&ev::spawnHero>>);
    t.add("defenderSpawn", current<inSession<&ev::defenderSpawn>>);
    t.add("restoreHero", current<inSession<&A::getArmiesPtr, &R::restoreHero>>);
    // The hero type is read as an enumeration, whose converter warns about a non-number.
    t.add("onDefenderStartBattle",
          current<inSession<&A::getArmiesPtr, lua::as<bool(gameAPI::Hero::Type, int32_t), &R::onDefenderStartBattle>>>);
    t.add("hitHero", unchecked<"hitHero", inSession<&ev::hitHero>>);
    // A healed building is named by its own UID, which no spawned record holds.
    t.add("healEffect",
          unchecked<"healEffect", inSession<lua::as<void(int32_t), &A::record<&Log::writeHealEffect, int32_t>>>>);
    t.add("durabilityTower",
          current<inSession<lua::as<void(int32_t, bool), &A::record<&Log::writeTowerDurability, int32_t, int32_t>>>>);
    t.add("unitAttack", current<inSession<&A::recordUnit<&Log::writeUnitAttack>>>);
    t.add("unitTarget", unchecked<"unitTarget", inSession<&A::recordUnit<&Log::writeUnitTarget, int32_t, int32_t>>>);
    t.add("setUnitShield", current<inSession<&ev::setUnitShield>>);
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
    t.add("getStarBase", lua::method<H, &currentBaseIfAny>);
    t.add("canManageOwnStarBase", current<&S::canManageOwnStarBase>);
    t.add("canManageMission", current<&S::canManageMission>);
    t.add("canManageOtherStarBase", current<&S::canManageOtherStarBase>);
    t.add("isDeveloper", current<&S::isDeveloper>);
    t.add("getBuildingUpgradeCost", current<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeCost>>);
    t.add("getBuildingUpgradeCostCards", current<&Q::getBuildingUpgradeCostCards>);
    t.add("getBuildingUpgradeTime", current<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeTime>>);
    t.add("getBuildingRPH", current<&Q::getBuildingRPH>);
    t.add("getConcentrateAMDuration", current<inCosts<&gameAPI::StarBaseCosts::getConcentrateAMDuration>>);
    t.add("getUnitProductionTimeForCrystalsCost", current<lua::unread<&unitProductionTimeForCrystalsCost, 3, bool>>);
    t.add("getUnitProductionTime",
          current<lua::unread<inCosts<&gameAPI::StarBaseCosts::getUnitProductionTime>, 3, bool>>);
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
    t.add("addUnitGroupTutorial", current<inSession<&A::getArmiesPtr, &addUnitGroupTutorial>>);
    t.add("clearUnitGroups", current<inSession<&A::getArmiesPtr, lua::bound<&R::clearUnitGroups, mainArmy>>>);
    t.add("setReplaySpeed", current<inSession<&setReplaySpeed>>);
    t.add("setAttackSpeed", current<&StarBase::setAttackSpeed>);
    t.add("getLanguage", lua::method<H, &getLanguage>);
    t.add("setLanguage", current<lua::forward<&S::getSettings, &gameAPI::Settings::setLanguage>>);
    t.add("getPlayerLeague", current<lua::forward<&S::getPlayerInfoPtr, lua::held<&P::getLeague>>, nullptr>);
    t.add("getAttackerLeague", current<inSession<&A::getAttackerInfoPtr, lua::held<&P::getLeague>>, nullptr>);
    t.add("getPlayerRankHelper", current<lua::forward<&S::getPlayerInfoPtr, lua::held<&P::getRankRecord>>, nullptr>);
    // offers and buying resources
    t.add("getSpecialOffersPtr", current<&getSpecialOffersPtr, nullptr>);
    t.add("canBuyResource", current<&S::canBuyResource>);
    t.add("getCrystalCost", current<ignoringBase<&gameAPI::resources::getCrystalsForResources>>);
    t.add("buyResource", current<&S::buyResource>);
    t.add("hasSpaceStarBase", current<&S::hasSpaceStarBase>);
    t.add("getLastRatingsUpdateTime", current<inFlags<&gameAPI::ProfileFlags::getLastRatingsUpdateTime>>);
    t.add("getModuleCoefForUnit", current<&gameAPI::getModuleCoefForUnit, 100>);
    t.add("getModuleValueForUnit", current<&gameAPI::getModuleValueForUnit>);
    t.add("getModuleCoefForHero", current<&gameAPI::getModuleCoefForHero>);
    t.add("getModuleLevelForHero", current<&gameAPI::getModuleLevelForHero>);
    t.add("getModuleTierForHero", current<&gameAPI::getModuleTierForHero, int32_t(Module::numTiers)>);
    t.add("getModuleCountForHero", current<&gameAPI::getModuleCountForHero>);
    t.add("getModuleCoefForBuilding", current<&gameAPI::getModuleCoefForBuilding, 100>);
    t.add("getModuleLevelForBuilding", current<&gameAPI::getModuleLevelForBuilding, 1>);
    t.add("getModuleTierForBuilding", current<&gameAPI::getModuleTierForBuilding>);
    t.add("getSurfacesPtr", current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getSurfaces)>, nullptr>);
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
    constexpr lua::Method homeBuild = lua::method<H, &isHomeBuild>;
    t.add("isHomeBuild", homeBuild);
    t.add("isDevCenterEnabled", homeBuild);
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
    t.add("getVip", current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getVip)>, nullptr>);
    t.add("getArtifactProtections",
          current<lua::addressOf<lua::nonConst<>(&gameAPI::BaseContext::getArtifactProtections)>, nullptr>);
    t.add("getShopOffers", current<lua::addressOf<&gameAPI::BaseContext::getShopOffers>, nullptr>);
}

}  // namespace
}  // namespace lua_support

QUV_LUA_CLASS(gameAPI::StarBase, "StarBase", void, lua_support::describeStarBase)
QUV_LUA_CLASS(lua_support::StarBaseHelperDev, "StarBaseHelperDev", void, lua_support::describeStarBaseHelperDev)
QUV_LUA_CLASS(lua_support::StarBaseHelper, "StarBaseHelper", void, lua_support::describeStarBaseHelper)
