#pragma once
// IMA ADPCM in the WAVE layout (format tag 17): 4-byte header per channel, then
// 4-byte nibble groups interleaved by channel. Produces interleaved 16-bit samples.

#include <cstdint>

class ImaAdpcmDecoder {
public:
    // Fills the transition table once; safe to call repeatedly.
    static void buildIndexTable();
    // Decodes `samples` samples of channel c (of n) from one block into `out`
    // (interleaved frames of n samples). The block holds at least 4n bytes plus
    // the nibbles of those samples.
    void decodeBlock(const uint8_t* block, uint32_t c, uint32_t n, uint32_t samples, int16_t* out) const;
    // Samples per channel in a block of `bytes` bytes; 0 when it is shorter than the headers.
    static uint32_t samplesInBlock(uint32_t bytes, uint32_t channels);
};
