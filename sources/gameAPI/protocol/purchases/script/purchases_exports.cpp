// Binding file of the game-side purchases.

#include "sources/gameAPI/protocol/purchases/script/purchases_exports.h"

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"

namespace {

namespace profile = gameAPI::profile;

constexpr lua::Constant kPurchaseItems[] = {QUV_PURCHASE_ITEMS(QUV_LUA_CONSTANT_ROW)};

}  // namespace

void registerPurchaseExports() {
    lua::addConstants<"PurchaseItem", kPurchaseItems>();
    lua::addFunction<"startPurchase", &profile::startPurchase>();
    lua::addFunction<"getPurchaseItemName", &profile::getPurchaseItemName>();
}
