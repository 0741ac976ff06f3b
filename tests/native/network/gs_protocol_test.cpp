#include <gtest/gtest.h>

#include <ostream>

#include "core/Vary.h"
#include "core/event.h"
#include "core/plist/plist.h"
#include "network/network_settings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::Answer;
using test::Behaviour;
using test::NetworkTest;

constexpr const char* kPing = "proto_gs_api/test/ping";

TEST_F(NetworkTest, SignedRequestIsAnsweredWithBinaryBodyIntact) {
    ASSERT_TRUE(startClient());
    std::string body("\x00\x01\x02zero\x00bytes", 12);
    Answer answer;
    answer.body = body;
    answer.serverTime = 1700000000;
    answer.debug = true;
    server->setAnswer(kPing, answer);

    gs_protocol::KeyValues params;
    const char binary[] = {'a', 0, 'b', 0};
    gs_protocol::add(params, "blob", 4, binary, 4);
    gs_protocol::add(params, "name", "value");
    gs_protocol::addInt32(params, "n", 0x01020304);
    gs_protocol::addFlag(params, "off", false);
    gs_protocol::addFlag(params, "on", true);
    gs_protocol::addBool(params, "no", false);
    gs_protocol::addBool(params, "yes", true);
    GSRequest* request = make(kPing, params);
    ASSERT_NE(request, GS_HANDLE_INVALID);
    ASSERT_TRUE(pumpUntilFinished(request));

    const test::FinishedEvent* e = finishedOf(request);
    EXPECT_EQ(e->status, sCompleted);
    EXPECT_EQ(e->data, body);
    EXPECT_EQ(e->url, server->baseUrl() + kPing);
    EXPECT_EQ(e->attempt, 1);
    EXPECT_TRUE(e->timingsValid);
    EXPECT_TRUE(GSProtocol::isDebug());
    EXPECT_GE(GSProtocol::getServerTime(), 1700000000);

    auto received = server->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].valid) << received[0].problem;
    EXPECT_EQ(received[0].accountId, "device-0001");
    EXPECT_EQ(received[0].accountKind, 1);
    using KV = std::pair<std::string, std::string>;
    std::vector<KV> expected = {{"blob", std::string(binary, 4)},
                                {"name", "value"},
                                {"n", std::string("\x04\x03\x02\x01", 4)},
                                {"on", std::string("\x01", 1)},
                                {"no", std::string(1, '\0')},
                                {"yes", std::string("\x01", 1)}};
    EXPECT_EQ(received[0].params, expected);

    // Event 81 follows the request's event 80.
    auto all = events();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].id, EVENT_GS_REQUEST_FINISHED);
    EXPECT_EQ(all.back().id, EVENT_GS_QUEUE_EMPTY);
}

TEST_F(NetworkTest, TlsPeerIsVerifiedAgainstTheConfiguredCa) {
    network_settings::Settings s = network_settings::get();
    s.caFile = server->otherCaFile().c_str();
    network_settings::set(s);
    ASSERT_TRUE(startClient());
    GSRequest* request = make(kPing);
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(finishedOf(request)->status, sConnectionError);
    EXPECT_EQ(finishedOf(request)->errorCode, -101);
    EXPECT_EQ(server->count(kPing), 0);
}

TEST_F(NetworkTest, RequestsAreRefusedUntilTheAccountIsKnown) {
    ASSERT_TRUE(startClient(false));
    test::LogCapture cap;
    EXPECT_EQ(make(kPing), GS_HANDLE_INVALID);
    EXPECT_TRUE(cap.contains("Couldn't fill GS request info"));
    accountId = "acc-123456";
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    GSRequest* request = make(kPing);
    ASSERT_TRUE(pumpUntilFinished(request));
    auto received = server->received();
    ASSERT_FALSE(received.empty());
    EXPECT_TRUE(received.back().valid) << received.back().problem;
    EXPECT_EQ(received.back().accountId, "acc-123456");
    EXPECT_EQ(received.back().accountKind, 2);
}

struct AnswerCase {
    const char* name;
    Behaviour behaviour;
    Answer answer;
    int status;
    int errorCode;
    const char* errorMessage;
    bool rawBytesKept;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerTest : public NetworkTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, StatusCodeAndMessage) {
    const AnswerCase& c = GetParam();
    ASSERT_TRUE(startClient());
    server->setAnswer(kPing, c.answer);
    server->pushBehaviour(kPing, c.behaviour);
    GSQueue* queue = GSProtocol::createQueue(4, 15, 3);  // attempts left: only network failures retry
    GSRequest* request = make(kPing, {}, queue);
    ASSERT_TRUE(pumpUntilFinished(request));
    const test::FinishedEvent* e = finishedOf(request);
    EXPECT_EQ(e->status, c.status);
    EXPECT_EQ(e->errorCode, c.errorCode);
    EXPECT_EQ(e->errorMessage, c.errorMessage);
    EXPECT_EQ(e->hasData, c.rawBytesKept);
    EXPECT_EQ(server->count(kPing), 1);
    EXPECT_TRUE(events(EVENT_GS_REQUEST_RETRIED).empty());
}

Answer failedWith(int code, const char* title, const char* message) {
    Answer a;
    a.success = false;
    a.errorCode = code;
    a.errorTitle = title;
    a.errorMessage = message;
    a.errorTrace = "trace line";
    return a;
}

Answer http500(bool success) {
    Answer a;
    a.httpStatus = 500;
    a.success = success;
    return a;
}

Answer failedWithoutRecord() {
    Answer a;
    a.success = false;
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(AnswerCase{"truncated", Behaviour::Truncated, {}, sFailed, -100, "Invalid response", true},
                      AnswerCase{"garbage", Behaviour::Garbage, {}, sFailed, -100, "Invalid response", true},
                      AnswerCase{"http404", Behaviour::Status404, {}, sFailed, -100, "Invalid response", true},
                      AnswerCase{"http503", Behaviour::Status503, {}, sFailed, 503, "Service unavailable", false},
                      AnswerCase{"http500Success", Behaviour::Normal, http500(true), sCompleted, 0, "", false},
                      AnswerCase{"http500Failure", Behaviour::Normal, http500(false), sFailed, -1, "Unknown error", false},
                      AnswerCase{"serverError", Behaviour::Normal, failedWith(42, "Oops", "went wrong"), sFailed, 42,
                                 "went wrong", false},
                      AnswerCase{"failedNoRecord", Behaviour::Normal, failedWithoutRecord(), sFailed, -1,
                                 "Unknown error", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST(GsAnswerBody, PropertyListDetection) {
    struct Case {
        std::string body;
        bool plist;
    };
    const Case cases[] = {
        {"REV3_PBH", false},                         // exactly 8 bytes
        {"REV3_PBH\x01", true},
        {"<?xml?><plist>", true},
        {"12345678<plist", false},                   // ends with the tag
        {"12345678<plistX", true},                   // one byte after it
        {"just some text body", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GSProtocol::isPlistBody(c.body.data(), static_cast<uint32_t>(c.body.size())), c.plist) << c.body;
    EXPECT_FALSE(GSProtocol::isPlistBody(nullptr, 0));
}

TEST_F(NetworkTest, PropertyListBodiesArriveParsed) {
    ASSERT_TRUE(startClient());
    plist::Element* root = plist::createDict(nullptr, nullptr);
    plist::Elem(root).addString("id", "from-binary");
    uint32_t length = 0;
    char* binary = plist::save(root, true, &length);
    delete root;
    ASSERT_NE(binary, nullptr);

    struct Case {
        std::string body;
        std::string id;  // empty: no tree
    };
    const Case cases[] = {
        {std::string(binary, length), "from-binary"},
        {"<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>id</key><string>from-text</string></dict></plist>\n",
         "from-text"},
        {"<plist><dict><key>broken", ""},
    };
    free(binary);
    for (const Case& c : cases) {
        Answer answer;
        answer.body = c.body;
        server->setAnswer(kPing, answer);
        GSRequest* request = make(kPing);
        ASSERT_TRUE(pumpUntilFinished(request));
        const test::FinishedEvent* e = finishedOf(request);
        EXPECT_EQ(e->status, sCompleted);
        EXPECT_EQ(e->hasInfo, !c.id.empty());
        EXPECT_EQ(e->infoId, c.id);
    }
}

TEST_F(NetworkTest, DroppedConnectionIsRetriedThenAnswered) {
    ASSERT_TRUE(startClient());
    server->pushBehaviour(kPing, Behaviour::Drop);
    GSQueue* queue = GSProtocol::createQueue(4, 15, 2);
    GSRequest* request = make(kPing, {}, queue);
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(finishedOf(request)->status, sCompleted);
    EXPECT_EQ(server->count(kPing), 2);
    ASSERT_EQ(events(EVENT_GS_REQUEST_RETRIED).size(), 1u);
    EXPECT_EQ(events(EVENT_GS_REQUEST_RETRIED)[0].status, sNotFinished);
    EXPECT_EQ(events(EVENT_GS_REQUEST_RETRIED)[0].attempt, 1);
    ASSERT_EQ(events(EVENT_GS_REQUEST_NOTICE).size(), 1u);
    EXPECT_EQ(events(EVENT_GS_REQUEST_NOTICE)[0].url, server->baseUrl() + kPing);
    // Event 81 only once the request has really ended.
    ASSERT_EQ(events(EVENT_GS_QUEUE_EMPTY).size(), 1u);
}

TEST_F(NetworkTest, AlwaysFailingRequestIsSentMaxAttemptsTimes) {
    ASSERT_TRUE(startClient());
    for (int i = 0; i < 4; ++i) server->pushBehaviour(kPing, Behaviour::Drop);
    GSQueue* queue = GSProtocol::createQueue(4, 15, 4);
    GSRequest* request = make(kPing, {}, queue);
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(server->count(kPing), 4);
    EXPECT_EQ(finishedOf(request)->status, sConnectionError);
    EXPECT_EQ(events(EVENT_GS_REQUEST_FINISHED).size(), 1u);
    auto retries = events(EVENT_GS_REQUEST_RETRIED);
    ASSERT_EQ(retries.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(retries[i].attempt, i + 1);
    EXPECT_EQ(events(EVENT_GS_REQUEST_NOTICE).size(), 3u);
}

TEST_F(NetworkTest, NetworkFailureWithoutAttemptsLeftEndsAtOnce) {
    ASSERT_TRUE(startClient());
    server->pushBehaviour(kPing, Behaviour::Drop);
    GSRequest* request = make(kPing);  // default queue: one attempt
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(finishedOf(request)->status, sConnectionError);
    EXPECT_EQ(finishedOf(request)->errorCode, -101);
    EXPECT_EQ(finishedOf(request)->errorMessage, "Connection error");
    EXPECT_TRUE(events(EVENT_GS_REQUEST_RETRIED).empty());
}

TEST_F(NetworkTest, StalledAnswerTimesOut) {
    ASSERT_TRUE(startClient());
    server->pushBehaviour(kPing, Behaviour::Stall);
    GSQueue* queue = GSProtocol::createQueue(1, 1, 1);
    GSRequest* request = make(kPing, {}, queue);
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(finishedOf(request)->status, sConnectionTimeout);
    EXPECT_EQ(finishedOf(request)->errorCode, -101);
    EXPECT_EQ(finishedOf(request)->errorMessage, "Operation timeout");
    EXPECT_EQ(finishedOf(request)->networkCode, 28);
}

TEST_F(NetworkTest, CancellingWaitingAndRunningRequests) {
    ASSERT_TRUE(startClient());
    // Waiting: never reaches the server.
    GSRequest* waiting = make(kPing);
    ASSERT_TRUE(GSProtocol::cancelRequest(waiting));
    const test::FinishedEvent* e = finishedOf(waiting);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->status, sCancelled);
    EXPECT_EQ(e->networkCode, -1);

    // Running: announced at once, never reported again; its worker cleans up later.
    server->pushBehaviour(kPing, Behaviour::Stall);
    GSRequest* running = make(kPing);
    ASSERT_TRUE(pump([&] { return server->count(kPing) == 1; }));
    size_t before = recorded().size();
    ASSERT_TRUE(GSProtocol::cancelRequest(running));
    ASSERT_EQ(recorded().size(), before + 1);
    EXPECT_EQ(recorded().back().status, sCancelled);
    server->releaseStalls();
    pumpWorkersIdle();
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
    std::erase_if(recorded(), [](const test::FinishedEvent& ev) { return ev.id == EVENT_GS_QUEUE_EMPTY; });
    EXPECT_EQ(recorded().size(), before + 1);

    test::LogCapture cap;
    EXPECT_FALSE(GSProtocol::cancelRequest(running));
    EXPECT_FALSE(GSProtocol::cancelRequest(GS_HANDLE_INVALID));
    EXPECT_EQ(cap.count("Couldn't cancel GS request because it not exists!"), 2);
}

TEST_F(NetworkTest, CancelRacingTheTransfersEndLeaksNothing) {
    ASSERT_TRUE(startClient());
    // The server answers at once, so each cancel lands around the worker's end: before,
    // during or after it. Every request is announced exactly once and nothing is left.
    for (int i = 0; i < 100; ++i) {
        GSRequest* request = make(kPing);
        ASSERT_TRUE(pump([&] { return server->count(kPing) == i + 1; }));
        if (!finishedOf(request)) EXPECT_TRUE(GSProtocol::cancelRequest(request));
        int announced = 0;
        for (const test::FinishedEvent& e : recorded()) announced += e.id == EVENT_GS_REQUEST_FINISHED && e.request == request;
        EXPECT_EQ(announced, 1);
        recorded().clear();
    }
    pumpWorkersIdle();
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
}

// A listener of event 80 cancels the request it is told about, once it finished normally
// and once while it is retried: the request is freed once (the sanitizer checks that), the
// cancel is announced, and nothing is retried or reported after it.
TEST_F(NetworkTest, ListenerCancellingTheAnnouncedRequestFreesItOnce) {
    ASSERT_TRUE(startClient());
    struct Canceller : event::Listener {
        int cancels = 0;
        void onEvent(uint8_t, void* data) override {
            const auto* info = static_cast<const GSResponseInfo*>(data);
            if (info->status == sCancelled || !GSProtocol::cancelRequest(info->request)) return;
            ++cancels;
        }
    } canceller;
    for (const uint8_t id : {uint8_t(EVENT_GS_REQUEST_FINISHED), uint8_t(EVENT_GS_REQUEST_RETRIED)}) {
        SCOPED_TRACE(int(id));
        recorded().clear();
        canceller.cancels = 0;
        if (id == EVENT_GS_REQUEST_RETRIED) server->pushBehaviour(kPing, Behaviour::Drop);
        EventManager::instance()->registerListener(id, &canceller);
        GSQueue* queue = GSProtocol::createQueue(4, 15, 3);
        GSRequest* request = make(kPing, {}, queue);
        ASSERT_TRUE(pump([&] { return canceller.cancels == 1; }));
        EventManager::instance()->unregisterListener(id, &canceller);
        pumpWorkersIdle();
        EXPECT_EQ(queue->numRequests, 0u);
        EXPECT_EQ(server->count(kPing), 1);
        int cancelled = 0;
        for (const test::FinishedEvent& e : events(EVENT_GS_REQUEST_FINISHED))
            cancelled += e.request == request && e.status == sCancelled;
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(canceller.cancels, 1);
        GSProtocol::removeQueue(queue);
        server->reset();
    }
}

TEST_F(NetworkTest, QueueLimitsAreEnforced) {
    ASSERT_TRUE(startClient());
    test::LogCapture cap;
    EXPECT_EQ(GSProtocol::createQueue(0, 15, 1), GS_QUEUE_INVALID);
    EXPECT_EQ(GSProtocol::createQueue(33, 15, 1), GS_QUEUE_INVALID);
    EXPECT_EQ(GSProtocol::createQueue(1, 0, 1), GS_QUEUE_INVALID);
    EXPECT_EQ(cap.count("Couldn't create GS queue because params are invalid"), 3);
    std::vector<GSQueue*> queues;
    while (GSQueue* q = GSProtocol::createQueue(1, 15, 1)) queues.push_back(q);
    EXPECT_EQ(queues.size(), 15u);  // the default queue is the 16th
    EXPECT_TRUE(cap.contains("Couldn't create GS queue because limit is reached (16)!"));

    GSQueue* full = queues[0];
    ASSERT_NE(make("proto_gs_api/a", {}, full), GS_HANDLE_INVALID);
    cap.clear();
    EXPECT_EQ(make("proto_gs_api/b", {}, full), GS_HANDLE_INVALID);
    EXPECT_TRUE(cap.contains("requests limit in queue was reached (1)"));
    EXPECT_TRUE(cap.contains("request 0: " + server->baseUrl() + "proto_gs_api/a"));
}

TEST_F(NetworkTest, SequentialQueueSendsOneAfterAnother) {
    ASSERT_TRUE(startClient());
    server->pushBehaviour("proto_gs_api/first", Behaviour::Drop);
    GSQueue* queue = GSProtocol::createQueue(4, 15, 2);
    GSRequest* first = make("proto_gs_api/first", {}, queue);
    GSRequest* second = make("proto_gs_api/second", {}, queue);
    // While the first waits for its retry, the second still waits behind it.
    ASSERT_TRUE(pump([&] { return !events(EVENT_GS_REQUEST_RETRIED).empty(); }));
    EXPECT_EQ(server->count("proto_gs_api/second"), 0);
    ASSERT_TRUE(pumpUntilFinished(second));
    auto received = server->received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].path, "proto_gs_api/first");
    EXPECT_EQ(received[1].path, "proto_gs_api/first");
    EXPECT_EQ(received[2].path, "proto_gs_api/second");
    auto finished = events(EVENT_GS_REQUEST_FINISHED);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].request, first);
}

TEST_F(NetworkTest, CancelAndRemoveQueues) {
    ASSERT_TRUE(startClient());
    GSQueue* queue = GSProtocol::createQueue(4, 15, 1);
    EXPECT_TRUE(GSProtocol::cancelQueue(queue));
    EXPECT_TRUE(recorded().empty());

    GSRequest* r[3] = {make("proto_gs_api/a", {}, queue), make("proto_gs_api/b", {}, queue),
                       make("proto_gs_api/c", {}, queue)};
    EXPECT_TRUE(GSProtocol::cancelQueue(queue));
    ASSERT_EQ(recorded().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recorded()[i].request, r[i]);
        EXPECT_EQ(recorded()[i].status, sCancelled);
    }

    recorded().clear();
    make("proto_gs_api/a", {}, queue);
    EXPECT_TRUE(GSProtocol::removeQueue(queue));
    pump([] { return true; });
    gDefaultManager->update(0.01f);
    EXPECT_FALSE(GSProtocol::hasQueue(queue));
    EXPECT_TRUE(recorded().empty());
    test::LogCapture cap;
    EXPECT_EQ(GSProtocol::makeRequestImpl("proto_gs_api/a", {}, queue), GS_HANDLE_INVALID);
    EXPECT_TRUE(cap.contains("Couldn't make GS request, because queue does not exists!"));
    EXPECT_FALSE(GSProtocol::removeQueue(queue));
    EXPECT_FALSE(GSProtocol::cancelQueue(queue));
}

}  // namespace
