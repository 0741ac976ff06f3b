#pragma once
// A test whose client talks to the local HTTPS game server: one server for the whole
// suite, reset before each test, and the request client signed in on it with the game-API
// queue while a test wants it (startClient; TearDown ends it after a last pump).
//
//   class MyTest : public test::ServedClientTest<MyFixture> { ... };
//   startClient();
//   server->setAnswer(path, {.body = bytes});
//   ASSERT_TRUE(pump([&] { return answered; }));
//
// `pump` is virtual so that a fixture holding a model can keep it off its clock meanwhile;
// the last pump of TearDown takes the same way.

#include <gtest/gtest.h>

#include <functional>

#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

template <class Fixture>
class ServedClientTest : public Fixture {
protected:
    static void SetUpTestSuite() { server = new GsTestServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(server && server->ok());
        server->reset();
    }
    void TearDown() override {
        stopClient();
        Fixture::TearDown();
    }

    void startClient() {
        mClient = true;  // a sign-in that fails half-way is ended all the same
        ASSERT_TRUE(signInAt(*server));
        gameAPI::protocol::setGameAPIQueue(GSProtocol::createQueue(32, 45, 4));
    }
    void stopClient() {
        if (!mClient) return;
        server->releaseStalls();
        pump([] { return true; });
        gameAPI::protocol::setGameAPIQueue(nullptr);
        signOut();
        mClient = false;
    }
    // Frames until `done` holds.
    virtual bool pump(const std::function<bool()>& done) {
        return pumpUntil(done, {.maxSteps = 30000, .frameSeconds = 0.01f, .pauseMs = 1});
    }

    static inline GsTestServer* server = nullptr;
    bool mClient = false;
};

}  // namespace test
