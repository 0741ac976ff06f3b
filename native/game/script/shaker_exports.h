#pragma once
// Script exports of the screen shaker: "shaker_init", "shaker_start" and "shaker_stop".

// Adds the functions to the registration lists.
void registerShakerExports();
