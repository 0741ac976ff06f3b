#include "game/GameSprite/effect_random.h"

#include "core/random.h"

namespace effect_random {
namespace {
Source gSource = nullptr;
}  // namespace

void setSource(Source source) { gSource = source; }

int next() {
    // The effects expect the 15-bit range of the C library's generator.
    return gSource ? gSource() & 0x7FFF : int(quv_random::defaultGenerator().below(32768));
}

float unit() { return float(next()) / 32767.f; }

float step() { return float(next() % 10001) * 0.0001f; }

}  // namespace effect_random
