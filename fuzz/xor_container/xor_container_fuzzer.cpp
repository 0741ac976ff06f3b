// Any bytes as a received container: a container that passes its check must encrypt back
// to the same bytes under the data key.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tools/encryption/encryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const uint32_t key = encryption::getDataKey();
    uint32_t plainSize = 0;
    char* plain = encryption::xorDecryptCRC32(bytes, static_cast<uint32_t>(size), key, &plainSize);
    if (!plain) return 0;
    if (plainSize != size - 9) abort();
    uint32_t again = 0;
    char* container = encryption::xorEncryptCRC32(plain, plainSize, key, &again);
    // Byte 8 is not checked on the way in, so compare around it.
    if (again != size || memcmp(container, bytes, 8) != 0 || memcmp(container + 9, bytes + 9, size - 9) != 0) abort();
    free(container);
    free(plain);
    return 0;
}
