// The scripts' face of the user-action queue: their own actions and the three functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Vary.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

namespace protocol = gameAPI::protocol;
using action_test::Record;
using gameAPI::StarBaseModes;

class ActionScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        vary::init();
        action_test::start();
        registerProtocolExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        action_test::stop();
        vary::shutdown();
    }
    std::vector<Record> pending() const { return action_test::decode(protocol::getPendingBatch()); }

    test::ScriptRunner script;
};

TEST_F(ActionScriptTest, ScriptActionsGoWithTheirParametersAsOftenAsTold) {
    test::LogCapture log;
    ASSERT_TRUE(script.run(R"(
        a = createProtocolAction("scripted")
        a:addParamInt("first", 7)
        a:addParamBool("second", true)
        a:addParamString("third", "x")
        a:addParamString("a_name_of_forty_characters_for_the_cut__", "y")
        a:go()
        a:go()
        createProtocolAction("bare"):go()
    )"));
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].name(), "scripted");
    ASSERT_EQ(r[0].args_size(), 4);
    EXPECT_EQ(r[0].args(0).name(), "first");
    EXPECT_EQ(r[0].args(0).int_value(), 7);
    EXPECT_TRUE(r[0].args(1).bool_value());
    EXPECT_EQ(r[0].args(2).string_value(), "x");
    EXPECT_EQ(r[0].args(3).name(), "a_name_of_forty_characters_for_");
    EXPECT_EQ(r[0].time(), 1700000000u);
    EXPECT_EQ(r[1].SerializeAsString().size(), r[0].SerializeAsString().size());
    EXPECT_EQ(r[1].action_index(), r[0].action_index() + 1);
    EXPECT_EQ(r[2].name(), "bare");
    EXPECT_EQ(r[2].args_size(), 0);
}

TEST_F(ActionScriptTest, TheParameterSettersAnswerNothing) {
    for (const char* call : {"addParamInt('n', 1)", "addParamBool('b', true)", "addParamString('s', 'x')"})
        EXPECT_EQ(script.eval("select('#', createProtocolAction('probe'):" + std::string(call) + ")"), "0") << call;
}

TEST_F(ActionScriptTest, ATextThatDoesNotFitIsLeftOutOfTheScriptAction) {
    test::LogCapture log;
    ASSERT_TRUE(script.run(R"(
        a = createProtocolAction("long")
        a:addParamString("t", string.rep("a", 64))
        a:addParamInt("n", 3)
        a:go()
        b = createProtocolAction("fits")
        b:addParamString("t", string.rep("a", 63))
        b:go()
    )"));
    EXPECT_TRUE(log.contains("String for UniParam is too long (64), max len is 63"));
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name(), "long");
    ASSERT_EQ(r[0].args_size(), 1);
    EXPECT_EQ(r[0].args(0).name(), "n");
    EXPECT_EQ(r[1].action_index(), r[0].action_index() + 1);
    EXPECT_EQ(r[1].args(0).string_value(), std::string(63, 'a'));
}

TEST_F(ActionScriptTest, FunctionsDisableActionsRestartTheCountdownAndForceASend) {
    protocol::init(StarBaseModes::modeOwn, false, "proto_gs_api/star_base/owner/apply_actions", 1000, 0);
    ASSERT_TRUE(script.run("protocol_disableActions(true) createProtocolAction('dropped'):go()"));
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(protocol::areActionsDisabled());
    ASSERT_TRUE(script.run("protocol_disableActions(false) createProtocolAction('kept'):go()"));
    EXPECT_EQ(pending().size(), 1u);

    for (int i = 0; i < 599; ++i) protocol::updateOnlineStatus(1.0f);
    ASSERT_TRUE(script.run("protocol_resetNoActionTime()"));
    for (int i = 0; i < 599; ++i) protocol::updateOnlineStatus(1.0f);
    EXPECT_FALSE(protocol::isIdle());

    // Without a request queue the send is refused and the batch stays for the next one.
    test::LogCapture log;
    ASSERT_TRUE(script.run("protocol_sendActionsForced()"));
    EXPECT_TRUE(log.asserted("GSProtocol::hasQueue(gameAPIQueue)"));
    EXPECT_EQ(pending().size(), 1u);
}

}  // namespace
