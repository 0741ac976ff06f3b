// Received containers: the first byte picks whether the rest is a container as it came
// (the checksum rarely holds) or a payload sealed here with its checksum, so that every
// input gets past the check. A container that passes must give back its payload and
// encrypt back to the same bytes under the data key.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/quiet.h"
#include "tools/encryption/encryption.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint32_t key = encryption::getDataKey();
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const uint32_t restSize = static_cast<uint32_t>(size - 1);
    uint32_t containerSize = restSize;
    char* sealed = nullptr;
    if (data[0] & 1) {
        sealed = encryption::xorEncryptCRC32(rest, restSize, key, &containerSize);
        if (!sealed || containerSize != restSize + 9) __builtin_trap();
    }
    const char* container = sealed ? sealed : rest;
    uint32_t plainSize = 0;
    char* plain = encryption::xorDecryptCRC32(container, containerSize, key, &plainSize);
    // An empty payload seals but is refused on the way in (no container is that short).
    if (sealed && restSize && (!plain || plainSize != restSize || memcmp(plain, rest, restSize) != 0))
        __builtin_trap();
    if (plain) {
        if (plainSize != containerSize - 9) __builtin_trap();
        uint32_t again = 0;
        char* back = encryption::xorEncryptCRC32(plain, plainSize, key, &again);
        // Byte 8 is not checked on the way in, so compare around it.
        if (!back || again != containerSize || memcmp(back, container, 8) != 0 ||
            memcmp(back + 9, container + 9, containerSize - 9) != 0)
            __builtin_trap();
        free(back);
    }
    free(plain);
    free(sealed);
    return 0;
}
