#pragma once
// Test fixture: brings up the engine pieces the network modules run on (events, update queue 0,
// tasks), points the client at a local HTTPS test server and records events 80-83.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "network/GSProtocol/GSProtocol.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

// The platform's device parameters (the getParam hook), which the request client puts
// into every request's client information.
bool deviceParam(int number, char* out, unsigned outSize);

// Points the request client at `server` as device "device-0001" with these sources.
void pointClientAt(const GsTestServer& server, const GSProtocol::Sources& sources);
// What the request client runs on (update queue 0, the clock and the tasks), then the
// client pointed at `server` as pointClientAt does.
void startRequestEngine(const GsTestServer& server, const GSProtocol::Sources& sources);

// The game client of a model test signed in at `server` as "account-1": the request engine,
// the request client and the authenticated event. False when the client does not start.
bool signInAt(const GsTestServer& server);
// Ends what signInAt started, after the last pump of the test (and after the game-API
// queue, when one was set, is taken away).
void signOut();

// A copy of one GSResponseInfo that outlives its dispatch.
struct FinishedEvent {
    uint8_t id = 0;
    GSRequest* request = nullptr;
    GSQueue* queue = nullptr;
    std::string url;
    int status = -1;
    std::string data;
    bool hasData = false;
    bool hasInfo = false;
    std::string infoId;  // the parsed body's "id" entry
    int errorCode = 0;
    std::string errorTitle;
    std::string errorMessage;
    int networkCode = 0;
    int attempt = 0;
    bool timingsValid = false;
};

class NetworkTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the request client; `announceAccount` posts event 116 as the account module does.
    bool startClient(bool announceAccount = true);
    // Runs frames until `done` holds (test::pumpUntil); the step bound is a hang guard only.
    bool pump(const std::function<bool()>& done, int maxSteps = 30000);
    bool pumpUntilFinished(GSRequest* request);
    // Waits until every transfer thread has given its handle back.
    void pumpWorkersIdle();
    // makeRequestImpl on the given (or the default) queue.
    GSRequest* make(const char* action, const gs_protocol::KeyValues& params = {}, GSQueue* queue = nullptr,
                    GSCompletion onFinished = {});
    // The recorded events of one id, or all.
    std::vector<FinishedEvent> events(int id = -1) const;
    const FinishedEvent* finishedOf(GSRequest* request) const;
public:
    static std::vector<FinishedEvent>& recorded();

protected:

    static GsTestServer* server;
    static std::string accountId;
    bool mClientStarted = false;
};

}  // namespace test
