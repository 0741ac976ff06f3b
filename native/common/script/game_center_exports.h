#pragma once
// Script exports of the game center: the "GameCenter_" global functions.

// Adds the functions to the registration lists.
void registerGameCenterExports();
