// Binding file of the developer center.

#include "sources/developer/script/dev_center_exports.h"

#include <cstdint>

#include "lua/luaBind.h"
#include "network/purchase/purchase.h"
#include "sources/developer/dev_center.h"
#include "sources/developer/texture_test.h"

namespace {

enum PurchaseInterface : int32_t { piDefault = 0, piYooKassa = 1, piNum = 2 };

constexpr lua::Constant kServerTypes[] = {
    {"Dev", dev_center::stDev}, {"QA", dev_center::stQA},         {"GD", dev_center::stGD},
    {"Prod", dev_center::stProd}, {"Custom", dev_center::stCustom},
};
constexpr lua::Constant kPurchaseInterfaces[] = {{"Default", piDefault}, {"YooKassa", piYooKassa}, {"Num", piNum}};

void setServerType(dev_center::ServerType type) { dev_center::setServerType(type); }
bool setPurchaseAPI(PurchaseInterface api, bool testMode) { return purchase::changeAPI(api, testMode); }
void setNetSpeedLimit(int64_t limit) { dev_center::setNetSpeedLimit(static_cast<uint32_t>(limit)); }
double getServerType() { return dev_center::getServerType(); }
double getNetSpeedLimit() { return dev_center::getNetSpeedLimit(); }
double getPurchaseAPI() { return dev_center::getPurchaseAPI(); }

}  // namespace

void registerDevCenterExports() {
    lua::addConstants<"dev_center", kServerTypes>();
    lua::addConstants<"purchase", kPurchaseInterfaces>();
    lua::addFunction<"dev_center_forceRestartGame", &dev_center::forceRestartGame>();
    lua::addFunction<"dev_center_getServerType", &getServerType>();
    lua::addFunction<"dev_center_setServerType", &setServerType>();
    lua::addFunction<"dev_center_changeAccount", &dev_center::changeAccount>();
    lua::addFunction<"dev_center_createNewAccount", &dev_center::createNewAccount>();
    lua::addFunction<"dev_center_showTextureMemoryInfo", &dev_center::showTextureMemoryInfo>();
    lua::addFunction<"dev_center_setCustomServerURL", &dev_center::setCustomServerURL>();
    lua::addFunction<"dev_center_restartIfNeeded", &dev_center::restartIfNeeded>();
    lua::addFunction<"dev_center_setNetSpeedLimit", &setNetSpeedLimit>();
    lua::addFunction<"dev_center_getNetSpeedLimit", &getNetSpeedLimit>();
    lua::addFunction<"dev_center_setPurchaseAPI", &setPurchaseAPI>();
    lua::addFunction<"dev_center_getPurchaseAPI", &getPurchaseAPI>();
    lua::addFunction<"dev_center_getPurchaseIsTest", &dev_center::getPurchaseIsTest>();
    lua::addFunction<"texture_test_start", &texture_test::start>();
}
