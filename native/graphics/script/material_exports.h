#pragma once
// Script exports of materials and textures: the classes "Material" and "Texture" and the
// global functions that create and release materials by name.

// Adds the classes and functions to the registration lists.
void registerMaterialExports();
