#pragma once
// Registration of the battle logics' and paths' script classes, constants and globals,
// one function per binding file, called in this order by registerGameplayExports.

void registerUnitExports();      // units, drones, heroes and their constants
void registerBuildingExports();  // buildings, hero pads, timed events
void registerTowerExports();     // the six tower kinds and the tower debug switches
void registerTechExports();      // technologies
void registerPathExports();      // Path, the walker types and the path-finder globals
