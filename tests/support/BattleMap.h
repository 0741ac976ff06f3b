#pragma once
// The battle map with a script state as the gameplay script tests use it: the gameplay
// exports, the map objects' update queue, an empty path-finder grid and a running script
// state with the test's own script loaded.

#include <gtest/gtest.h>

#include "tests/support/ScriptRunner.h"

namespace test {

// The map objects' update queue as the game makes it for a map (room for 1,024 objects, a
// pass each 0.01 s of at most 0.25 s); fails when it cannot be made or is there already.
::testing::AssertionResult makeMapObjectQueue();
// Drops the queue with the objects still in it.
void dropMapObjectQueue();

class BattleMap {
public:
    // `ownQueues`: false when the test's fixture already runs the update queues.
    ::testing::AssertionResult start(const char* script, bool ownQueues = true);
    // Unloads the map, stops the script state and drops the grid (and the queues it started).
    void stop();

    ScriptRunner script;

private:
    bool mOwnQueues = true;
};

}  // namespace test
