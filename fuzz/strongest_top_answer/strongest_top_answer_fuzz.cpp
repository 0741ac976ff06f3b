// Outside bytes as the body of a strongest-top answer (the first byte picks the list or
// the duel state). Whatever the bytes, an unreadable body leaves the data as it was, the
// own place is in the list or -1, and the views hold one row per player.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"

namespace {

namespace st = gameAPI::strongest_top;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "strongest top invariant broken at line %d\n", line);
    __builtin_trap();
}

int rows(void (*fill)(plist::Elem)) {
    plist::Element* root = plist::createDict(nullptr, nullptr);
    fill(plist::Elem(root));
    const int n = plist::Elem(root).get("players").getNumElems();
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
    st::Data& d = st::data();
    const size_t listBefore = d.list.size();
    const bool parsed = data[0] & 1 ? st::applyList(data + 1, static_cast<uint32_t>(size - 1), "", nullptr)
                                    : st::applyDuelState(data + 1, static_cast<uint32_t>(size - 1));
    if (!parsed) expect(d.list.size() == listBefore);
    expect(d.ownIndex >= -1 && d.ownIndex < static_cast<int32_t>(d.list.size()));
    expect(rows(&st::fillList) == static_cast<int>(d.list.size()));
    expect(rows(&st::fillDuelState) == static_cast<int>(d.duel.players.size()));
    st::reset();
    return 0;
}
