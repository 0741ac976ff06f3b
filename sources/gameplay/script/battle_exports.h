#pragma once
// Script globals of the battle map grid, the battle camera and the battle input.

// Adds them to the registration lists (with the "camerakrv" action constants).
void registerBattleExports();

// The defense battle's "defense_logic_*" globals (defense_exports.cpp).
void registerDefenseExports();
