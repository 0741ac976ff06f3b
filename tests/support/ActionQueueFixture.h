#pragma once
// A network test (NetworkTest) with the user-action queue ready to start: the request
// client signed in, the action harness's queues, clocks and own base, and the game-API
// queue. The queue's own handlers run only when a test calls them; pumpClient runs frames
// of the request client alone.

#include <gtest/gtest.h>

#include <functional>

#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"

namespace test {

class ActionQueueTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        action_test::start();
        gameAPI::protocol::setGameAPIQueue(GSProtocol::createQueue(32, 45, 4));
    }
    void TearDown() override {
        action_test::stop();
        NetworkTest::TearDown();
    }

    bool pumpClient(const std::function<bool()>& done) {
        return pumpUntil(done, {.frame = [] {
                             task::update();
                             GSProtocol::startRequest(0.1f);
                         }});
    }
};

}  // namespace test
