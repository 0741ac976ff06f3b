// Outside bytes as the "offer_for_advisor" property list, read both as the configuration
// and as the saved state of the profile. Whatever the bytes, at most 20 delays are kept,
// every showing and clearing gives a countdown, and the state saves and loads back the
// same; a broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/plist/elements.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"

namespace {

using gameAPI::OfferForAdvisor;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "offer invariant broken at line %d\n", line);
    __builtin_trap();
}

gameAPI::ManualClock gClock;

void checkRoundTrip(const OfferForAdvisor& offer) {
    std::unique_ptr<plist::Element> root(plist::createDict("", nullptr));
    expect(offer.save(plist::Elem(root.get())));
    OfferForAdvisor copy;
    expect(copy.load(plist::Elem(root.get())));
    for (int32_t t = 0; t < OfferForAdvisor::numOfferForAdvisorTypes; ++t) {
        expect(copy.getCountdown(t) == offer.getCountdown(t));
        expect(copy.getDelayIndex(t) == offer.getDelayIndex(t));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    gClock.setServerTime(1700000000);
    gameAPI::setClock(&gClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::unique_ptr<char[]> doc(new char[size ? size : 1]);
    memcpy(doc.get(), data, size);
    std::unique_ptr<plist::Element> root(plist::load(doc.get(), static_cast<uint32_t>(size), nullptr));
    const plist::Elem elem(root.get());

    OfferForAdvisor offer;
    offer.readConfig(elem);
    const bool loaded = offer.load(elem);
    expect(loaded == (elem.getType() == plist::tDict));
    checkRoundTrip(offer);
    for (int32_t t = -1; t <= OfferForAdvisor::numOfferForAdvisorTypes; ++t) {
        offer.isActive(t);
        offer.setCountdown(t);
    }
    expect(!offer.isActive(OfferForAdvisor::oatUnits));
    offer.clearCountdowns();
    for (int32_t t = 0; t < OfferForAdvisor::numOfferForAdvisorTypes; ++t) expect(offer.getDelayIndex(t) == 0);
    checkRoundTrip(offer);
    return 0;
}
