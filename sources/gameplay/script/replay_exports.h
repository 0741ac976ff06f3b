#pragma once
// Script globals of replays: setupReplayListener and shutdownReplayListener.

// Adds them to the registration lists and installs the battle's recorders.
void registerReplayExports();
