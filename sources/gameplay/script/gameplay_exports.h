#pragma once
// Script side of the battle model: the classes "GameLuaObject" and "GamePosition", by
// which scripts hand map objects and positions to effects, and the calls the model
// makes into the map objects' script objects.

// Adds the classes to the registration lists and installs the model's script calls.
void registerGameplayExports();
