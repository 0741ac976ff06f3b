#pragma once
// The offer of module supply packs: the "module_packs" of the "supply_packs" document,
// each pack named by its key. Readers only; a missing pack or slot is asserted and
// gives the reader's default.

#include <cstdint>

#include "core/enum_list.h"

namespace gameAPI::ModulesSupplyPacks {

#define QUV_SUPPLY_SLOT_TYPES(X) X(stModule, 0) X(stHeroCards, 1) X(stMixed, 2)
enum SlotType : int32_t { QUV_SUPPLY_SLOT_TYPES(QUV_ENUMERATOR) numSlotTypes = 3 };

int32_t getPacksCount();
// The key of the index-th pack: "" (asserted) when there is none.
const char* getPackName(int32_t index);
bool isPackVisible(const char* pack);
int32_t getPackTier(const char* pack);
int32_t getPackOrder(const char* pack);
int32_t getPackTimestamp(const char* pack);
// Null when the pack names no module type.
const char* getPackModuleType(const char* pack);
bool isPackByCrystals(const char* pack);
int32_t getPackCostType(const char* pack);
int32_t getPackCost(const char* pack);
int32_t getPackSlotsNum(const char* pack);
int32_t getPackSlotType(const char* pack, int32_t slot);
int32_t getPackSlotRarestTier(const char* pack, int32_t slot);
int32_t getPackSlotSimplestTier(const char* pack, int32_t slot);
int32_t getPackSlotHeroCardCountMin(const char* pack, int32_t slot);
int32_t getPackSlotHeroCardCountMax(const char* pack, int32_t slot);

}  // namespace gameAPI::ModulesSupplyPacks
