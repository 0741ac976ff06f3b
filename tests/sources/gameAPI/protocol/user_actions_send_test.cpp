// The user-action queue against the stand-in game server: the batches on the wire,
// one in flight, forced sends, failed batches and the stop.
#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/event.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/ActionQueueFixture.h"
#include "tests/support/LogCapture.h"

namespace {

namespace protocol = gameAPI::protocol;
using action_test::decode;
using action_test::hex;
using action_test::Record;
using gameAPI::StarBaseModes;
using protocol::Param;

constexpr const char* kSendUrl = "proto_gs_api/star_base/owner/apply_actions";

class ActionSendTest : public test::ActionQueueTest {
protected:
    bool pumpUntilNoneInFlight() {
        return pumpClient([] { return protocol::getNumBatchesInFlight() == 0; });
    }
    std::vector<test::ReceivedRequest> batches(const char* path = kSendUrl) const {
        std::vector<test::ReceivedRequest> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path == path) out.push_back(r);
        }
        return out;
    }
    std::vector<std::string> namesOf(const test::ReceivedRequest& batch) const {
        std::vector<std::string> names;
        for (const Record& r : decode(batch)) names.push_back(r.name());
        return names;
    }
};

std::string hexOf(const char* text) { return hex(text); }

TEST_F(ActionSendTest, ActionsReachTheServerByteForByte) {
    protocol::init(StarBaseModes::modeOwn, true, kSendUrl, 1000, 8);
    action_test::gLocalNow += 60;
    protocol::updateOnlineStatus(1.0f);
    protocol::sendActions(true);
    ASSERT_TRUE(pumpUntilNoneInFlight());

    protocol::addUnitToProduction(1234, 0, 3);
    protocol::addUnitToProduction(1234, 0, 2);
    protocol::sendActions(true);
    ASSERT_TRUE(pumpUntilNoneInFlight());

    const std::vector<test::ReceivedRequest> sent = batches();
    ASSERT_EQ(sent.size(), 2u);
    for (const test::ReceivedRequest& r : sent) {
        EXPECT_TRUE(r.valid) << r.problem;
        ASSERT_EQ(r.params.size(), 1u);
        EXPECT_EQ(r.params[0].first, "action");
    }
    EXPECT_EQ(hex(sent[0].params[0].second), "0a0969735f6f6e6c696e651080e2cfaa062008");
    const std::string production = "0a1d" + hexOf("star_port_production_add_unit") + "1080e2cfaa06" +
                                   "1a11" "0a06" + hexOf("objUID") + "1204d2040000" "18d209" +
                                   "1a0e" "0a04" + hexOf("type") + "120401000000" "1801" +
                                   "1a0f" "0a05" + hexOf("value") + "120405000000" "1805" +
                                   "2009";
    EXPECT_EQ(hex(sent[1].params[0].second), production);
    EXPECT_TRUE(action_test::serverErrors().empty());
}

TEST_F(ActionSendTest, OneBatchInFlightUnlessForced) {
    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 0);
    protocol::addAction("a");
    protocol::updateSendTimer(1.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
    GSRequest* first = protocol::getCurrentAction();
    ASSERT_NE(first, GS_HANDLE_INVALID);

    // Due again, but the first batch has no answer yet.
    protocol::addAction("b");
    protocol::updateSendTimer(1.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
    EXPECT_EQ(protocol::getPendingBatch().values_size(), 1);
    ASSERT_TRUE(pumpUntilNoneInFlight());
    EXPECT_EQ(batches().size(), 1u);

    // The send that was due leaves at the first update after the answer.
    protocol::updateSendTimer(0.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
    EXPECT_EQ(protocol::getPendingBatch().values_size(), 0);

    // A forced send does not wait.
    protocol::addAction("c");
    protocol::sendActions(true);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 2);
    ASSERT_TRUE(pumpUntilNoneInFlight());

    const std::vector<test::ReceivedRequest> sent = batches();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(namesOf(sent[0]), std::vector<std::string>{"a"});
    EXPECT_EQ(namesOf(sent[1]), std::vector<std::string>{"b"});
    EXPECT_EQ(namesOf(sent[2]), std::vector<std::string>{"c"});
    EXPECT_EQ(protocol::getCurrentAction(), GS_HANDLE_INVALID);
}

TEST_F(ActionSendTest, ADueBatchLeavesOnTheNextTickOrAfterTheAnswerInFlight) {
    protocol::init(StarBaseModes::modeEditor, false, kSendUrl, 60000, 0);
    ASSERT_TRUE(protocol::addEditorAction(3));
    protocol::updateSendTimer(0.5f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 0);
    protocol::makeBatchDue();
    EXPECT_TRUE(protocol::isBatchDue());
    protocol::updateSendTimer(0.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
    EXPECT_FALSE(protocol::isBatchDue());

    // Due while the first is in flight: it waits for the answer.
    ASSERT_TRUE(protocol::addEditorAction(2));
    protocol::makeBatchDue();
    protocol::updateSendTimer(0.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
    ASSERT_TRUE(pumpUntilNoneInFlight());
    protocol::updateSendTimer(0.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
    ASSERT_TRUE(pumpUntilNoneInFlight());

    const std::vector<test::ReceivedRequest> sent = batches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(namesOf(sent[0]), std::vector<std::string>{"reset_positions"});
    EXPECT_EQ(namesOf(sent[1]), std::vector<std::string>{"remove_all_positions"});
}

TEST_F(ActionSendTest, NothingPendingMakesNoRequestAndStoppedQueueSendsNothing) {
    protocol::addAction("early");  // not started: it waits
    protocol::sendActions(true);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 0);

    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 77);
    protocol::addAction("later");
    protocol::sendActions(true);
    ASSERT_TRUE(pumpUntilNoneInFlight());
    protocol::sendActions(true);
    protocol::sendActions(false);
    protocol::updateSendTimer(5.0f);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 0);

    const std::vector<test::ReceivedRequest> sent = batches();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<Record> r = decode(sent[0]);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name(), "early");
    EXPECT_EQ(r[0].action_index(), 0u);
    EXPECT_EQ(r[1].name(), "later");
    EXPECT_EQ(r[1].action_index(), 77u);
}

struct FailureCase {
    const char* name;
    std::vector<test::Behaviour> behaviours;
    test::Answer answer;
    int status;
    int errorCode;
    const char* logLine;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

test::Answer refused() {
    test::Answer a;
    a.success = false;
    a.errorCode = 42;
    a.errorTitle = "Busy";
    a.errorMessage = "Try later";
    return a;
}

class ActionFailureTest : public ActionSendTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ActionFailureTest, IsReportedAsServerErrorAndNotSentAgain) {
    const FailureCase& c = GetParam();
    server->setAnswer(kSendUrl, c.answer);
    for (test::Behaviour b : c.behaviours) server->pushBehaviour(kSendUrl, b);
    test::LogCapture log;
    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 0);
    protocol::addAction("a");
    protocol::sendActions(false);
    GSRequest* batch = protocol::getCurrentAction();
    ASSERT_TRUE(pumpUntilNoneInFlight());

    ASSERT_EQ(action_test::serverErrors().size(), 1u);
    const action_test::ServerError& e = action_test::serverErrors()[0];
    EXPECT_EQ(e.request, batch);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.errorCode, c.errorCode);
    EXPECT_TRUE(log.contains("failed: " + std::string(c.logLine))) << log.text();
    EXPECT_EQ(protocol::getCurrentAction(), GS_HANDLE_INVALID);
    protocol::sendActions(true);
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 0);  // its actions are gone
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ActionFailureTest,
    ::testing::Values(FailureCase{"refused", {}, refused(), 1, 42, "Busy (Try later)!"},
                      FailureCase{"garbage", {test::Behaviour::Garbage}, {}, 1, -100, "Error (Invalid response)!"},
                      FailureCase{"connectionLost",
                                  {test::Behaviour::Drop, test::Behaviour::Drop, test::Behaviour::Drop,
                                   test::Behaviour::Drop},
                                  {},
                                  3,
                                  -101,
                                  "Error (Connection error)!"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ActionSendTest, ACancelledBatchOnlyLeavesTheFlight) {
    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 0);
    protocol::addAction("a");
    protocol::sendActions(false);
    ASSERT_TRUE(GSProtocol::cancelRequest(protocol::getCurrentAction()));
    EXPECT_EQ(protocol::getNumBatchesInFlight(), 0);
    EXPECT_TRUE(action_test::serverErrors().empty());
}

// A forced send during a flight sends a second batch; the first one's failure must
// still be heard.
TEST_F(ActionSendTest, EveryBatchInFlightIsWatched) {
    server->pushBehaviour(kSendUrl, test::Behaviour::Garbage);
    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 0);
    protocol::addAction("a");
    protocol::sendActions(false);
    GSRequest* first = protocol::getCurrentAction();
    protocol::addAction("b");
    protocol::sendActions(true);
    EXPECT_NE(protocol::getCurrentAction(), first);
    ASSERT_TRUE(pumpUntilNoneInFlight());

    EXPECT_EQ(batches().size(), 2u);
    ASSERT_EQ(action_test::serverErrors().size(), 1u);
    EXPECT_EQ(action_test::serverErrors()[0].request, first);
    EXPECT_EQ(action_test::serverErrors()[0].errorCode, -100);
}

TEST_F(ActionSendTest, BuildingHitsGoAsOneActionPerBuilding) {
    const char* attackUrl = "proto_gs_api/star_base/attack/apply_actions";
    test::LogCapture log;
    protocol::init(StarBaseModes::modeAttack, false, attackUrl, 1000, 0);
    protocol::addBuildingHit(7, 1.5f);
    protocol::addBuildingHit(9, 10.0f);
    protocol::addBuildingHit(7, 2.0f);
    protocol::addBuildingHit(7, 0.5f);
    protocol::addGrabbedResource(7, 1, 40);
    protocol::addGrabbedResource(9, 2, 0);
    protocol::addGrabbedResource(11, 0, 5);  // never hit
    EXPECT_TRUE(log.asserted("!\"wtf?\""));
    protocol::sendActions(true);
    ASSERT_TRUE(pumpUntilNoneInFlight());
    protocol::sendActions(true);  // the hits went with the first batch

    const std::vector<test::ReceivedRequest> sent = batches(attackUrl);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<Record> r = decode(sent[0]);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name(), "building_hit");
    ASSERT_EQ(r[0].args_size(), 3);
    EXPECT_EQ(r[0].args(0).name(), "buildingUID");
    EXPECT_EQ(r[0].args(0).int_value(), 7);
    EXPECT_EQ(r[0].args(1).name(), "damage");
    EXPECT_FLOAT_EQ(r[0].args(1).float_value(), 4.0f);
    EXPECT_EQ(r[0].args(2).name(), "energy_grab_count");
    EXPECT_FLOAT_EQ(r[0].args(2).float_value(), 40.0f);
    ASSERT_EQ(r[1].args_size(), 2);
    EXPECT_EQ(r[1].args(0).int_value(), 9);
    EXPECT_FLOAT_EQ(r[1].args(1).float_value(), 10.0f);
}

TEST_F(ActionSendTest, AStopSendsWhatIsPendingAndForgetsTheFlight) {
    server->pushBehaviour(kSendUrl, test::Behaviour::Garbage);
    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 0);
    protocol::addAction("last");
    protocol::shutdown();
    EXPECT_EQ(protocol::getMode(), StarBaseModes::numModes);
    EXPECT_STREQ(protocol::getActionsUrl(), "");
    ASSERT_TRUE(pump([&] { return events(EVENT_GS_REQUEST_FINISHED).size() == 1; }));
    EXPECT_EQ(namesOf(batches()[0]), std::vector<std::string>{"last"});
    EXPECT_TRUE(action_test::serverErrors().empty());  // the next base does not hear it

    // A developer base drops its pending batch.
    protocol::init(StarBaseModes::modeDeveloper, false, kSendUrl, 1000, 0);
    protocol::addDeveloperAction(0);
    protocol::shutdown();
    EXPECT_EQ(protocol::getPendingBatch().values_size(), 0);
    EXPECT_EQ(batches().size(), 1u);
}

TEST_F(ActionSendTest, TheActionsUrlFollowsTheBase) {
    test::LogCapture log;
    protocol::init(StarBaseModes::modeOwn, false, kSendUrl, 1000, 0);
    protocol::setActionsUrl(kSendUrl);
    EXPECT_TRUE(log.asserted("gRequestAction != newActionUrl"));
    const char* space = "proto_gs_api/star_base/space_sb_owner/apply_actions";
    protocol::setActionsUrl(space);
    protocol::addAction("track_enter");
    protocol::sendActions(true);
    ASSERT_TRUE(pumpUntilNoneInFlight());
    EXPECT_EQ(batches(space).size(), 1u);
    EXPECT_TRUE(batches().empty());
}

// The stand-in server applies each action number once: a batch sent again after its
// answer was lost is answered with success and reaches no responder, and asking for the
// base again starts the numbering afresh.
TEST_F(ActionSendTest, TheStandInServerAppliesEachActionNumberOnce) {
    std::mutex mutex;
    std::vector<uint32_t> applied;
    server->setResponder(kSendUrl, [&](const test::ReceivedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Record& a : decode(r)) applied.push_back(a.action_index());
        return test::Answer{};
    });
    auto batchOf = [](std::initializer_list<uint32_t> numbers) {
        gs_protocol::KeyValues batch;
        for (uint32_t n : numbers) {
            Record r;
            r.set_name("a");
            r.set_time(1);
            r.set_action_index(n);
            const std::string bytes = r.SerializeAsString();
            gs_protocol::add(batch, "action", 6, bytes.data(), static_cast<unsigned>(bytes.size()));
        }
        return batch;
    };
    auto send = [&](const char* path, const gs_protocol::KeyValues& params) {
        GSRequest* request = make(path, params, protocol::getGameAPIQueue());
        EXPECT_TRUE(pumpClient([&] { return finishedOf(request) != nullptr; })) << path;
        const test::FinishedEvent* finished = finishedOf(request);
        return finished ? finished->status : -1;
    };
    EXPECT_EQ(send(kSendUrl, batchOf({4, 5})), sCompleted);
    EXPECT_EQ(send(kSendUrl, batchOf({4, 5})), sCompleted);
    EXPECT_EQ(send(kSendUrl, batchOf({5, 6})), sCompleted);
    EXPECT_EQ(send("proto_gs_api/star_base/owner/enter", {}), sCompleted);
    EXPECT_EQ(send(kSendUrl, batchOf({0, 1})), sCompleted);

    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(applied, (std::vector<uint32_t>{4, 5, 6, 0, 1}));
    const std::vector<test::ReceivedRequest> sent = batches();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_FALSE(sent[0].repeated);
    EXPECT_TRUE(sent[1].repeated);
    EXPECT_FALSE(sent[2].repeated);
    EXPECT_FALSE(sent[3].repeated);
}

}  // namespace
