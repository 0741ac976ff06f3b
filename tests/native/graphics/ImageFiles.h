#pragma once
// Small picture files made in memory by the real encoders, for loader and pixel tests.

#include <cstdint>
#include <string>
#include <vector>

namespace test::images {

using Bytes = std::vector<uint8_t>;

// Pixels: RGBA rows, top row first.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    static Picture solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // Left half one colour, right half another.
    static Picture halves(uint32_t w, uint32_t h, const uint8_t left[4], const uint8_t right[4]);
};

// PNG colour types as libpng names them: 0 grey, 2 RGB, 3 palette (with tRNS), 6 RGBA.
Bytes encodePNG(const Picture& p, int colorType);
Bytes encodeJPEG(const Picture& p, int quality = 100);
Bytes encodeWEBPLossless(const Picture& p, bool alpha);
// Uncompressed 32-bit DDS (stored BGRA) or a compressed one with `fourCC` and raw blocks.
Bytes makeDDS(uint32_t w, uint32_t h, const char* fourCC, const Bytes& payload);
Bytes makeDDSRGBA(const Picture& p);

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool writeFile(const std::string& path, const Bytes& data);

}  // namespace test::images
