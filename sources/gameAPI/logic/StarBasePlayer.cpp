#include "sources/gameAPI/logic/StarBasePlayer.h"

#include <string>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"

namespace gameAPI {
namespace {

// The attacker's modules (null outside a loaded attack session).
const Inventory* attackerInventory(StarBase& sb) { return sb.getAttackInfoPtr()->getAttackerInventory(); }
const Inventory* heroSlotsInventory(StarBase& sb, bool own) { return own ? &sb.getInventory() : attackerInventory(sb); }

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

const Module* towerModule(StarBase& sb, int32_t buildingType) {
    return activeModule(&sb.getInventory(), Module::getTypeForBuilding(buildingType));
}

const Module* heroSlotModule(StarBase& sb, int32_t heroType, int32_t slot, bool own) {
    const Inventory* inventory = heroSlotsInventory(sb, own);
    if (!inventory || slot < 0 || slot >= static_cast<int32_t>(Inventory::kHeroSlots)) return nullptr;
    return inventory->getModuleFromHero(heroType, static_cast<uint32_t>(slot));
}

// An action parameter holds 63 characters.
std::string upTo63(const char* text) { return std::string(text ? text : "").substr(0, 63); }

}  // namespace

int32_t getModuleCoefForUnit(StarBase& sb, int32_t unitType, int32_t attribute) {
    // Unit shields are not a percentage; the scripts should not ask, but the value stands.
    if (attribute == Module::aShield) QUV_ASSERT_AT(__FILE__, __LINE__, "attribute != gameAPI::Module::aShield");
    return 100 + getModuleValueForUnit(sb, unitType, attribute);
}

int32_t getModuleValueForUnit(StarBase& sb, int32_t unitType, int32_t attribute) {
    return moduleValue(activeModule(attackerInventory(sb), unitModuleType(unitType)), attribute, false);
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

DuelInfo* getCurrentDuelInfo(StarBase& sb) {
    PlayerInfo* player =
        sb.getMode() == StarBase::modeAttack ? sb.getAttackInfoPtr()->getAttackerInfoPtr() : sb.getPlayerInfoPtr();
    return player->getDuelInfo();
}

int32_t getArmyType(StarBase& sb, int32_t unit) {
    const AttackArmies::SpawnedUnit* spawned = sb.getAttackInfoPtr()->getArmies().getSpawnedUnit(unit);
    return spawned ? spawned->army : 0;
}

void ignorePlayerInChat(StarBase& sb, const char* playerId) { sb.getFlags().ignorePlayerInChat(playerId ? playerId : ""); }
void blamePlayerInChat(StarBase& sb, const char* playerId) { sb.getFlags().blamePlayerInChat(playerId ? playerId : ""); }

void hudAnalytics(StarBase& sb, const char* eventType, const char* labelType) {
    if (sb.getMode() != StarBase::modeOwn) return;
    sb.getFlags().hudAnalytics(upTo63(eventType).c_str(), upTo63(labelType).c_str());
}

}  // namespace gameAPI
