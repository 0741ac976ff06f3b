// Outside bytes as a special-offer answer: the first byte picks the offer kind whose
// message the rest is (0-5: discount, constructor, wheel, monetizer, building offer,
// second discount), or 6 for the sync actions of an apply, replayed on an own base.
// Every offer keeps its limits (16 products, 32 wheel items, 8 jackpot winners), every
// reader stays within them, and a replay never leaves the base's counts negative. A
// broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "sources/gameAPI/logic/SpecialOffers/SpecialOffers.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "special_offers.pb.h"

namespace {

namespace so = game_logic::special_offers;
using gameAPI::SpecialOffers;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "special offer invariant broken at line %d\n", line);
    __builtin_trap();
}

template <class Message>
bool parse(Message& m, const uint8_t* data, size_t size) {
    return m.ParsePartialFromArray(data, static_cast<int>(size));
}

void checkOffer(SpecialOffers& offers) {
    (void)offers.isOfferActive();
    const SpecialOffers::OfferInfo* o = offers.getOffer();
    if (!o) return;
    expect(o->purchases.size() <= SpecialOffers::kMaxPurchases);
    expect(o->mFortuneItems.size() <= SpecialOffers::kMaxFortuneItems);
    expect(o->mJackpotWinners.size() <= SpecialOffers::kMaxJackpotWinners);
    expect(o->purchaseType >= SpecialOffers::PT_ON_CRYSTALS && o->purchaseType <= SpecialOffers::PT_END);
    expect(o->discountBackgroundType >= SpecialOffers::DBT_DEFAULT &&
           o->discountBackgroundType < SpecialOffers::DBT_END);
    expect(o->key.size() < 64 && o->profitability.size() < 16);
    for (const std::string_view name : {std::string_view("crys0"), std::string_view(o->key.c_str())})
        (void)offers.isValidPurchase(name.data(), name.size());
    offers.setAdSee(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const int kind = data[0] % 7;
    ++data;
    --size;
    {
        game_logic::profile_data::ProfileData profile = fuzz::ownProfile("fuzz-player");
        gameAPI::StarBase base(profile);
        switch (kind) {
            case 0:
            case 5: {
                so::SpecialOfferDiscount m;
                if (!parse(m, data, size)) break;
                if (kind == 0)
                    base.getSpecialOffers(SpecialOffers::SOT_CRYSTALS_DISCOUNT)->setupOfferDiscount(m);
                else
                    base.getSpecialOffers(SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2)->setupOfferDiscountV2(m);
                break;
            }
            case 1: {
                so::SpecialOffer m;
                if (parse(m, data, size)) base.getSpecialOffers(SpecialOffers::SOT_CONSTRUCTOR)->setupOffer(m);
                break;
            }
            case 2: {
                so::SpectiaOfferFortune m;
                if (parse(m, data, size))
                    base.getSpecialOffers(SpecialOffers::SOT_WHELL_OF_FORTUNE)->setupOfferFortune(m);
                break;
            }
            case 3: {
                so::SpecialOfferMonetizer m;
                if (parse(m, data, size)) base.getSpecialOffers(SpecialOffers::SOT_MONETIZER)->setupOfferMonetizer(m);
                break;
            }
            case 4: {
                so::SpecialOfferBuildings m;
                if (parse(m, data, size))
                    base.getSpecialOffers(SpecialOffers::SOT_BUILDINGS)->setupOfferBuildingFinishNow(m);
                break;
            }
            default: {
                so::SyncActions m;
                if (!parse(m, data, size)) break;
                SpecialOffers::applyActions(base, m);
                for (int32_t t = 0; t < 3; ++t) expect(base.getResource(t) >= 0);
                expect(base.getCrystals() >= 0);
                break;
            }
        }
        for (int32_t type = 0; type < SpecialOffers::SOT_END; ++type) checkOffer(*base.getSpecialOffers(type));
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
