// Outside bytes as the body of the card shop's answer, applied to a fresh base. Whatever
// the bytes, the shown safes are grouped, the totals hold one record per type and equal
// the sum of the safes, and the base holds exactly the totals of the valid types.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>

#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"

namespace {

using gameAPI::CardsShop;
using gameAPI::ResourceWS;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "cards safe invariant broken at line %d\n", line);
    __builtin_trap();
}

void check(const gameAPI::StarBase& base, const CardsShop& shop, bool parsed) {
    if (!parsed) expect(shop.lastBoughtSafesCount() == 0 && shop.lastBoughtCardsCount() == 0);
    std::map<int32_t, uint32_t> sums;
    for (uint32_t s = 0; s < shop.lastBoughtSafesCount(); ++s) {
        int32_t lastGroup = -1;
        for (uint32_t i = 0; i < shop.lastBoughtCardsCountInSafe(s); ++i) {
            const int32_t type = shop.lastBoughtCardTypeInSafe(s, i);
            expect(type >= 0 && type <= ResourceWS::numResourceWSTypes);
            const int32_t group = ResourceWS::getResourceGroup(type);
            expect(group >= lastGroup);
            lastGroup = group;
            sums[type] += shop.lastBoughtCardAmountInSafe(s, i);
        }
    }
    expect(sums.size() == shop.lastBoughtCardsCount());
    int32_t lastGroup = -1;
    for (uint32_t i = 0; i < shop.lastBoughtCardsCount(); ++i) {
        const int32_t type = shop.lastBoughtCardType(i);
        expect(sums.count(type) == 1 && sums[type] == shop.lastBoughtCardAmount(i));
        const int32_t group = ResourceWS::getResourceGroup(type);
        expect(group >= lastGroup);
        lastGroup = group;
    }
    // The base's counts are signed and stop at their largest value.
    for (int32_t type = 0; type < ResourceWS::numResourceWSTypes; ++type) {
        int64_t added = 0;
        for (uint32_t s = 0; s < shop.lastBoughtSafesCount(); ++s)
            for (uint32_t i = 0; i < shop.lastBoughtCardsCountInSafe(s); ++i)
                if (shop.lastBoughtCardTypeInSafe(s, i) == type) added += shop.lastBoughtCardAmountInSafe(s, i);
        expect(base.getResourceWS().getCount(type) == std::min<int64_t>(added, INT32_MAX));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile;
    profile.mutable_star_base()->set_last_uid(0);
    {
        gameAPI::StarBase base(profile);
        gameAPI::gStarBase = &base;
        CardsShop& shop = base.getCardsShop();
        const bool parsed = shop.applyAnswer(data, static_cast<uint32_t>(size));
        check(base, shop, parsed);
        gameAPI::gStarBase = nullptr;
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
