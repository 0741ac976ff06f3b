#pragma once
// Script exports of the attempt-deck random generator: the class "GameRandom" (a value the
// script owns) and "createGameRandom".

// Adds the class and the function to the registration lists.
void registerGameRandomExports();
