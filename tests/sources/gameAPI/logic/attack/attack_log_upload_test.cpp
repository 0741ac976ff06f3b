// The attack record on its way to the stand-in game server: "attack_log" actions in the
// attack base's batches, whose slices put end to end give the sealed record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/ActionQueueFixture.h"

namespace {

namespace protocol = gameAPI::protocol;
using gameAPI::AttackLog;
using gameAPI::StarBaseModes;

constexpr const char* kUrl = "proto_gs_api/star_base/attack/apply_actions";

class AttackLogUploadTest : public test::ActionQueueTest {
protected:
    void SetUp() override {
        ActionQueueTest::SetUp();
        if (HasFatalFailure()) return;
        action_test::gBase = {true, true, StarBaseModes::modeAttack};
        protocol::init(StarBaseModes::modeAttack, false, kUrl, 0, 0);
    }

    // Sends what is pending and waits for the server's answer.
    void sendAndWait() {
        protocol::sendActions(true);
        ASSERT_TRUE(pumpClient([] { return protocol::getNumBatchesInFlight() == 0; }));
    }

    // The "data" of every "attack_log" action the server received, in order.
    std::vector<std::string> slices() const {
        std::vector<std::string> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kUrl) continue;
            for (const action_test::Record& action : action_test::decode(r)) {
                if (action.name() != "attack_log") continue;
                EXPECT_EQ(action.args_size(), 1);
                if (action.args_size() == 1 && action.args(0).name() == "data") out.push_back(action.args(0).data());
            }
        }
        return out;
    }
};

TEST_F(AttackLogUploadTest, TheSlicesOfABattleMakeTheSealedRecord) {
    AttackLog log;
    ASSERT_TRUE(log.initRecorder());
    ASSERT_TRUE(log.startRecording(180.0f));
    for (int i = 0; i < 30; ++i) {
        // Actions are off for a while: what the log could not hand over waits for later.
        protocol::setActionsDisabled(i >= 8 && i < 16);
        log.writeUnitAttack(10000 + i);
        if (i % 4 == 0) log.writeSpawnMain(0, i, -i);
        log.update(0.3f);
        sendAndWait();
        if (i == 15) EXPECT_LT(log.getUploadedSize(), attack_log_test::recorded(log).size());
    }
    ASSERT_TRUE(log.finish());
    sendAndWait();

    const std::vector<std::string> sent = slices();
    EXPECT_GE(sent.size(), 5u);
    std::string joined;
    for (const std::string& s : sent) {
        EXPECT_FALSE(s.empty());
        joined += s;
    }
    const attack_log_test::Bytes record = attack_log_test::recorded(log);
    EXPECT_EQ(joined, std::string(record.begin(), record.end()));
    EXPECT_EQ(log.getUploadedSize(), record.size());
}

TEST_F(AttackLogUploadTest, OutsideAnAttackBaseNothingIsSentAndNothingLost) {
    protocol::init(StarBaseModes::modeOwn, false, "proto_gs_api/star_base/owner/apply_actions", 0, 0);
    AttackLog log;
    ASSERT_TRUE(log.initRecorder());
    ASSERT_TRUE(log.startRecording(60.0f));
    log.writeUnitAttack(10000);
    log.update(1.5f);
    log.upload();
    EXPECT_EQ(log.getUploadedSize(), 0u);
    EXPECT_EQ(protocol::getPendingBatch().values_size(), 0);
}

}  // namespace
