#pragma once
// The script global "gamesprite_setGameLuaObjectAsListener": a map object's script object
// hears when a game sprite finishes, as its method "onGameSpriteFinish".

// Adds the function to the registration lists.
void registerGameSpriteListenerExports();
