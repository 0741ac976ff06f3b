#pragma once
// Script exports of the game tools: the tool functions (time, text, sprites, animation
// frames, files, configuration documents, platform queries) with the "ct" constants of
// the configuration documents, the classes GameRandom and RenderHelper; and the
// attack-space-map flag of the game tools' own module.

// The tool functions in their order, "createGameRandom" among them, the classes and the
// constants.
void registerToolFunctionExports();
// "game_tools_setWantToOpenAttackSpaceMapPopup", "game_tools_getWantToOpenAttackSpaceMapPopup".
void registerGameToolsExports();
