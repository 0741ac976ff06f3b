#pragma once
// Script exports of the game tools: durations and animation-frame groups among the tool
// functions, and the attack-space-map flag of the game tools' own module.

// "tools_parseConfigTimeStr", "getCreateAnimFramesGroupError", "createAnimFramesGroup".
void registerToolFunctionExports();
// "game_tools_setWantToOpenAttackSpaceMapPopup", "game_tools_getWantToOpenAttackSpaceMapPopup".
void registerGameToolsExports();
