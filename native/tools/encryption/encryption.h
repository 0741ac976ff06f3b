#pragma once
// Checksummed exclusive-or container: the payload's CRC-32 as 8 lowercase hex digits,
// a zero byte, then the payload, all of it XORed with a repeating key.

#include <cstdint>

namespace encryption {

// The data key shared by both ends (the chat), a setting read in one place. Its
// default can be replaced at start-up by KORVESSA_DATA_KEY (hexadecimal). Never logged.
uint32_t getDataKey();
// Refuses (logged, false) a key of two bytes or fewer.
bool setDataKey(uint32_t key);

// New buffer (free with free()) of size + 10 bytes: the container and one zero byte.
// `outSize` (may be null) receives size + 9. Null only when memory runs out.
char* xorEncryptCRC32(const char* data, uint32_t size, uint32_t key, uint32_t* outSize);

// The payload followed by zero bytes (free with free()), or null when the container is 9
// bytes or shorter (silently) or fails its check (logged). Always uses the data key; `key`
// is accepted for symmetry with the encryption and ignored.
char* xorDecryptCRC32(const char* data, uint32_t size, uint32_t key, uint32_t* outSize);

}  // namespace encryption
