#include "sources/gameAPI/logic/shop/ResourcesShop.h"

#include <cstring>

#include "common/config.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {
constexpr const char* kCrystalPacks[] = {"crys500",      "crys1200",    "crys2500",    "crys6500",    "crys14000",
                                         "crys28000",    "dblCrys500",  "dblCrys1200", "dblCrys2500", "dblCrys6500",
                                         "dblCrys14000", "dblCrys1",    "dblCrys5",    "dblCrys10",   "dblCrys20",
                                         "dblCrys50",    "dblCrys100"};

bool haveBase(BaseContext* base) { return QUV_CHECK_AS(base != nullptr, "gStarBase != nullptr"); }

int32_t customValue(const char* name, const char* key) {
    if (!name || !purchase::getItemInfo(name)) return 0;
    plist::Elem elem = config::get(config::ctPurchases).get("items").get(name).get("custom").get(key);
    return elem.getType() == plist::tInt ? elem.getInt(0) : 0;
}
}  // namespace

bool ResourcesShop::isCrystalPack(const char* name) {
    if (!name) return false;
    for (const char* pack : kCrystalPacks)
        if (strcmp(pack, name) == 0) return true;
    return false;
}

int32_t ResourcesShop::getShopItemResourceType(const char* name) {
    return resources::getResourcePackResourceType(name);
}

int32_t ResourcesShop::getShopItemResourceCount(BaseContext& base, const char* name) {
    return base.getShopItemResourceCount(name);
}

int32_t ResourcesShop::getShopItemCrystalCost(BaseContext& base, const char* name) {
    return resources::getCrystalsForResources(getShopItemResourceType(name), getShopItemResourceCount(base, name));
}

bool ResourcesShop::canBuyResource(BaseContext* base, const char* name) {
    QUV_ASSERT(name);
    if (isCrystalPack(name)) {
        if (purchase::isBusy()) return false;
        return gPlatformCallbacks.getNetworkType && gPlatformCallbacks.getNetworkType() != 0;
    }
    if (!haveBase(base) || base->getMode() != BaseContext::modeOwn) return false;
    const int32_t price = getShopItemCrystalCost(*base, name);
    return price > 0 && base->hasCrystals(price);
}

bool ResourcesShop::buyResourcePack(BaseContext* base, const char* name) {
    if (!haveBase(base)) return false;
    const int32_t count = getShopItemResourceCount(*base, name);
    // A name that is no pack gives -1, which the base would take as a sale of resources.
    if (count < 1) {
        QUV_LOG_ERROR("Resource pack '%s' gives nothing to buy (%d).\n", name ? name : "", count);
        return false;
    }
    return base->buyResource(getShopItemResourceType(name), count);
}

const char* ResourcesShop::getInAppPurchasePrice(const char* name) {
    const purchase::ItemInfo* item = name ? purchase::getItemInfo(name) : nullptr;
    const purchase::ProductInfo* product = item ? purchase::findProductInfo(item->productId.c_str()) : nullptr;
    return product ? product->price.c_str() : "";
}

int32_t ResourcesShop::getInAppPurchaseAmount(const char* name) { return customValue(name, "amount"); }

int32_t ResourcesShop::getInAppPurchaseOldAmount(const char* name) { return customValue(name, "old_amount"); }

int32_t ResourcesShop::getResourceTypeByName(const char* name) { return resources::getResourceTypeByName(name); }

}  // namespace gameAPI
