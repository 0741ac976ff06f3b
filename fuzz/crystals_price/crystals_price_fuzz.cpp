// Outside bytes as the server's "get_crystals_price" answer, a property list in the text
// or the binary form. Whatever the bytes, a refused answer gives the price 0, an accepted
// one is a property list by its form, and reading the same bytes again gives the same.
// A broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/support/quiet.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"

namespace {

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "crystals price invariant broken at line %d\n", line);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto n = static_cast<uint32_t>(size);
    int32_t price = -1;
    const bool read = gameAPI::SpecialOffers::readCrystalsPrice(data, n, price, "fuzz");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!read)
        expect(price == 0);
    else
        expect(bytes.substr(0, 8) == "REV3_PBH" || bytes.find("<plist") != std::string_view::npos);
    int32_t again = -1;
    expect(gameAPI::SpecialOffers::readCrystalsPrice(data, n, again, nullptr) == read && again == price);
    return 0;
}
