#pragma once
// The store purchase the offer models start: the purchases module, which sits above the
// models, installs the starter.

namespace gameAPI {

// Starts the store purchase of the game's purchase item of that name; false when no item
// has it.
using StoreStarter = bool (*)(const char* itemName);
void setStoreStarter(StoreStarter starter);
// False when no starter is installed or it refused.
bool startStorePurchase(const char* itemName);

}  // namespace gameAPI
