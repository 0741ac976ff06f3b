#pragma once
// Script exports of textures and materials: the classes "Texture" and "Material" and the
// global functions that create and release materials by name.

// Adds the classes and functions to the registration lists (once).
void registerGraphicsExports();
