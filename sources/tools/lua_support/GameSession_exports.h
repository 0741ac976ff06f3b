#pragma once
// What the game session reaches through the star base's script classes: the scripts'
// game-API event handler made for each scene, the star base, buildings, garbage and
// decorations as userdata of their classes, and the restart checker's restart and
// activity time; with the session's own script globals.

// Installs the session's hooks and adds its script globals to the registration lists.
void registerGameSessionSupport();
