#pragma once
// The shop of resource packs bought with crystals from the base's storage, and of the
// crystal packs sold by the platform store. Stateless: the base is handed in.

#include <cstdint>

namespace gameAPI {

class BaseContext;

struct ResourcesShop {
    // One of the store's crystal packs ("crys500" ... "dblCrys14000", "dblCrys1" ...
    // "dblCrys100"); every other name counts as a resource pack.
    static bool isCrystalPack(const char* name);

    static int32_t getShopItemResourceType(const char* name);
    static int32_t getShopItemResourceCount(BaseContext& base, const char* name);
    static int32_t getShopItemCrystalCost(BaseContext& base, const char* name);
    // A crystal pack while the store is idle and a connection exists; a resource pack in
    // the own base with a price above 0 that the crystals cover.
    static bool canBuyResource(BaseContext* base, const char* name);
    // The resource pack's amount for its crystals; nothing for a name that gives none.
    static bool buyResourcePack(BaseContext* base, const char* name);

    // The store's price text of the item; "" when the store does not know it.
    static const char* getInAppPurchasePrice(const char* name);
    // "amount" and "old_amount" of the item's "custom" entry in "purchases"; 0 when absent.
    static int32_t getInAppPurchaseAmount(const char* name);
    static int32_t getInAppPurchaseOldAmount(const char* name);
    static int32_t getResourceTypeByName(const char* name);
    static const char* getCrystalTypeName() { return "crystals"; }
};

}  // namespace gameAPI
