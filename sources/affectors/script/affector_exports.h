#pragma once
// Script exports of the affector kinds: one factory per kind or variant, the functions
// that release an affector and change when one finishes, "floatInfinity", and the
// factories of the sound affectors.

// Adds the functions to "funcs" in their order, after the path finder's globals and the
// game-sprite tool functions (with "Path", "SoundManagerHelper" and "MusicManager").
void registerAffectorExports();
