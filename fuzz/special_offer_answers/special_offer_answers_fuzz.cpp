// Outside bytes as a special-offer answer: the first byte picks the offer kind whose
// message the rest is (0-5: discount, constructor, wheel, monetizer, building offer,
// second discount), or 6 for the sync actions of an apply, replayed on an own base.
// 7-10 go through the offer's own request handlers: the second byte picks the offer kind,
// the next two (little-endian) the length of its "get_current" answer, which comes next;
// the rest answers, by the first byte, nothing more (7), the "player seen" request (8),
// the apply request (9, its status picked by the byte after the length) or is the share
// hook's answer (10, success by that byte's lowest bit).
// Every offer keeps its limits (16 products, 32 wheel items, 8 jackpot winners), every
// reader stays within them, and a replay never leaves the base's counts negative. A
// broken one traps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/support/answers.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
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

// The base's offer manager of a kind (the base answers through its parts' interface).
SpecialOffers& offersOf(gameAPI::BaseContext& base, int32_t type) { return *base.getSpecialOffers(type); }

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

// Kinds 7-10: the offer comes from its own "get_current" answer, then the handler the
// kind picks gets the rest.
void throughHandlers(gameAPI::StarBase& base, int kind, const uint8_t* data, size_t size) {
    namespace answers = fuzz::answers;
    if (size < 4) return;
    SpecialOffers& offers = offersOf(base, data[0] % SpecialOffers::SOT_END);
    const uint8_t pick = data[3];
    const size_t offerSize = std::min<size_t>(data[1] | size_t(data[2]) << 8, size - 4);
    const uint8_t* rest = data + 4 + offerSize;
    const uint32_t restSize = static_cast<uint32_t>(size - 4 - offerSize);
    offers.onNewSpecialOffer(nullptr);
    answers::answer({sCompleted, 0, "", data + 4, static_cast<uint32_t>(offerSize)}, "get_current");
    switch (kind) {
        case 8:
            offers.setPlayerSee();
            answers::answer({sCompleted, 0, "", rest, restSize}, "player_see");
            break;
        case 9:
            offers.applyPurchase();
            answers::answer({answers::statusOf(pick), 0, "", rest, restSize}, "apply_offer");
            break;
        case 10:
            offers.onShareFinished(pick & 1, std::string(reinterpret_cast<const char*>(rest), restSize));
            break;
        default:
            break;
    }
    answers::dropAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    fuzz::answers::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const int kind = data[0] % 11;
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
                    offersOf(base, SpecialOffers::SOT_CRYSTALS_DISCOUNT).setupOfferDiscount(m);
                else
                    offersOf(base, SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2).setupOfferDiscountV2(m);
                break;
            }
            case 1: {
                so::SpecialOffer m;
                if (parse(m, data, size)) offersOf(base, SpecialOffers::SOT_CONSTRUCTOR).setupOffer(m);
                break;
            }
            case 2: {
                so::SpectiaOfferFortune m;
                if (parse(m, data, size)) offersOf(base, SpecialOffers::SOT_WHELL_OF_FORTUNE).setupOfferFortune(m);
                break;
            }
            case 3: {
                so::SpecialOfferMonetizer m;
                if (parse(m, data, size)) offersOf(base, SpecialOffers::SOT_MONETIZER).setupOfferMonetizer(m);
                break;
            }
            case 4: {
                so::SpecialOfferBuildings m;
                if (parse(m, data, size)) offersOf(base, SpecialOffers::SOT_BUILDINGS).setupOfferBuildingFinishNow(m);
                break;
            }
            case 7:
            case 8:
            case 9:
            case 10:
                throughHandlers(base, kind, data, size);
                break;
            default: {
                so::SyncActions m;
                if (!parse(m, data, size)) break;
                SpecialOffers::applyActions(base, m);
                for (int32_t t = 0; t < 3; ++t) expect(base.getResource(t) >= 0);
                expect(base.getCrystals() >= 0);
                break;
            }
        }
        for (int32_t type = 0; type < SpecialOffers::SOT_END; ++type) checkOffer(offersOf(base, type));
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
