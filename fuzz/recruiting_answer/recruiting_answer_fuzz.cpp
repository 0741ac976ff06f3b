// Outside bytes as the body of a recruiting answer (the first byte picks the own request
// or the board). Whatever the bytes, an unreadable body leaves the data as it was, the
// country codes are short and not empty, and the board view holds one row per request.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/plist/plist.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"

namespace {

namespace rc = gameAPI::recruiting;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "recruiting invariant broken at line %d\n", line);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    rc::Data& d = rc::data();
    const size_t before = d.board.size();
    const uint32_t n = static_cast<uint32_t>(size - 1);
    if (data[0] & 1) {
        if (!rc::applyBoard(data + 1, n)) expect(d.board.size() == before);
    } else {
        rc::applyOwnRequest(data + 1, n);
        expect(std::strlen(d.own.country.c_str()) <= 7);
    }
    for (const auto& code : d.countries) expect(*code.c_str() && std::strlen(code.c_str()) <= 3);
    plist::Element* root = plist::createDict(nullptr, nullptr);
    rc::fillBoard(plist::Elem(root));
    expect(plist::Elem(root).get("requests").getNumElems() == static_cast<int>(d.board.size()));
    delete root;
    rc::reset();
    return 0;
}
