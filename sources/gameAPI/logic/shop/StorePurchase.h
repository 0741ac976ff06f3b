#pragma once
// The store that both shops' offers start their purchases in. The root installs the
// purchases module's side once; the null side starts nothing, so the model runs headless.

namespace gameAPI {

class Store {
public:
    virtual ~Store() = default;
    // Starts the store purchase of the game's purchase item of that name; false when no
    // item has it or the store refused.
    virtual bool startPurchase(const char* itemName) = 0;
};

class NullStore : public Store {
public:
    bool startPurchase(const char*) override { return false; }
};

// Null puts the null side back.
void setStore(Store* store);
Store& store();

// False without a name, or when the store did not start it.
inline bool startStorePurchase(const char* itemName) { return itemName && store().startPurchase(itemName); }

}  // namespace gameAPI
