#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"

#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI::ModulesSupplyPacks {

namespace {

plist::Elem packs() { return cfg::get(cfg::docSupplyPacks).get("module_packs"); }

plist::Elem pack(const char* name) {
    if (!QUV_CHECK_AS(name, "attr.isValid()")) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "packParams.isValid()");
        return {};
    }
    plist::Elem params = packs().get(name);
    if (!QUV_CHECK_AS(!params.isNull() && params.getType() == plist::tDict, "attr.isValid()")) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "packParams.isValid()");
        return {};
    }
    return params;
}

plist::Elem slotsOf(const char* name) {
    plist::Elem params = pack(name);
    return params ? params.get("slots_info") : plist::Elem();
}

// The slot, asserted with `text` when absent.
plist::Elem slotOf(const char* name, int32_t slot, const char* text) {
    plist::Elem slots = slotsOf(name);
    plist::Elem elem =
        slots.isContainer() && slot >= 0 && slot < slots.getNumElems() ? slots.getAt(slot) : plist::Elem();
    QUV_ASSERT_AS(!elem.isNull(), text);
    return elem;
}

int32_t tierOfName(const char* name) {
    const int32_t tier = Module::getTierByName(name);
    QUV_ASSERT_AS(tier < Module::numTiers, "tierType < Module::Tier::numTiers");
    return tier;
}

// Tiers with a chance above 0: the highest (rarest) or the lowest.
int32_t slotTier(const char* name, int32_t slot, bool rarest) {
    plist::Elem slots = slotsOf(name);
    if (!QUV_CHECK_AS(slots.isContainer(), "slotsArray.isValid()")) return 0;
    if (!QUV_CHECK_AS(slot >= 0 && slot < slots.getNumElems(), "index >= 0 && index < slotsArray.getNumElems()"))
        return 0;
    plist::Elem chances = slots.getAt(slot).get("tier_type_chance");
    const int n = chances.isContainer() ? chances.getNumElems() : 0;
    if (n == 0) return 0;
    int32_t result = rarest ? Module::tSimple : Module::tLegendary;
    for (int i = 0; i < n; ++i) {
        plist::Elem chance = chances.getAt(i);
        const int type = chance.getType();
        const float value = type == plist::tInt || type == plist::tFloat ? chance.getFloat(0.0f) : 0.0f;
        if (value <= 0.0f) continue;
        const int32_t tier = tierOfName(chance.element() ? chance.element()->getName() : nullptr);
        if (rarest ? tier > result : tier < result) result = tier;
    }
    return result;
}

int32_t heroCardCount(const char* name, int32_t slot, const char* key) {
    plist::Elem elem = slotOf(name, slot, "slotElem.isValid()");
    if (elem.isNull()) return 0;
    plist::Elem count = elem.get("hero_cards_count");
    if (!CFG_CHECK_VALID(count, "heroCardCountElem.isValid()")) return 0;
    plist::Elem value = count.get(key);
    return value ? value.getInt(0) : 0;
}

}  // namespace

int32_t getPacksCount() {
    plist::Elem all = packs();
    return all.isContainer() ? all.getNumElems() : 0;
}

const char* getPackName(int32_t index) {
    plist::Elem all = packs();
    plist::Elem elem = all.isContainer() && index >= 0 && index < all.getNumElems() ? all.getAt(index) : plist::Elem();
    if (!CFG_CHECK_VALID(elem, "elem.isValid()")) return "";
    return elem.element()->getName();
}

bool isPackVisible(const char* name) {
    plist::Elem value = pack(name).get("visible");
    return value.getType() == plist::tBool && value.getBool(false);
}

int32_t getPackTier(const char* name) {
    plist::Elem value = pack(name).get("tier");
    return tierOfName(value.getType() == plist::tString ? value.getString("") : "");
}

int32_t getPackOrder(const char* name) {
    plist::Elem value = pack(name).get("order");
    return value.getType() == plist::tInt ? value.getInt(1) : 1;
}

int32_t getPackTimestamp(const char* name) {
    plist::Elem value = pack(name).get("timestamp");
    return value.getType() == plist::tInt ? value.getInt(0) : 0;
}

const char* getPackModuleType(const char* name) {
    plist::Elem value = pack(name).get("module_type");
    return value.getType() == plist::tString ? value.getString(nullptr) : nullptr;
}

bool isPackByCrystals(const char* name) {
    plist::Elem value = pack(name).get("cost_resource");
    return value.getType() == plist::tString && std::strcmp(value.getString(""), "crystals") == 0;
}

int32_t getPackCostType(const char* name) {
    plist::Elem value = pack(name).get("cost_resource");
    const int32_t type =
        resources::getResourceTypeByName(value.getType() == plist::tString ? value.getString("") : "");
    QUV_ASSERT_AS(type < resources::numResourceTypes, "resType < resources::ResourceType::numResourceTypes");
    return type;
}

int32_t getPackCost(const char* name) {
    plist::Elem value = pack(name).get("cost");
    return value.getType() == plist::tInt ? value.getInt(0) : 0;
}

int32_t getPackSlotsNum(const char* name) {
    plist::Elem slots = slotsOf(name);
    return slots.isContainer() ? slots.getNumElems() : 0;
}

int32_t getPackSlotType(const char* name, int32_t slot) {
    plist::Elem elem = slotOf(name, slot, "slotElem.isValid()");
    plist::Elem content = elem.get("slot_content_chance");
    if (content.isNull()) return stModule;
    const int32_t module = content.get("module").getType() == plist::tInt ? content.get("module").getInt(0) : 0;
    const int32_t cards =
        content.get("hero_cards").getType() == plist::tInt ? content.get("hero_cards").getInt(0) : 0;
    if (module > 0) return cards > 0 ? stMixed : stModule;
    return cards > 0 ? stHeroCards : numSlotTypes;
}

int32_t getPackSlotRarestTier(const char* name, int32_t slot) { return slotTier(name, slot, true); }
int32_t getPackSlotSimplestTier(const char* name, int32_t slot) { return slotTier(name, slot, false); }

int32_t getPackSlotHeroCardCountMin(const char* name, int32_t slot) { return heroCardCount(name, slot, "min_val"); }
int32_t getPackSlotHeroCardCountMax(const char* name, int32_t slot) { return heroCardCount(name, slot, "max_val"); }

}  // namespace gameAPI::ModulesSupplyPacks
