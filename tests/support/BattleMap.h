#pragma once
// The battle map with a script state as the gameplay script tests use it: the gameplay
// exports, the map objects' update queue, an empty path-finder grid and a running script
// state with the test's own script loaded.

#include <gtest/gtest.h>

#include "tests/support/ScriptRunner.h"

namespace test {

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
