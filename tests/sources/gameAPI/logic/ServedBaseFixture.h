#pragma once
// A star base test whose client talks to the local HTTPS game server: one server per
// suite, the client signed in on the game-API queue for each test, and a pump that waits
// for answers while only step() moves the base's clock.

#include <gtest/gtest.h>

#include <functional>

#include "core/Vary.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/GsTestServer.h"

namespace starbase_test {

template <class Fixture>
class ServedBaseTest : public Fixture {
protected:
    static void SetUpTestSuite() { server = new test::GsTestServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(server && server->ok());
        server->reset();
        ASSERT_TRUE(test::signInAt(*server));
        gameAPI::protocol::setGameAPIQueue(GSProtocol::createQueue(32, 45, 4));
    }
    void TearDown() override {
        server->releaseStalls();
        pump([] { return true; });
        gameAPI::protocol::setGameAPIQueue(nullptr);
        test::signOut();
        Fixture::TearDown();
    }
    // Frames until `done` holds. The base is held off its update queue meanwhile: a
    // loaded machine needs more frames for an answer, and each would hand the base time.
    bool pump(const std::function<bool()>& done) {
        gameAPI::StarBase* base = this->mBase.get();
        const bool held = base && gDefaultManager && base->_getQueue() == VARY_GAME_API_QUEUE;
        if (held) gDefaultManager->removeVary(base);
        const bool ok = test::pumpUntil(done, {.maxSteps = 30000, .frameSeconds = 0.01f, .pauseMs = 1});
        if (held) gDefaultManager->addToQueue(base, VARY_GAME_API_QUEUE);
        return ok;
    }

    static inline test::GsTestServer* server = nullptr;
};

}  // namespace starbase_test
