#include "sources/gameAPI/logic/shop/StorePurchase.h"

namespace gameAPI {

namespace {
StoreStarter gStarter = nullptr;
}

void setStoreStarter(StoreStarter starter) { gStarter = starter; }

bool startStorePurchase(const char* itemName) { return gStarter && itemName && gStarter(itemName); }

}  // namespace gameAPI
