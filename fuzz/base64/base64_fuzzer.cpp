// Any text decodes without writing past its output, and what it gives encodes and
// decodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/quiet.h"
#include "tools/encoding/base64.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16)) return 0;
    const auto* text = reinterpret_cast<const char*>(data);
    const uint32_t len = static_cast<uint32_t>(size);
    // Room for every whole group and a final partial one, and not a byte more, so that
    // an overrun is caught.
    std::vector<uint8_t> out(len / 4 * 3 + 2);
    const uint32_t room = static_cast<uint32_t>(out.size());
    const uint32_t got = base64_decode(text, len, out.data(), room);
    if (got > room) abort();
    if (!got) return 0;
    std::vector<char> again(base64_encoded_len(got));
    base64_encode(out.data(), got, again.data(), static_cast<uint32_t>(again.size()));
    std::vector<uint8_t> back(again.size() / 4 * 3);
    const uint32_t n = base64_decode(again.data(), static_cast<uint32_t>(again.size()), back.data(),
                                     static_cast<uint32_t>(back.size()));
    if (n != got || memcmp(back.data(), out.data(), got) != 0) abort();
    return 0;
}
