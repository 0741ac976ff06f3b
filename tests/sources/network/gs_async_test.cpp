// Scripts send their own requests to the local HTTPS game server and receive the answers
// as "Response" objects: answered, failed and cancelled requests, the shared parameter
// list, the pending limit, the server clock, and responses kept past their call.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/plist/script/elem_exports.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/GSProtocol/script/response_exports.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/network/GSProtocol/GSAsync.h"
#include "sources/network/script/gs_async_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ScriptRunner.h"

namespace {

const char* kInfoBody =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
    "<dict><key>gold</key><integer>250</integer></dict>\n</plist>";

class GSAsyncTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_TRUE(startClient());
        GSAsync::init();
        registerElemExports();
        registerResponseExports();
        registerGSAsyncExports();
        ASSERT_TRUE(script.start());
        ASSERT_TRUE(run(R"(
            calls = {}
            function onAnswer(handle, response)
                local info = response:getInfo()
                calls[#calls + 1] = {handle = handle, status = response:getStatus(), url = response:getUrl(),
                                     code = response:getErrorCode(),
                                     gold = info:isValid() and info:getElem('gold'):getInt() or -1}
                keptResponse = response
                keptInfo = info
            end
            GSAsync_setLuaHandlerName('onAnswer')
        )"));
    }
    void TearDown() override {
        script.stop();
        GSAsync::clearArgs();
        GSAsync::setLuaHandlerName(nullptr);
        GSAsync::shutdown();
        NetworkTest::TearDown();
    }
    bool run(const std::string& code) {
        std::string error;
        const bool ok = script.run(code, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    std::string eval(const std::string& e) { return script.eval(e); }
    bool pumpCalls(int n) { return pump([&] { return eval("#calls") == std::to_string(n); }); }
    static std::string param(const test::ReceivedRequest& r, const std::string& key) {
        for (auto& [k, v] : r.params)
            if (k == key) return v;
        return "<none>";
    }

    test::ScriptRunner script;
};

TEST_F(GSAsyncTest, AnAnsweredRequestReachesTheReceiverWithItsResponse) {
    test::Answer a;
    a.body = kInfoBody;
    server->setAnswer("proto_gs_api/test/echo", a);
    ASSERT_TRUE(run("h = GSAsync_makeRequest('proto_gs_api/test/echo', false)"));
    EXPECT_TRUE(std::regex_match(eval("h"), std::regex("[0-9A-F]{16}"))) << eval("h");
    EXPECT_NE(eval("h"), "0000000000000000");
    EXPECT_EQ(GSAsync::getNumPending(), 1u);
    ASSERT_TRUE(pumpCalls(1));
    EXPECT_EQ(eval("calls[1].handle == h"), "true");
    EXPECT_EQ(eval("calls[1].status"), "0");
    EXPECT_EQ(eval("calls[1].status == GSProtocolResponse.sCompleted"), "true");
    EXPECT_EQ(eval("calls[1].gold"), "250");
    EXPECT_EQ(eval("calls[1].url"), server->baseUrl() + "proto_gs_api/test/echo");
    EXPECT_EQ(eval("calls[1].code"), "0");
    EXPECT_EQ(GSAsync::getNumPending(), 0u);

    // Held past the call, the response and its list are refused with a logged error.
    test::LogCapture cap;
    std::string error;
    EXPECT_FALSE(script.run("keptResponse:getStatus()", &error));
    EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
    EXPECT_TRUE(cap.contains("Response object used after it was destroyed"));
    EXPECT_EQ(eval("keptInfo:getElem('gold'):getInt()"), "0");
    EXPECT_TRUE(cap.contains("Elem used after its property list was freed"));
}

TEST_F(GSAsyncTest, OneParameterListIsKeptUntilCleared) {
    server->setAnswer("proto_gs_api/test/a", {});
    ASSERT_TRUE(run(R"(
        GSAsync_addArgString('name', 'Ana')
        GSAsync_addArgInt('level', 5)
        GSAsync_makeRequest('proto_gs_api/test/a', false)
        GSAsync_addArgInt('neg', -2)
        GSAsync_makeRequest('proto_gs_api/test/a', false)
        GSAsync_clearArgs()
        GSAsync_makeRequest('proto_gs_api/test/a', false)
    )"));
    ASSERT_TRUE(pumpCalls(3));
    const auto got = server->received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(param(got[0], "name"), "Ana");
    EXPECT_EQ(param(got[0], "level"), std::string("\x05\x00\x00\x00", 4));
    EXPECT_EQ(param(got[0], "neg"), "<none>");
    EXPECT_EQ(param(got[1], "name"), "Ana");
    EXPECT_EQ(param(got[1], "neg"), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_TRUE(got[2].params.empty());

    // Keys and values must be texts.
    test::LogCapture cap;
    ASSERT_TRUE(run("GSAsync_addArgString(nil, 'v') GSAsync_addArgString('k', {}) GSAsync_addArgInt(nil, 1)"));
    EXPECT_EQ(GSAsync::getArgs().values_size(), 0);
    EXPECT_EQ(cap.count("nothing added"), 3);
}

TEST_F(GSAsyncTest, FailedAndCancelledRequestsAreReportedToo) {
    test::Answer fail;
    fail.success = false;
    fail.errorCode = 4100;
    fail.errorTitle = "UNDER_ATTACK";
    server->setAnswer("proto_gs_api/test/fail", fail);
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/fail', false)"));
    ASSERT_TRUE(pumpCalls(1));
    EXPECT_EQ(eval("calls[1].status"), "1");
    EXPECT_EQ(eval("calls[1].code"), "4100");
    EXPECT_EQ(eval("calls[1].gold"), "-1");

    server->pushBehaviour("proto_gs_api/test/slow", test::Behaviour::Stall);
    ASSERT_TRUE(run(R"(
        slow = GSAsync_makeRequest('proto_gs_api/test/slow', false)
        GSAsync_cancelRequest('00000000DEADBEEF')
        GSAsync_cancelRequest('nonsense')
        GSAsync_cancelRequest(nil)
        before = #calls
        GSAsync_cancelRequest(slow)
        after = #calls
        GSAsync_cancelRequest(slow)
    )"));
    EXPECT_EQ(eval("before"), "1");
    EXPECT_EQ(eval("after"), "2") << "the receiver runs before the cancel returns";
    EXPECT_EQ(eval("#calls"), "2") << "once";
    EXPECT_EQ(eval("calls[2].status == GSProtocolResponse.sCancelled"), "true");
    EXPECT_EQ(eval("calls[2].handle == slow"), "true");
    EXPECT_EQ(GSAsync::getNumPending(), 0u);
}

TEST_F(GSAsyncTest, ThirtyTwoRequestsArePendingAtMost) {
    for (int i = 0; i < 33; ++i) server->pushBehaviour("proto_gs_api/test/slow", test::Behaviour::Stall);
    ASSERT_TRUE(run("hs = {} for i = 1, 32 do hs[i] = GSAsync_makeRequest('proto_gs_api/test/slow', false) end"));
    EXPECT_EQ(GSAsync::getNumPending(), 32u);
    test::LogCapture cap;
    EXPECT_EQ(eval("GSAsync_makeRequest('proto_gs_api/test/slow', false)"), "0000000000000000");
    EXPECT_TRUE(cap.asserted("gRequests.canAdd()"));
    EXPECT_EQ(GSAsync::getNumPending(), 32u);
    ASSERT_TRUE(run("for i = 1, 32 do GSAsync_cancelRequest(hs[i]) end"));
    EXPECT_EQ(eval("#calls"), "32");
    EXPECT_EQ(GSAsync::getNumPending(), 0u);
}

TEST_F(GSAsyncTest, ReceiversNamesAndRequestsSentFromInsideACall) {
    server->setAnswer("proto_gs_api/test/a", {});
    server->pushBehaviour("proto_gs_api/test/b", test::Behaviour::Stall);
    // A receiver that sends a new request keeps it pending.
    ASSERT_TRUE(run(R"(
        function chain(handle, response)
            calls[#calls + 1] = {handle = handle}
            second = GSAsync_makeRequest('proto_gs_api/test/b', false)
        end
        GSAsync_setLuaHandlerName('chain')
        GSAsync_makeRequest('proto_gs_api/test/a', false)
    )"));
    ASSERT_TRUE(pumpCalls(1));
    EXPECT_EQ(GSAsync::getNumPending(), 1u);
    EXPECT_NE(eval("second"), "0000000000000000");

    // Without a receiver a finished request leaves silently.
    ASSERT_TRUE(run("GSAsync_setLuaHandlerName(nil) GSAsync_cancelRequest(second)"));
    EXPECT_EQ(GSAsync::getNumPending(), 0u);
    EXPECT_EQ(eval("#calls"), "1");

    // A receiver's error is logged and its entry still leaves.
    test::LogCapture cap;
    ASSERT_TRUE(run("function broken() error('receiver broke') end GSAsync_setLuaHandlerName('broken')"));
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/a', false)"));
    ASSERT_TRUE(pump([&] { return GSAsync::getNumPending() == 0; }));
    EXPECT_TRUE(cap.contains("receiver broke"));

    cap.clear();
    ASSERT_TRUE(run("GSAsync_setLuaHandlerName(string.rep('n', 40))"));
    EXPECT_TRUE(cap.asserted("!*p"));
}

TEST_F(GSAsyncTest, ItsOwnQueueTriesARequestTwice) {
    const GSQueue* queue = GSAsync::getQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->capacity, 32u);
    EXPECT_EQ(queue->timeout, 7);
    EXPECT_EQ(queue->maxAttempts, 2);

    // A dropped connection is tried once more; a second drop ends the request.
    server->setAnswer("proto_gs_api/test/drop", {});
    server->pushBehaviour("proto_gs_api/test/drop", test::Behaviour::Drop);
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/drop', false)"));
    ASSERT_TRUE(pumpCalls(1));
    EXPECT_EQ(eval("calls[1].status"), "0") << "answered on the second attempt";
    server->pushBehaviour("proto_gs_api/test/drop", test::Behaviour::Drop);
    server->pushBehaviour("proto_gs_api/test/drop", test::Behaviour::Drop);
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/drop', false)"));
    ASSERT_TRUE(pumpCalls(2));
    EXPECT_NE(eval("calls[2].status"), "0");
    EXPECT_EQ(events(EVENT_GS_REQUEST_RETRIED).size(), 2u);
    EXPECT_EQ(server->count("proto_gs_api/test/drop"), 4);
}

TEST_F(GSAsyncTest, ShutdownForgetsWhatIsPending) {
    server->pushBehaviour("proto_gs_api/test/slow", test::Behaviour::Stall);
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/slow', false)"));
    EXPECT_EQ(GSAsync::getNumPending(), 1u);
    GSAsync::shutdown();
    EXPECT_EQ(GSAsync::getNumPending(), 0u);
    EXPECT_EQ(GSAsync::getQueue(), nullptr);
    EXPECT_EQ(eval("GSAsync_makeRequest('proto_gs_api/test/slow', false)"), "0000000000000000")
        << "no queue after the shutdown";
    EXPECT_EQ(eval("#calls"), "0");
}

TEST_F(GSAsyncTest, AnswersOfOtherRequestersAreIgnored) {
    server->setAnswer("proto_gs_api/test/other", {});
    GSRequest* other = make("proto_gs_api/test/other");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(pumpUntilFinished(other));
    EXPECT_EQ(eval("#calls"), "0");
}

TEST_F(GSAsyncTest, FullAddressesOnlyOverTlsAndTheGameQueue) {
    server->setAnswer("proto_gs_api/test/full", {});
    test::LogCapture cap;
    EXPECT_EQ(eval("GSAsync_makeRequest('http://127.0.0.1/proto_gs_api/test/full', false)"), "0000000000000000");
    EXPECT_TRUE(cap.contains("a full address must start with https://"));
    EXPECT_EQ(eval("GSAsync_makeRequest(nil, false)"), "0000000000000000");
    ASSERT_TRUE(run("GSAsync_makeRequest('" + server->baseUrl() + "proto_gs_api/test/full', false)"));
    ASSERT_TRUE(pumpCalls(1));
    EXPECT_EQ(eval("calls[1].status"), "0");

    // The game queue is the profile module's; without it the request client refuses.
    EXPECT_EQ(eval("GSAsync_makeRequest('proto_gs_api/test/full', true)"), "0000000000000000");
    GSQueue* gameQueue = GSProtocol::createQueue(32, 45, 4);
    gameAPI::protocol::setGameAPIQueue(gameQueue);
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/full', true)"));
    ASSERT_TRUE(pumpCalls(2));
    EXPECT_EQ(events(EVENT_GS_REQUEST_FINISHED).back().queue, gameQueue);
    gameAPI::protocol::setGameAPIQueue(nullptr);
    GSProtocol::removeQueue(gameQueue);
    EXPECT_EQ(events(EVENT_GS_REQUEST_FINISHED).front().queue, GSAsync::getQueue());
}

TEST_F(GSAsyncTest, TheServerClockAndDebugFlag) {
    test::Answer a;
    a.serverTime = 40;
    a.debug = true;
    server->setAnswer("proto_gs_api/test/time", a);
    ASSERT_TRUE(run("GSAsync_makeRequest('proto_gs_api/test/time', false)"));
    ASSERT_TRUE(pumpCalls(1));
    EXPECT_EQ(eval("GSProtocol_isDebug()"), "true");
    // The server clock only moves on: the difference lies between two readings around it.
    ASSERT_TRUE(run(R"(
        t0 = getServerTimeCurrent()
        d = GSProtocol_getTimeDifferenceWithServerTime('100')
        t1 = getServerTimeCurrent()
    )"));
    EXPECT_EQ(eval("t0 >= 40 and 100 - d >= t0 and 100 - d <= t1"), "true");
    test::LogCapture cap;
    EXPECT_EQ(eval("GSProtocol_getTimeDifferenceWithServerTime(nil)"), "0");
    EXPECT_TRUE(cap.asserted("timestamp != nullptr"));
}

TEST_F(GSAsyncTest, TheLookupFollowsAnEntryMovedByARemoval) {
    EXPECT_EQ(GSAsync::findRequest(0x1234), -1) << "empty list";
    for (int i = 0; i < 3; ++i) server->pushBehaviour("proto_gs_api/test/slow", test::Behaviour::Stall);
    ASSERT_TRUE(run("hs = {} for i = 1, 3 do hs[i] = GSAsync_makeRequest('proto_gs_api/test/slow', false) end"));
    const auto handle = [&](int i) { return std::stoull(eval("hs[" + std::to_string(i) + "]"), nullptr, 16); };
    const uint64_t first = handle(1), second = handle(2), third = handle(3);
    EXPECT_EQ(GSAsync::findRequest(first), 0);
    EXPECT_EQ(GSAsync::findRequest(second), 1);
    EXPECT_EQ(GSAsync::findRequest(third), 2);

    ASSERT_TRUE(run("GSAsync_cancelRequest(hs[1])"));
    EXPECT_EQ(GSAsync::findRequest(first), -1);
    EXPECT_EQ(GSAsync::findRequest(third), 0) << "the last entry took the removed one's place";
    EXPECT_EQ(GSAsync::findRequest(second), 1);
    // The whole handle is compared, not its low half.
    EXPECT_EQ(GSAsync::findRequest(third | (uint64_t{1} << 63)), -1);
    ASSERT_TRUE(run("GSAsync_cancelRequest(hs[2]) GSAsync_cancelRequest(hs[3])"));
}

}  // namespace

