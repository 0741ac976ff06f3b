#include "game/GameSprite/effect_random.h"

#include <cstdlib>

#include "core/random.h"

namespace effect_random {
namespace {
Source gSource = nullptr;
}  // namespace

void setSource(Source source) { gSource = source; }

int next() {
    // The effects expect the 15-bit range whatever the C library's RAND_MAX is.
    return (gSource ? gSource() : int(quv_random::defaultGenerator().below(32768))) & 0x7FFF;
}

float unit() { return float(next()) / 32767.f; }

float step() { return float(next() % 10001) * 0.0001f; }

}  // namespace effect_random
