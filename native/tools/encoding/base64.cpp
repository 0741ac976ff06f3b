#include "tools/encoding/base64.h"

#include <array>

#include "core/prerequisites.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> makeDecodeTable() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (uint8_t i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = i;
    return t;
}
constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

}  // namespace

uint32_t base64_encoded_len(uint32_t dataSize) {
    return static_cast<uint32_t>((static_cast<uint64_t>(dataSize) + 2) / 3 * 4);
}

uint32_t base64_decoded_len(uint32_t base64len) {
    QUV_ASSERT(!(base64len % 4));
    return base64len / 4 * 3;
}

void base64_encode(const void* data, uint32_t dataSize, char* resBuffer, uint32_t resBufferSize) {
    if (!QUV_CHECK(data && dataSize && resBuffer && resBufferSize >= base64_encoded_len(dataSize))) return;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    char* out = resBuffer;
    uint32_t i = 0;
    for (; i + 3 <= dataSize; i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    const uint32_t rest = dataSize - i;
    if (rest) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (rest == 2) v |= uint32_t(in[i + 1]) << 8;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
}

uint32_t base64_decode(const char* data, uint32_t dataSize, void* resBuffer, uint32_t resBufferSize) {
    if (!QUV_CHECK(data && dataSize && resBuffer && resBufferSize >= base64_decoded_len(dataSize))) return 0;
    uint8_t* out = static_cast<uint8_t*>(resBuffer);
    uint32_t written = 0;
    uint32_t acc = 0;
    int have = 0;
    for (uint32_t i = 0; i < dataSize; ++i) {
        const uint8_t v = kDecode[static_cast<uint8_t>(data[i])];
        if (v == kInvalid) break;
        acc = (acc << 6) | v;
        if (++have == 4) {
            const uint8_t bytes[3] = {uint8_t(acc >> 16), uint8_t(acc >> 8), uint8_t(acc)};
            for (uint8_t b : bytes) {
                if (written == resBufferSize) return written;
                out[written++] = b;
            }
            acc = 0;
            have = 0;
        }
    }
    // A final group of k characters carries k - 1 bytes.
    if (have >= 2) {
        acc <<= 6 * (4 - have);
        const uint8_t bytes[2] = {uint8_t(acc >> 16), uint8_t(acc >> 8)};
        for (int b = 0; b < have - 1; ++b) {
            if (written == resBufferSize) return written;
            out[written++] = bytes[b];
        }
    }
    return written;
}
