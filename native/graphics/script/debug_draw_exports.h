#pragma once
// Script exports of debug drawing: the "debugDraw_" global functions, which scripts call
// from their handlers of the debug-draw pass.

// Adds the functions to the registration lists.
void registerDebugDrawExports();
