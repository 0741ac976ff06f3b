#pragma once
// What scripts see of the player's profile and meta-game beyond the star base: the
// army helpers, heroes, modules and artifacts.

// Adds the classes to the registration lists in their order. Later calls add nothing.
void registerProfileSupportExports();
