#include "media/sound/SoundLoaders/codecs/ImaAdpcmDecoder.h"

#include <mutex>

#include "core/prerequisites.h"

namespace {

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

uint8_t gTransition[89][8];
std::once_flag gTableOnce;

}  // namespace

void ImaAdpcmDecoder::buildIndexTable() {
    std::call_once(gTableOnce, [] {
        for (int i = 0; i < 89; ++i) {
            for (int v = 0; v < 8; ++v) {
                int next = i + kIndexAdjust[v];
                if (next < 0) next = 0;
                if (next > 88) next = 88;
                gTransition[i][v] = static_cast<uint8_t>(next);
            }
        }
    });
}

uint32_t ImaAdpcmDecoder::samplesInBlock(uint32_t bytes, uint32_t channels) {
    if (channels == 0 || bytes < 4 * channels) return 0;
    return (bytes - 4 * channels) / (4 * channels) * 8 + 1;
}

void ImaAdpcmDecoder::decodeBlock(const uint8_t* block, uint32_t c, uint32_t n, uint32_t samples,
                                  int16_t* out) const {
    buildIndexTable();
    if (samples == 0) return;
    const uint8_t* header = block + 4 * c;
    int predictor = static_cast<int16_t>(header[0] | (header[1] << 8));
    int index = header[2];
    if (index > 88) {
        QUV_ASSERT(!"IMA_ADPCM block initial-state out of range!");
        index = 0;
    }
    out[c] = static_cast<int16_t>(predictor);

    const uint8_t* p = block + 4 * n + 4 * c;
    for (uint32_t s = 1; s < samples; ++s) {
        uint32_t k = s - 1;  // nibble number within the channel
        int v = (k & 1) ? (*p >> 4) : (*p & 0x0F);
        int step = kStepTable[index];
        int diff = (step >> 3);
        if (v & 4) diff += step;
        if (v & 2) diff += step >> 1;
        if (v & 1) diff += step >> 2;
        predictor += (v & 8) ? -diff : diff;
        if (predictor < -32768) predictor = -32768;
        if (predictor > 32767) predictor = 32767;
        index = gTransition[index][v & 7];
        out[s * n + c] = static_cast<int16_t>(predictor);
        if (k & 1) {
            // After the eighth sample of a group the channel's next group is 4n - 3 bytes on.
            p += ((k & 7) == 7) ? (4 * n - 3) : 1;
        }
    }
}
