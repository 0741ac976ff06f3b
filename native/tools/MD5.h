#pragma once
// MD5 digest (RFC 1321), fed in pieces of any length.

#include <cstdint>

struct MD5Context {
    uint32_t state[4];
    uint64_t count;  // bytes processed so far
    uint8_t buffer[64];
};

void md5Init(MD5Context* ctx);
void md5Update(MD5Context* ctx, const void* data, uint32_t size);
// Pads, writes the 16-byte digest and leaves the context to be initialised again.
void md5Final(MD5Context* ctx, uint8_t digest[16]);
