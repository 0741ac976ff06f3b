// A request's own completion against the stand-in server: called once, after event 80
// and with its record, for answers, failures and cancels; never for requests dropped
// with their queue or at shutdown.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/plist/plist.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::Answer;
using test::Behaviour;
using test::NetworkTest;

constexpr const char* kCompletionPing = "proto_gs_api/test/ping";

// What one completion call saw, copied while the record was valid.
struct Call {
    GSRequest* request = nullptr;
    int status = -1;
    std::string data;
    std::string infoId;
    int errorCode = 0;
    std::string errorMessage;
    int announcedBefore = 0;  // event 80 records of the request when the completion ran
};

class CompletionTest : public NetworkTest {
protected:
    // A completion that records its calls; `alive` tells whether the request still holds it.
    GSCompletion recorder(std::vector<Call>& calls, std::shared_ptr<int>* alive = nullptr) {
        auto token = std::make_shared<int>(0);
        if (alive) *alive = token;
        return [&calls, token](const GSResponseInfo& info) {
            Call c;
            c.request = info.request;
            c.status = info.status;
            if (info.data) c.data.assign(reinterpret_cast<const char*>(info.data), info.dataSize);
            c.infoId = plist::Elem(info.info).get("id").getString("");
            c.errorCode = info.errorCode;
            c.errorMessage = info.errorMessage;
            for (const test::FinishedEvent& e : recorded())
                c.announcedBefore += e.id == EVENT_GS_REQUEST_FINISHED && e.request == info.request;
            calls.push_back(c);
        };
    }
    // A few more frames, in which nothing may call a completion again.
    void settle() {
        int frames = 0;
        pump([&] { return ++frames == 20; });
    }
};

struct OutcomeCase {
    const char* name;
    Behaviour behaviour;
    Answer answer;
    int status;
    int errorCode;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class CompletionOutcomeTest : public CompletionTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(CompletionOutcomeTest, CalledOnceAfterEventEightyWithItsRecord) {
    const OutcomeCase& c = GetParam();
    ASSERT_TRUE(startClient());
    server->setAnswer(kCompletionPing, c.answer);
    server->pushBehaviour(kCompletionPing, c.behaviour);
    std::vector<Call> calls;
    GSRequest* request = make(kCompletionPing, {}, nullptr, recorder(calls));  // default queue: one attempt
    ASSERT_NE(request, GS_HANDLE_INVALID);
    ASSERT_TRUE(pumpUntilFinished(request));
    settle();

    ASSERT_EQ(calls.size(), 1u);
    const test::FinishedEvent* e = finishedOf(request);
    EXPECT_EQ(calls[0].request, request);
    EXPECT_EQ(calls[0].announcedBefore, 1);
    EXPECT_EQ(calls[0].status, c.status);
    EXPECT_EQ(calls[0].status, e->status);
    EXPECT_EQ(calls[0].errorCode, c.errorCode);
    EXPECT_EQ(calls[0].errorMessage, e->errorMessage);
    EXPECT_EQ(calls[0].data, e->data);
    EXPECT_EQ(calls[0].infoId, e->infoId);
}

Answer plistBody() {
    Answer a;
    a.body = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>id</key><string>mine</string></dict></plist>\n";
    return a;
}

Answer serverError() {
    Answer a;
    a.success = false;
    a.errorCode = 42;
    a.errorTitle = "Oops";
    a.errorMessage = "went wrong";
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CompletionOutcomeTest,
    ::testing::Values(OutcomeCase{"completedWithBody", Behaviour::Normal, plistBody(), sCompleted, 0},
                      OutcomeCase{"serverError", Behaviour::Normal, serverError(), sFailed, 42},
                      OutcomeCase{"unreadableAnswer", Behaviour::Garbage, {}, sFailed, -100},
                      OutcomeCase{"connectionDropped", Behaviour::Drop, {}, sConnectionError, -101}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

TEST_F(CompletionTest, RetriedRequestCompletesOnceAfterItsLastAttempt) {
    ASSERT_TRUE(startClient());
    server->pushBehaviour(kCompletionPing, Behaviour::Drop);
    GSQueue* queue = GSProtocol::createQueue(4, 15, 2);
    std::vector<Call> calls;
    GSRequest* request = make(kCompletionPing, {}, queue, recorder(calls));
    ASSERT_TRUE(pump([&] { return !events(EVENT_GS_REQUEST_RETRIED).empty(); }));
    EXPECT_TRUE(calls.empty()) << "a retry is no end";
    ASSERT_TRUE(pumpUntilFinished(request));
    settle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].status, sCompleted);
    EXPECT_EQ(server->count(kCompletionPing), 2);
}

TEST_F(CompletionTest, CancelledRequestsCompleteAtOnceEachWithItsOwn) {
    ASSERT_TRUE(startClient());
    std::vector<Call> waiting;
    GSRequest* request = make(kCompletionPing, {}, nullptr, recorder(waiting));
    ASSERT_TRUE(GSProtocol::cancelRequest(request));
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].status, sCancelled);
    EXPECT_EQ(waiting[0].announcedBefore, 1);

    // A running request, cancelled while the server holds its answer back.
    server->pushBehaviour(kCompletionPing, Behaviour::Stall);
    std::vector<Call> running;
    request = make(kCompletionPing, {}, nullptr, recorder(running));
    ASSERT_TRUE(pump([&] { return server->count(kCompletionPing) == 1; }));
    ASSERT_TRUE(GSProtocol::cancelRequest(request));
    server->releaseStalls();
    pumpWorkersIdle();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].status, sCancelled);

    GSQueue* queue = GSProtocol::createQueue(4, 15, 1);
    std::vector<Call> a, b;
    GSRequest* ra = make("proto_gs_api/a", {}, queue, recorder(a));
    GSRequest* rb = make("proto_gs_api/b", {}, queue, recorder(b));
    ASSERT_TRUE(GSProtocol::cancelQueue(queue));
    settle();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].request, ra);
    EXPECT_EQ(b[0].request, rb);
    EXPECT_EQ(b[0].status, sCancelled);
}

// A listener of event 80 that cancels the request being announced must not make its
// completion run twice.
std::vector<GSRequest*> gCancelOnAnnouncement;
void cancelOnAnnouncement(uint8_t, void* data) {
    GSRequest* request = static_cast<GSResponseInfo*>(data)->request;
    if (std::erase(gCancelOnAnnouncement, request) > 0) GSProtocol::cancelRequest(request);
}

TEST_F(CompletionTest, CancelDuringTheAnnouncementStillCompletesOnce) {
    ASSERT_TRUE(startClient());
    std::vector<Call> calls;
    GSRequest* request = make(kCompletionPing, {}, nullptr, recorder(calls));
    gCancelOnAnnouncement = {request};
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, cancelOnAnnouncement);
    ASSERT_TRUE(GSProtocol::cancelRequest(request));
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, cancelOnAnnouncement);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].status, sCancelled);
}

TEST_F(CompletionTest, CompletionMayMakeTheNextRequest) {
    ASSERT_TRUE(startClient());
    std::vector<Call> second;
    GSRequest* next = GS_HANDLE_INVALID;
    GSCompletion chain = [&](const GSResponseInfo& info) {
        if (info.status == sCompleted) next = make("proto_gs_api/next", {}, nullptr, recorder(second));
    };
    GSRequest* first = make(kCompletionPing, {}, nullptr, chain);
    ASSERT_TRUE(pumpUntilFinished(first));
    ASSERT_NE(next, GS_HANDLE_INVALID);
    ASSERT_TRUE(pumpUntilFinished(next));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].status, sCompleted);
    EXPECT_EQ(server->count("proto_gs_api/next"), 1);
}

// Requests dropped without event 80 never complete, and let go of what their
// completion holds.
TEST_F(CompletionTest, RequestsDroppedWithTheirQueueOrAtShutdownNeverComplete) {
    ASSERT_TRUE(startClient());
    std::vector<Call> calls;
    std::shared_ptr<int> removedHolds;
    GSQueue* queue = GSProtocol::createQueue(4, 15, 1);
    make(kCompletionPing, {}, queue, recorder(calls, &removedHolds));
    ASSERT_TRUE(GSProtocol::removeQueue(queue));
    settle();
    EXPECT_FALSE(GSProtocol::hasQueue(queue));
    EXPECT_EQ(removedHolds.use_count(), 1);

    // One request on the wire, one waiting behind it in a sequential queue.
    server->pushBehaviour(kCompletionPing, Behaviour::Stall);
    std::shared_ptr<int> runningHolds, waitingHolds;
    GSQueue* sequential = GSProtocol::createQueue(4, 15, 1);
    make(kCompletionPing, {}, sequential, recorder(calls, &runningHolds));
    make(kCompletionPing, {}, sequential, recorder(calls, &waitingHolds));
    ASSERT_TRUE(pump([&] { return server->count(kCompletionPing) == 1; }));
    GSProtocol::shutdown();
    mClientStarted = false;
    EXPECT_EQ(runningHolds.use_count(), 1);
    EXPECT_EQ(waitingHolds.use_count(), 1);
    server->releaseStalls();
    pumpWorkersIdle();
    settle();
    EXPECT_TRUE(calls.empty());
}

TEST_F(CompletionTest, RequestThatCannotBeMadeNeverCompletes) {
    ASSERT_TRUE(startClient(false));  // no account yet: requests are refused
    std::vector<Call> calls;
    std::shared_ptr<int> holds;
    test::LogCapture cap;
    EXPECT_EQ(make(kCompletionPing, {}, nullptr, recorder(calls, &holds)), GS_HANDLE_INVALID);
    EXPECT_TRUE(cap.contains("Couldn't fill GS request info"));
    EXPECT_EQ(holds.use_count(), 1);
    settle();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
