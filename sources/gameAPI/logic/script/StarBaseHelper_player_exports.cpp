// StarBaseHelper's view of the player around the base: module bonuses, duels and wars,
// chat, heroes, the rating prompt, space map and the player's feature objects.
//
// The module bonuses and the names of the resources kept outside the storages are
// computed here; everything else reads the current base, and the feature objects are
// handed out by handle while a base is current.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/account.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"
#include "sources/gameAPI/script/revenge_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/war_games_bindings.h"

QUV_LUA_DECLARE_CLASS(gameAPI::DefenseInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::Authorization);
QUV_LUA_DECLARE_CLASS(gameAPI::RewardForChooseOffer);
QUV_LUA_DECLARE_CLASS(gameAPI::ShopOffers);

namespace {

using gameAPI::Hero;
using gameAPI::Inventory;
using gameAPI::Module;
using gameAPI::ResourceWS;
using gameAPI::StarBase;
using H = lua_support::StarBaseHelper;

using lua_support::current;
using lua_support::inProgress;

constexpr char kEmpty[] = "";

// ---- module bonuses ----

// The attacker's modules (null outside a loaded attack session).
const Inventory* attackerInventory(StarBase& sb) { return sb.getAttackInfoPtr()->getAttackerInventory(); }
const Inventory* heroSlotsInventory(StarBase& sb, bool own) {
    return own ? &sb.getInventory() : attackerInventory(sb);
}

// An unknown type maps to numTypes, which the inventory's search asserts and finds nothing for.
int32_t unitModuleType(int32_t unitType) {
    return unitType >= 0 && unitType < Module::kNoUnitType ? Module::getTypeForUnit(unitType) : Module::numTypes;
}

const Module* activeModule(const Inventory* inventory, int32_t moduleType) {
    return inventory ? inventory->getActiveModuleByType(moduleType) : nullptr;
}

int32_t moduleValue(const Module* module, int32_t attribute, bool forHero) {
    return module ? module->getAttributeValue(attribute, forHero) : 0;
}

int32_t getModuleCoefForUnit(StarBase& sb, int32_t unitType, int32_t attribute) {
    // Unit shields are not a percentage; the scripts should not ask, but the value stands.
    if (attribute == Module::aShield) QUV_ASSERT_AT(__FILE__, __LINE__, "attribute != gameAPI::Module::aShield");
    return 100 + moduleValue(activeModule(attackerInventory(sb), unitModuleType(unitType)), attribute, false);
}

int32_t getModuleValueForUnit(StarBase& sb, int32_t unitType, int32_t attribute) {
    return moduleValue(activeModule(attackerInventory(sb), unitModuleType(unitType)), attribute, false);
}

const Module* towerModule(StarBase& sb, int32_t buildingType) {
    return activeModule(&sb.getInventory(), Module::getTypeForBuilding(buildingType));
}

int32_t getModuleCoefForBuilding(StarBase& sb, int32_t buildingType, int32_t attribute) {
    return 100 + moduleValue(towerModule(sb, buildingType), attribute, false);
}

int32_t getModuleLevelForBuilding(StarBase& sb, int32_t buildingType) {
    const Module* module = towerModule(sb, buildingType);
    return module ? static_cast<int32_t>(module->getLevel()) : 1;
}

int32_t getModuleTierForBuilding(StarBase& sb, int32_t buildingType) {
    const Module* module = towerModule(sb, buildingType);
    return module ? module->getTier() : 0;
}

// The module in a hero slot; a slot outside the three is simply empty.
const Module* heroSlotModule(StarBase& sb, int32_t heroType, int32_t slot, bool own) {
    const Inventory* inventory = heroSlotsInventory(sb, own);
    if (!inventory || slot < 0 || slot >= static_cast<int32_t>(Inventory::kHeroSlots)) return nullptr;
    return inventory->getModuleFromHero(heroType, static_cast<uint32_t>(slot));
}

int32_t getModuleCoefForHero(StarBase& sb, int32_t heroType, int32_t attribute, bool own) {
    int32_t sum = 0;
    for (int32_t slot = 0; slot < static_cast<int32_t>(Inventory::kHeroSlots); ++slot)
        sum += moduleValue(heroSlotModule(sb, heroType, slot, own), attribute, true);
    return sum;
}

int32_t getModuleLevelForHero(StarBase& sb, int32_t heroType, int32_t slot, bool own) {
    const Module* module = heroSlotModule(sb, heroType, slot, own);
    return module ? static_cast<int32_t>(module->getLevel()) : 0;
}

int32_t getModuleTierForHero(StarBase& sb, int32_t heroType, int32_t slot, bool own) {
    const Module* module = heroSlotModule(sb, heroType, slot, own);
    return module ? module->getTier() : Module::numTiers;
}

int32_t getModuleCountForHero(StarBase& sb, int32_t heroType, bool own) {
    int32_t count = 0;
    for (int32_t slot = 0; slot < static_cast<int32_t>(Inventory::kHeroSlots); ++slot)
        if (heroSlotModule(sb, heroType, slot, own)) ++count;
    return count;
}

// ---- duels, wars, chat and player flags ----

// In an attack the attacker's, else the owner's.
gameAPI::DuelInfo* getCurrentDuelInfo(StarBase& sb) {
    gameAPI::PlayerInfo* player =
        sb.getMode() == StarBase::modeAttack ? sb.getAttackInfoPtr()->getAttackerInfoPtr() : sb.getPlayerInfoPtr();
    return player->getDuelInfo();
}

void ignorePlayerInChat(StarBase& sb, const char* playerId) { sb.ignorePlayerInChat(playerId ? playerId : ""); }
void blamePlayerInChat(StarBase& sb, const char* playerId) { sb.blamePlayerInChat(playerId ? playerId : ""); }

bool isItMyBase(StarBase& sb) {
    const char* mine = account::getId();
    return mine && std::strcmp(mine, sb.getPlayerId()) == 0;
}

int32_t getArmyType(StarBase& sb, int32_t unit) {
    const gameAPI::AttackArmies::SpawnedUnit* spawned = sb.getAttackInfoPtr()->getArmies().getSpawnedUnit(unit);
    return spawned ? spawned->army : 0;
}

// Another player's base: what the attack session loaded about its owner's corporation.
bool isInCorporation(StarBase& sb) {
    if (isItMyBase(sb)) return *sb.getCorporationInfo()->getId() != '\0';
    return sb.getAttackInfoPtr()->getCorporationInfo().isInCorporation();
}

// ---- rating prompt, heroes and analytics ----

template <auto F>
constexpr auto onHeroes = lua::forward<&StarBase::getHeroesInventory, F>;

Hero* getFirstHeroInRepair(StarBase& sb, int32_t type) {
    for (const auto& hero : sb.getHeroesInventory().getHeroesByType(type))
        if (hero->isRepairInProgress()) return hero.get();
    return nullptr;
}

int32_t getAvailableHeroesCount(StarBase& sb, int32_t type) {
    int32_t count = 0;
    for (const auto& hero : sb.getHeroesInventory().getHeroesByType(type))
        if (!hero->isRepairInProgress()) ++count;
    return count;
}

int32_t getTotalHeroRepairTime(StarBase& sb, int32_t type) {
    int32_t total = 0;
    for (const auto& hero : sb.getHeroesInventory().getHeroesByType(type))
        if (hero->isRepairInProgress()) total += hero->getRepairTotalTime();
    return total;
}

// Clones repair side by side, so the type is back when the last one is.
float getTotalHeroRepairRemainedTime(StarBase& sb, int32_t type) {
    float longest = 0.0f;
    for (const auto& hero : sb.getHeroesInventory().getHeroesByType(type))
        if (hero->isRepairInProgress() && hero->getRepairRemainedTime() > longest)
            longest = hero->getRepairRemainedTime();
    return longest;
}

int32_t startLevelUp(StarBase& sb, int32_t type) {
    Hero* hero = sb.getHeroesInventory().getFirstHero(type);
    if (!hero) return 0;
    hero->startLevelUp();
    return 1;
}

// An action parameter holds 63 characters; a longer text would drop the whole event.
std::string upTo63(const char* text) { return std::string(text ? text : "").substr(0, 63); }

void hudAnalytics(StarBase& sb, const char* eventType, const char* labelType) {
    if (sb.getMode() != StarBase::modeOwn) return;
    sb.hudAnalytics(upTo63(eventType).c_str(), upTo63(labelType).c_str());
}

// ---- power, resources without storage and defense ----

double getBuildingPower(StarBase& sb, uint32_t uid) {
    return static_cast<double>(sb.getPower().getBuildingPower(static_cast<int32_t>(uid)));
}
double getPower(StarBase& sb, const char* key) { return static_cast<double>(sb.getPower().getValue(key ? key : "")); }

constexpr const char* kResourceWSNames[ResourceWS::numResourceWSTypes] = {
    "headquarters_card", "titanmine_card", "energy_generator_card", "titan_storage_card", "energy_storage_card",
    "command_center_card", "star_port_card", "academy_card", "machine_shop_card", "heavy_vehicle_factory_card",
    "experimental_lab_card", "corporatehq_card", "gattling_tower_card", "rocket_launcher_card", "multi_rocket_card",
    "antiaircraft_tower_card", "tesla_tower_card", "plasma_tower_card", "wall_card", "amplifying_tower_card",
    "tech_facility_card", "hero_pad_card", "tank_card", "killer_card", "healer_card", "space_marine_card",
    "grenadiers_card", "raiders_card", "light_robots_card", "robotic_mines_card", "helicopter_card", "buggy_card",
    "protoplasm_emitters_card", "battle_cruisers_card", "heavy_robots_card", "space_shuttle_card",
    "space_sb_antimatter_generator_tt_card", "space_sb_antimatter_generator_te_card",
    "space_sb_antimatter_storage_card", "red_credits", "blue_credits", "rocket_strike_card", "kinetic_armor_card",
    "earthquake_card", "fury_card", "emp_strike_card", "nano_heal_card", "teleport_card", "energy_shield_card",
    "durty_bomb_card", "hacking_card", "vip_exp", "duel_ticket", "heart", "heart_event",
};

const char* getResourceTypeNameWS(int32_t type) {
    if (type < 0 || type >= ResourceWS::numResourceWSTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "rt < numResourceWSTypes");
        return "";
    }
    return kResourceWSNames[type];
}

int32_t getResourceTypeByNameWS(const char* name) {
    if (!name || !*name) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "name && *name");
        return ResourceWS::numResourceWSTypes;
    }
    for (int32_t type = 0; type < ResourceWS::numResourceWSTypes; ++type)
        if (std::strcmp(kResourceWSNames[type], name) == 0) return type;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown resource name!\"");
    return ResourceWS::numResourceWSTypes;
}

}  // namespace

namespace lua_support {

void addHelperModuleMethods(LuaMethodTable& t) {
    t.add("getModuleCoefForUnit", current<&getModuleCoefForUnit, 100>);
    t.add("getModuleValueForUnit", current<&getModuleValueForUnit>);
    t.add("getModuleCoefForHero", current<&getModuleCoefForHero>);
    t.add("getModuleLevelForHero", current<&getModuleLevelForHero>);
    t.add("getModuleTierForHero", current<&getModuleTierForHero, int32_t(Module::numTiers)>);
    t.add("getModuleCountForHero", current<&getModuleCountForHero>);
    t.add("getModuleCoefForBuilding", current<&getModuleCoefForBuilding, 100>);
    t.add("getModuleLevelForBuilding", current<&getModuleLevelForBuilding, 1>);
    t.add("getModuleTierForBuilding", current<&getModuleTierForBuilding>);
}

void addHelperDuelToChatMethods(LuaMethodTable& t) {
    using S = StarBase;
    t.add("getCurrentDuelInfo", current<&getCurrentDuelInfo, nullptr>);
    t.add("getWarGames", current<lua::addressOf<&S::getWarGames>, nullptr>);
    t.add("isWarGamesUnlocked", current<&S::isWarGamesUnlocked>);
    t.add("getCorporatWars", current<lua::addressOf<&S::getCorporateWars>, nullptr>);
    t.add("getCorpMassacre", current<lua::addressOf<&S::getCorpMassacre>, nullptr>);
    t.add("getPlayerMassacre", current<lua::addressOf<&S::getPlayerMassacre>, nullptr>);
    t.add("ignorePlayerInChat", current<&ignorePlayerInChat>);
    t.add("blamePlayerInChat", current<&blamePlayerInChat>);
    t.add("getNumIgnoredPlayersInChat", current<&S::getNumIgnoredPlayersInChat>);
    t.add("getIgnoredPlayerInChat", current<&S::getIgnoredPlayerInChat, kEmpty>);
    t.add("isBannedInChat", current<&S::isBannedInChat>);
    t.add("timestampBannedInChat", current<&S::timestampBannedInChat>);
    t.add("isItMyBase", current<&isItMyBase>);
    t.add("getArmyType", current<&getArmyType>);
    t.add("isInCorporation", current<&isInCorporation>);
}

void addHelperReplayTypeToDefenseMethods(LuaMethodTable& t) {
    using S = StarBase;
    t.add("getReplayType", current<&S::getReplayType, int32_t(6)>);
    t.add("rateIsNeedShowPopup", current<&S::rateIsNeedShowPopup>);
    t.add("rateOnShowPopup", current<&S::rateOnShowPopup>);
    t.add("rateOnPopupCloseWithoutAction", current<&S::rateOnPopupCloseWithoutAction>);
    // heroes
    t.add("getHeroInventory", current<lua::addressOf<&S::getHeroesInventory>, nullptr>);
    t.add("getHeroByID", current<onHeroes<&gameAPI::HeroesInventory::getHeroByID>, nullptr>);
    t.add("getHeroByType", current<onHeroes<&gameAPI::HeroesInventory::getFirstHero>, nullptr>);
    t.add("getFirstHeroInRepair", current<&getFirstHeroInRepair, nullptr>);
    t.add("getAvailableHeroesCount", current<&getAvailableHeroesCount>);
    t.add("getTotalHeroRepairTime", current<&getTotalHeroRepairTime>);
    t.add("getTotalHeroRepairRemainedTime", current<&getTotalHeroRepairRemainedTime>);
    t.add("getHeroesCount", current<onHeroes<&gameAPI::HeroesInventory::getCount>>);
    t.add("getHeroesCountByType", current<onHeroes<&gameAPI::HeroesInventory::getHeroesCountByType>>);
    t.add("startLevelUp", current<&startLevelUp>);
    // analytics, authorization, windows seen and hero discounts
    t.add("hudAnalytics", current<&hudAnalytics>);
    t.add("getAuthorization", current<lua::addressOf<&S::getAuthorization>, nullptr>);
    t.add("setPlayerSeeHeroesUnlockWindow", current<&S::setPlayerSeeHeroesUnlockWindow>);
    t.add("setPlayerSeeTemporaryDroneWindow", current<&S::setPlayerSeeTemporaryDroneWindow>);
    t.add("setPlayerSeeDiscountV2", current<&S::setPlayerSeeDiscountV2>);
    t.add("getHeroesDiscountDuration", current<&S::getHeroesDiscountDuration>);
    t.add("getEndHeroesDiscountTimestamp", current<&S::getEndHeroesDiscountTimestamp>);
    // space map, strongest top, power, reward choice
    t.add("getSpaceMap", current<lua::addressOf<&S::getSpaceMap>, nullptr>);
    t.add("getAttackerSpaceMap", current<lua::addressOf<&S::getAttackerSpaceMap>, nullptr>);
    t.add("hasStrongestTopNotif", current<&S::hasStrongestTopNotif>);
    t.add("clearStrongestTopNotif", current<&S::clearStrongestTopNotif>);
    t.add("getGalaxyImperorName", current<&S::getGalaxyImperorName, kEmpty>);
    t.add("getBuildingPower", current<&getBuildingPower>);
    t.add("getPower", current<&getPower>);
    t.add("getRewardForChooseOffer",
          current<lua::addressOf<inProgress<&gameAPI::PlayerProgress::getRewardForChooseOffer>>, nullptr>);
    // resources without storage: the name lookups need no base
    t.add("getResourceWS", current<lua::forward<lua::nonConst<>(&S::getResourceWS), &ResourceWS::getCount>>);
    t.add("getResourceTypeNameWS", lua::method<H, &getResourceTypeNameWS>);
    t.add("getResourceTypeByNameWS", lua::method<H, &getResourceTypeByNameWS>);
    t.add("getDefenseInfo", current<lua::addressOf<&S::getDefenseInfo>, nullptr>);
}

void addHelperShopOffersMethods(LuaMethodTable& t) {
    t.add("getShopOffers", current<lua::addressOf<inProgress<&gameAPI::PlayerProgress::getShopOffers>>, nullptr>);
}

}  // namespace lua_support
