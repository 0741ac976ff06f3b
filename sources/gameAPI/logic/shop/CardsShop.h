#pragma once
// The card shop: safes of cards bought for blue credits, red credits or antimatter. The
// server opens the safes; the shop adds their cards to the base and keeps what the last
// purchase brought, per safe and in total, for the opening animation.

#include <cstdint>
#include <vector>

#include "core/enum_list.h"
#include "core/live_object.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI {

class BaseContext;

class CardsShop : public LiveObject {
public:
#define QUV_CARD_PACK_TYPES(X) X(ptBuildingsCards, 0) X(ptAttackCards, 1) X(ptRandomCards, 2)
    enum PackType : int32_t { QUV_CARD_PACK_TYPES(QUV_ENUMERATOR) numPackTypes };
    static constexpr int32_t kNumPackIndices = 4;
    static constexpr const char* kBuyPath = "proto_gs_api/star_base/owner/buy_cards_safe";

    struct Card {
        int32_t type;
        uint32_t count;
    };
    using Cards = std::vector<Card>;

    explicit CardsShop(BaseContext* starBase);
    ~CardsShop();
    CardsShop(const CardsShop&) = delete;
    CardsShop& operator=(const CardsShop&) = delete;

    // "" (asserted) for 3 or more.
    static const char* getPackTypeName(int32_t packType);
    static int32_t getNeedHQLevel();
    // The sale price while the currency's sale runs (both ends included), else the
    // configured cost; 0 for a missing entry or an index outside 0..3.
    static int32_t getPackPrice(int32_t packType, int32_t packIndex);
    bool canBuyPack(int32_t packType, int32_t packIndex) const;
    // Pays and sends the request; false when refused or unsent (nothing stays paid then).
    bool buyPack(int32_t packType, int32_t packIndex);
    bool isPurchasePending() const { return mPurchase.isPending(); }

    // The body of a completed answer: false (nothing added) when it does not parse.
    bool applyAnswer(const void* data, uint32_t size);

    uint32_t lastBoughtCardsCount() const { return static_cast<uint32_t>(mLastBoughtCards.size()); }
    int32_t lastBoughtCardType(uint32_t index) const;
    uint32_t lastBoughtCardAmount(uint32_t index) const;
    uint32_t lastBoughtSafesCount() const { return static_cast<uint32_t>(mLastBoughtSafes.size()); }
    uint32_t lastBoughtCardsCountInSafe(uint32_t safe) const;
    int32_t lastBoughtCardTypeInSafe(uint32_t safe, uint32_t index) const;
    uint32_t lastBoughtCardAmountInSafe(uint32_t safe, uint32_t index) const;

private:
    const Card* lastCard(uint32_t index) const;
    const Card* cardInSafe(uint32_t safe, uint32_t index) const;
    // Gives back what the pending purchase took.
    void refund();
    void onPurchaseAnswered(const GSResponseInfo& info);

    BaseContext* mStarBase;
    // buyPack forces the pending actions out itself (before and after paying); a
    // purchase still running when the shop goes is cancelled.
    protocol::Request mPurchase{nullptr, false};
    int32_t mPaidType = numPackTypes;
    int32_t mPaidPrice = 0;
    Cards mLastBoughtCards;
    std::vector<Cards> mLastBoughtSafes;
};

// The credits shop: red or blue credits for crystals, priced by the headquarters' level.
class CreditsShop : public LiveObject {
public:
    explicit CreditsShop(BaseContext* starBase) : mStarBase(starBase) {}

    // "free_credits" when `free`, else "credits"; 0 when missing.
    int32_t getCount(const char* pack, bool free) const;
    int32_t getCrystalsCost(const char* pack) const;
    // numResourceWSTypes when missing or unknown.
    int32_t getCreditsType(const char* pack) const;
    // Nothing happens without the crystals or with a pack of no known credits type.
    void buy(const char* pack);

private:
    BaseContext* mStarBase;
};

}  // namespace gameAPI
