#pragma once
// Game-side purchases: the fixed table of purchase items the game sells, the start of a
// purchase in the own base (an active advisor subscription turns into a subscription
// change), and the result of event 67 applied to the base: the advisors, the special
// offers and the shop offers get their product, VIP experience is added and the scripts
// are told. Main thread only.

#include <cstdint>

#include "core/enum_list.h"
#include "sources/gameAPI/logic/shop/StorePurchase.h"

namespace purchase {
struct PurchaseResult;
}

namespace gameAPI {
class StarBase;
}

namespace gameAPI::profile {

// The items the scripts see under their names (the "PurchaseItem" table); the credit
// packs are sold without script names.
#define QUV_PURCHASE_ITEMS(X)         \
    X(piCrystal500, 0)                \
    X(piCrystal1200, 1)               \
    X(piCrystal2500, 2)               \
    X(piCrystal6500, 3)               \
    X(piCrystal14000, 4)              \
    X(piCrystal28000, 5)              \
    X(piDoubleCrystals500, 6)         \
    X(piDoubleCrystals1200, 7)        \
    X(piDoubleCrystals2500, 8)        \
    X(piDoubleCrystals6500, 9)        \
    X(piDoubleCrystals14000, 10)      \
    X(piAdvisorPremium, 11)           \
    X(piAdvisorPremiumExtend, 12)     \
    X(piSpecialOffer2StarterPack, 14) \
    X(piAdvisor, 25)                  \
    X(piAdvisorChief, 26)             \
    X(piAdvisorHigh, 27)              \
    X(piAdvisorSpecial1, 28)          \
    X(piAdvisorSpecial2, 29)          \
    X(dblCrys1, 30)                   \
    X(dblCrys5, 31)                   \
    X(dblCrys10, 32)                  \
    X(dblCrys20, 33)                  \
    X(dblCrys50, 34)                  \
    X(dblCrys100, 35)

enum PurchaseItem : int32_t {
    QUV_PURCHASE_ITEMS(QUV_ENUMERATOR) piRedCredits5 = 36,
    piGreenCredits5 = 41,
    numPurchaseItems = 46,
};

// The store item name (product id) of a purchase item; "" (after the assertion) for an
// item out of range.
const char* getPurchaseItemName(int32_t item);
// The item of a name in table order; numPurchaseItems when none.
int32_t findPurchaseItem(const char* name);
// The price logged when the configuration gives none.
double getFallbackPrice(int32_t item);

bool startPurchase(int32_t item);
// The handler of event 67.
void onItemPurchased(const purchase::PurchaseResult& result);

// What takes a purchase in the star base beyond its advisors' kinds and its VIP level:
// the special offers, the shop offers and the advisors' own purchase. Every member may
// stay null; a null one takes nothing.
struct PurchaseTargets {
    // Special-offer set 0 to 2: true when the product belongs to its current offer, which
    // then applies the purchase (or learns of its failure).
    bool (*specialOfferPurchased)(StarBase& base, int32_t set, const char* product,
                                  const purchase::PurchaseResult& result) = nullptr;
    bool (*specialOfferFailed)(StarBase& base, int32_t set, const char* product) = nullptr;
    // The shop offers: true when the product is theirs (the attached answer carries the
    // offer's reward).
    bool (*shopOfferPurchased)(StarBase& base, const char* product, const purchase::PurchaseResult& result) = nullptr;
    bool (*shopOfferFailed)(StarBase& base, const char* product) = nullptr;
    // The advisor of that type (0 premium, 1 special) bought or extended.
    void (*advisorBought)(StarBase& base, int32_t advisorType, const char* transaction, bool extend,
                          const char* name) = nullptr;
};
void setPurchaseTargets(const PurchaseTargets& targets);

// The offers' store: the purchase item of that name; the root installs it once.
class StoreSide : public Store {
public:
    bool startPurchase(const char* itemName) override;
};

// Registers and removes the handlers of events 67 and 142; on 142 the store's unfinished
// transactions are asked for, once.
void listenForPurchases();
void stopListeningForPurchases();

}  // namespace gameAPI::profile
