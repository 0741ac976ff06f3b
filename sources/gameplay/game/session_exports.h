#pragma once
// Script exports of the game session: "gameShutdown", "gameUpdate", "gameStartListenInput",
// the "game_" functions of the profile, the chat rooms, the content size and the space
// base, "tools_registerForPushNotifications", "toggleSpaceStarBase" and the table
// "GameChatRooms".

// Adds them to the registration lists.
void registerGameSessionExports();
