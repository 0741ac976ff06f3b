// The user-action queue against a server that breaks its answers on a kept-alive
// connection: whatever the fault, the server applies every action once, in order, and
// sees exactly the sends that the request client counted as its attempts.
#include <gtest/gtest.h>

#include <ctime>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/task.h"
#include "gs_protocol.pb.h"
#include "network/network_settings.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"

namespace {

namespace protocol = gameAPI::protocol;
using Fault = test::FaultServer::Fault;
using gameAPI::StarBaseModes;

constexpr const char* kFaultUrl = "proto_gs_api/star_base/owner/apply_actions";

// The game server behind the faults: it applies each action number once.
class AppliedActions {
public:
    test::FaultServer::Reply answer(const test::FaultServer::Request& request) {
        gs_protocol::Request envelope;
        const std::string path = request.path.substr(1);
        if (envelope.ParseFromString(request.body) && test::ActionLedger::isActionsPath(path)) {
            test::ActionLedger::Params params;
            for (const gs_protocol::KeyValue& kv : envelope.params()) params.emplace_back(kv.key(), kv.value());
            bool repeated = false;
            const std::string account = envelope.client_info().account().id();
            std::lock_guard<std::mutex> lock(mMutex);
            for (const auto& [key, value] : mLedger.apply(account, path, params, repeated)) {
                action_test::Record r;
                if (key == "action" && r.ParseFromString(value)) mApplied.push_back(r);
            }
        }
        gs_protocol::Response response;
        response.set_text_1("ok");
        response.set_server_time(static_cast<int32_t>(time(nullptr)));
        response.set_success(true);
        return {.body = response.SerializeAsString()};
    }
    std::vector<action_test::Record> applied() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mApplied;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mLedger.clear();
        mApplied.clear();
    }

private:
    mutable std::mutex mMutex;
    test::ActionLedger mLedger;
    std::vector<action_test::Record> mApplied;
};

struct FaultCase {
    const char* name;
    Fault fault;
    int count;
    int status;     // the faulted batch's end
    int errorCode;  // 0: no server-error event
    int sends;      // of the faulted batch
    int32_t timeout = 10;  // the queue's, in seconds: a stalled answer waits for it
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kCases[] = {
    {"DroppedOnce", Fault::Drop, 1, sCompleted, 0, 2},
    {"DroppedThreeTimes", Fault::Drop, 3, sCompleted, 0, 4},
    {"DroppedFourTimes", Fault::Drop, 4, sConnectionError, -101, 4},
    {"ResetOnce", Fault::Reset, 1, sCompleted, 0, 2},
    {"ResetThreeTimes", Fault::Reset, 3, sCompleted, 0, 4},
    {"ResetFourTimes", Fault::Reset, 4, sConnectionError, -101, 4},
    {"AnswerCutInHalf", Fault::HalfAnswer, 1, sCompleted, 0, 2},
    {"TimedOut", Fault::Stall, 1, sCompleted, 0, 2, 2},
    {"TwoAnswersOnOneConnection", Fault::TwoAnswers, 1, sCompleted, 0, 1},
    {"Status500", Fault::Status500, 1, sFailed, -100, 1},
    {"Status503", Fault::Status503, 1, sFailed, 503, 1},
};

class ActionFaultTest : public test::NetworkTest, public ::testing::WithParamInterface<FaultCase> {
public:
    static void SetUpTestSuite() {
        NetworkTest::SetUpTestSuite();
        sApplied = new AppliedActions();
        sFaults = new test::FaultServer([](const test::FaultServer::Request& r) { return sApplied->answer(r); });
    }
    static void TearDownTestSuite() {
        delete sFaults;
        delete sApplied;
        NetworkTest::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sFaults->ok()) << "the fault server did not start";
        sApplied->clear();
        network_settings::Settings s = network_settings::get();
        s.serverUrl = sFaults->baseUrl().c_str();
        s.caFile = sFaults->caFile().c_str();
        network_settings::set(s);
        ASSERT_TRUE(startClient());
        action_test::start();
        protocol::setGameAPIQueue(GSProtocol::createQueue(32, GetParam().timeout, 4));
        EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &countAttempts);
        sAttempts = 0;
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &countAttempts);
        action_test::stop();
        NetworkTest::TearDown();
    }

    // The sends of the batches that ended, as the request client counted them.
    static void countAttempts(uint8_t, void* data) {
        const GSResponseInfo* info = static_cast<const GSResponseInfo*>(data);
        if (info->request && info->queue == protocol::getGameAPIQueue()) sAttempts += info->request->attempts;
    }

    // Sends the actions as one batch and waits for its end.
    void sendBatch(std::initializer_list<const char*> names) {
        for (const char* name : names) protocol::addAction(name);
        protocol::sendActions(true);
        ASSERT_TRUE(test::pumpUntil([] { return protocol::getNumBatchesInFlight() == 0; },
                                    {.frame = [] {
                                         task::update();
                                         GSProtocol::startRequest(0.1f);
                                     }}));
    }

    static AppliedActions* sApplied;
    static test::FaultServer* sFaults;
    static int sAttempts;
};

AppliedActions* ActionFaultTest::sApplied = nullptr;
test::FaultServer* ActionFaultTest::sFaults = nullptr;
int ActionFaultTest::sAttempts = 0;

TEST_P(ActionFaultTest, EveryActionIsAppliedOnceAndEverySendWasCounted) {
    const FaultCase& c = GetParam();
    const uint32_t first = 17;
    protocol::init(StarBaseModes::modeOwn, false, kFaultUrl, 1000, first);
    const int seenBefore = sFaults->requestsSeen();

    // A first batch leaves the connection open for the next one.
    sendBatch({"warm"});
    ASSERT_EQ(sAttempts, 1);
    sFaults->pushFaults(c.fault, c.count);
    sendBatch({"a", "b", "c"});
    EXPECT_EQ(sFaults->faultsLeft(), 0);
    EXPECT_EQ(sAttempts, 1 + c.sends);
    const std::vector<action_test::ServerError>& errors = action_test::serverErrors();
    if (c.errorCode == 0) {
        EXPECT_TRUE(errors.empty());
    } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].status, c.status);
        EXPECT_EQ(errors[0].errorCode, c.errorCode);
    }
    // The faults have stopped.
    sendBatch({"d", "e"});
    // A second answer left on a kept-alive connection can end the next batch before the
    // server has read that batch: wait until it has seen every counted send.
    EXPECT_TRUE(test::pumpUntil([&] { return sFaults->requestsSeen() - seenBefore >= sAttempts; },
                                {.frame = test::noFrame}));

    EXPECT_EQ(sAttempts, 2 + c.sends);
    EXPECT_EQ(sFaults->requestsSeen() - seenBefore, sAttempts);
    const std::vector<action_test::Record> applied = sApplied->applied();
    const std::vector<std::string> names = {"warm", "a", "b", "c", "d", "e"};
    ASSERT_EQ(applied.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(applied[i].name(), names[i]);
        EXPECT_EQ(applied[i].action_index(), first + i) << names[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ActionFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
