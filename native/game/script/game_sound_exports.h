#pragma once
// Script exports of game sounds: the classes "GameSoundAffector" and "GameSound" and the
// global functions that play, create and remove sounds and preload sound templates.

// Adds the classes and functions to the registration lists.
void registerGameSoundExports();
