// Outside bytes as the body of a ratings answer (the first byte picks the kind), read into
// the ratings model and shown as its view. Whatever the bytes, an unreadable body leaves
// the data as it was, every text fits its field, and a view holds one row per entry.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"

namespace {

namespace r = gameAPI::ratings;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "ratings invariant broken at line %d\n", line);
    __builtin_trap();
}

int rows(void (*fill)(plist::Elem), const char* list) {
    plist::Element* root = plist::createDict(nullptr, nullptr);
    fill(plist::Elem(root));
    const int n = plist::Elem(root).get(list).getNumElems();
    delete root;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 4;
    const uint8_t* body = data + 1;
    const uint32_t n = static_cast<uint32_t>(size - 1);
    gameAPI::PlayerRank own;
    switch (kind) {
        case 0: {
            const size_t before = r::data().global.players.size();
            if (!r::applyPlayers(r::data().global, body, n)) expect(r::data().global.players.size() == before);
            expect(rows(&r::fillGlobal, "players") == static_cast<int>(r::data().global.players.size()));
            for (const r::PlayerRatingsInfo& p : r::data().global.players)
                expect(std::strlen(p.countryCode.c_str()) <= 7 && std::strlen(p.playerID.c_str()) <= 63);
            break;
        }
        case 1:
            r::applyCorporations(body, n);
            expect(rows(&r::fillCorporations, "players") ==
                   static_cast<int>(r::data().corporations.corporations.size()));
            break;
        case 2:
            r::applyLeague(body, n);
            expect(rows(&r::fillLeague, "corporations") == static_cast<int>(r::data().league.corporations.size()));
            break;
        default:
            if (r::applyProfile(body, n, &own)) expect(own.getCurrentRank() >= -1);
            expect(rows(&r::fillProfile, "performance") == 7);
            break;
    }
    r::clear();
    return 0;
}
