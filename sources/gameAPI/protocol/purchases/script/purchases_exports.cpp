// Binding file of the game-side purchases.

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"

namespace {

namespace profile = gameAPI::profile;

constexpr lua::Constant kPurchaseItems[] = {QUV_PURCHASE_ITEMS(QUV_LUA_CONSTANT_ROW)};

}  // namespace

void registerPurchaseExports() {
    lua::addConstants<"PurchaseItem", kPurchaseItems>();
    lua::addFunction<"startPurchase", &profile::startPurchase>();
    lua::addFunction<"getPurchaseItemName", &profile::getPurchaseItemName>();
}
