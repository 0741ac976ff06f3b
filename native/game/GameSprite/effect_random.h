#pragma once
// The random numbers of visual effects (affectors, templates) in the C library's range
// 0..32767, drawn from the engine's default random source unless a source of their own
// is set (tests script them).

namespace effect_random {

using Source = int (*)();
// Null goes back to the engine's default random source.
void setSource(Source source);

// 0..32767.
int next();
// next() / 32767: 0..1.
float unit();
// (next() % 10001) * 0.0001: 0..1 in steps of 0.0001.
float step();

}  // namespace effect_random
