// Binding file of the game-side purchases.

#include "sources/gameAPI/protocol/purchases/script/purchases_exports.h"

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"

namespace {

namespace profile = gameAPI::profile;

constexpr lua::Constant kPurchaseItems[] = {
    QUV_LUA_CONSTANT_OF(profile, piCrystal500),
    QUV_LUA_CONSTANT_OF(profile, piCrystal1200),
    QUV_LUA_CONSTANT_OF(profile, piCrystal2500),
    QUV_LUA_CONSTANT_OF(profile, piCrystal6500),
    QUV_LUA_CONSTANT_OF(profile, piCrystal14000),
    QUV_LUA_CONSTANT_OF(profile, piCrystal28000),
    QUV_LUA_CONSTANT_OF(profile, piDoubleCrystals500),
    QUV_LUA_CONSTANT_OF(profile, piDoubleCrystals1200),
    QUV_LUA_CONSTANT_OF(profile, piDoubleCrystals2500),
    QUV_LUA_CONSTANT_OF(profile, piDoubleCrystals6500),
    QUV_LUA_CONSTANT_OF(profile, piDoubleCrystals14000),
    QUV_LUA_CONSTANT_OF(profile, piAdvisorPremium),
    QUV_LUA_CONSTANT_OF(profile, piAdvisorPremiumExtend),
    QUV_LUA_CONSTANT_OF(profile, piSpecialOffer2StarterPack),
    QUV_LUA_CONSTANT_OF(profile, piAdvisor),
    QUV_LUA_CONSTANT_OF(profile, piAdvisorChief),
    QUV_LUA_CONSTANT_OF(profile, piAdvisorHigh),
    QUV_LUA_CONSTANT_OF(profile, piAdvisorSpecial1),
    QUV_LUA_CONSTANT_OF(profile, piAdvisorSpecial2),
    QUV_LUA_CONSTANT_OF(profile, dblCrys1),
    QUV_LUA_CONSTANT_OF(profile, dblCrys5),
    QUV_LUA_CONSTANT_OF(profile, dblCrys10),
    QUV_LUA_CONSTANT_OF(profile, dblCrys20),
    QUV_LUA_CONSTANT_OF(profile, dblCrys50),
    QUV_LUA_CONSTANT_OF(profile, dblCrys100),
};

}  // namespace

void registerPurchaseExports() {
    lua::addConstants<"PurchaseItem", kPurchaseItems>();
    lua::addFunction<"startPurchase", &profile::startPurchase>();
    lua::addFunction<"getPurchaseItemName", &profile::getPurchaseItemName>();
}
