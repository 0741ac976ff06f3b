#pragma once
// What scripts see of the star base: the 46 script classes of the base, its helpers and
// its buildings, the type-name globals and the constants of the star base, the army and
// the meta-game.

// Adds them to the registration lists in their order. Later calls add nothing.
void registerStarBaseSupportExports();
