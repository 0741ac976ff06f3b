#pragma once
// Script exports of sprites and animated sprites: the classes "Sprite" and "AnimSprite"
// (a Sprite) and the global "Sprite_adjustColor".

// Adds the classes and the function to the registration lists.
void registerSpriteExports();
