#pragma once
// Script exports of sprites and animated sprites: the classes "Sprite" and "AnimSprite"
// and the global "Sprite_adjustColor".

// Adds the classes and the function to the registration lists (once).
void registerSpriteExports();
