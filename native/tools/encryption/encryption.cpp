#include "tools/encryption/encryption.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/prerequisites.h"
#include "tools/tools.h"

namespace encryption {

namespace {

constexpr uint32_t kDefaultDataKey = 0x5EC7A9D3;
constexpr uint32_t kHeaderSize = 9;  // 8 hex digits and a zero byte

uint32_t keyFromEnvironment() {
    const char* text = getenv("KORVESSA_DATA_KEY");
    if (!text || !*text) return kDefaultDataKey;
    char* end = nullptr;
    const unsigned long value = strtoul(text, &end, 16);
    if (*end || value > 0xFFFFFFFFul || value <= 0xFFFF) {
        QUV_LOG_ERROR("KORVESSA_DATA_KEY is not a 4-byte hexadecimal value, the default is used\n");
        return kDefaultDataKey;
    }
    return static_cast<uint32_t>(value);
}

std::atomic<uint32_t> gDataKey{keyFromEnvironment()};

// Bytes of the key applied in turn, least significant first.
uint32_t keyWidth(uint32_t key) { return key > 0xFFFF ? 4 : key > 0xFF ? 2 : 1; }

void applyKey(char* bytes, uint32_t count, uint32_t key, uint32_t width) {
    for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(key >> (8 * (i % width))));
}

void formatCrc(const char* data, uint32_t size, char out[9]) {
    snprintf(out, 9, "%08x", tools::crc32(data, static_cast<int>(size)));
}

}  // namespace

uint32_t getDataKey() { return gDataKey.load(std::memory_order_relaxed); }
bool setDataKey(uint32_t key) {
    // Decryption always applies four key bytes, so a narrower key could never round-trip.
    if (key <= 0xFFFF) {
        QUV_LOG_ERROR("Couldn't set the data key, it must be wider than two bytes!\n");
        return false;
    }
    gDataKey.store(key, std::memory_order_relaxed);
    return true;
}

char* xorEncryptCRC32(const char* data, uint32_t size, uint32_t key, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    if (!data) size = 0;
    if (size > static_cast<uint32_t>(INT_MAX) - kHeaderSize - 1) {
        QUV_LOG_ERROR("Couldn't encrypt buffer with size %u, it is too large!\n", size);
        return nullptr;
    }
    char* out = static_cast<char*>(quv_malloc(static_cast<int>(size + kHeaderSize + 1)));
    if (!out) return nullptr;
    memset(out, 0, size + kHeaderSize + 1);
    char crcText[9];
    formatCrc(data, size, crcText);
    memcpy(out, crcText, 8);
    if (size) memcpy(out + kHeaderSize, data, size);
    applyKey(out, size + kHeaderSize, key, keyWidth(key));
    if (outSize) *outSize = size + kHeaderSize;
    return out;
}

char* xorDecryptCRC32(const char* data, uint32_t size, uint32_t /*key*/, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    if (!data || size <= kHeaderSize) return nullptr;
    if (size > static_cast<uint32_t>(INT_MAX)) {
        QUV_LOG_ERROR("Fail to decrypt buffer! Data is not valid!\n");
        return nullptr;
    }
    char* out = static_cast<char*>(quv_malloc(static_cast<int>(size)));
    if (!out) return nullptr;
    memcpy(out, data, size);
    applyKey(out, size, getDataKey(), 4);
    char crcText[9];
    formatCrc(out + kHeaderSize, size - kHeaderSize, crcText);
    if (memcmp(out, crcText, 8) != 0) {
        QUV_LOG_ERROR("Fail to decrypt buffer! Data is not valid!\n");
        free(out);
        return nullptr;
    }
    memmove(out, out + kHeaderSize, size - kHeaderSize);
    memset(out + size - kHeaderSize, 0, kHeaderSize);
    if (outSize) *outSize = size - kHeaderSize;
    return out;
}

}  // namespace encryption
