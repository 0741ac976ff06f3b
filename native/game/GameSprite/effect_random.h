#pragma once
// The random numbers of visual effects (affectors, templates): a generator of the C
// library's range 0..32767 that tests and the game may replace.

namespace effect_random {

using Source = int (*)();
// Null restores the C library's generator.
void setSource(Source source);

// 0..32767.
int next();
// next() / 32767: 0..1.
float unit();
// (next() % 10001) * 0.0001: 0..1 in steps of 0.0001.
float step();

}  // namespace effect_random
