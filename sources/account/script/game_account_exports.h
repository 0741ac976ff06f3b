#pragma once
// Script exports of the game account: the "game_account_" global functions.

// Adds the functions to the registration lists.
void registerGameAccountExports();
