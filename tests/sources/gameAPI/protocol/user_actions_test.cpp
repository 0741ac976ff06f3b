// The user-action queue without a server: how actions and their arguments become
// records in the pending batch, the merged unit orders, the tables, the online ping,
// the idle countdown and the modes' handlers.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/LogCapture.h"

namespace {

namespace protocol = gameAPI::protocol;
using action_test::decode;
using action_test::hex;
using action_test::Record;
using gameAPI::StarBaseModes;
using protocol::Param;

constexpr const char* kUrl = "proto_gs_api/star_base/owner/apply_actions";

class ActionQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        vary::init();
        action_test::start();
    }
    void TearDown() override {
        action_test::stop();
        vary::shutdown();
    }

    std::vector<Record> pending() const { return decode(protocol::getPendingBatch()); }
    // Runs the update queues as a frame of dt seconds does.
    void frame(float dt) { gDefaultManager->update(dt); }
    int handlersOn(int queue) const { return gDefaultManager->getQueue(queue)->numObjects; }
};

// One parameter kind: the serialised argument it becomes (name "p").
struct ArgCase {
    const char* kind;
    Param param;
    std::string argHex;
};

void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.kind; }

const char* gTextHeld = "abc";
const char16_t* gWideHeld = u"ab";

Param heldText() {
    Param p;
    p.setName("p");
    p.setTextRef(&gTextHeld);
    return p;
}

Param heldWide() {
    Param p;
    p.setName("p");
    p.setWTextRef(&gWideHeld);
    return p;
}

std::vector<ArgCase> argCases() {
    const std::string name = "0a0170";
    return {
        {"int32 -1", Param("p", int32_t(-1)), name + "1204ffffffff" + "18ffffffffffffffffff01"},
        {"uint32 above int32", Param("p", uint32_t(0xFFFFFFFE)), name + "1204feffffff" + "18feffffffffffffffff01"},
        {"int16 sign-extended", Param("p", int16_t(-2)), name + "1204feffffff" + "18feffffffffffffffff01"},
        {"uint16 zero-extended", Param("p", uint16_t(65535)), name + "1204ffff0000" + "18ffff03"},
        {"int8 sign-extended", Param("p", int8_t(-128)), name + "120480ffffff" + "1880ffffffffffffffff01"},
        {"uint8 zero-extended", Param("p", uint8_t(200)), name + "1204c8000000" + "18c801"},
        {"float", Param("p", 1.5f), name + "12040000c03f" + "250000c03f"},
        {"double rounded to float", Param("p", 0.1), name + "1204cdcccc3d" + "25cdcccc3d"},
        {"bool true", Param("p", true), name + "120101" + "3001"},
        {"bool false", Param("p", false), name + "120100" + "3000"},
        {"text", Param("p", "abc"), name + "1203616263" + "2a03616263"},
        {"empty text", Param("p", ""), name + "1200" + "2a00"},
        {"text held by the caller", heldText(), name + "1203616263" + "2a03616263"},
        {"wide text", Param("p", u"ab"), name + "120461006200"},
        {"wide text held by the caller", heldWide(), name + "120461006200"},
        {"bytes with a zero inside", protocol::bytesParam("p", "a\0b", 3), name + "1203610062"},
        {"no bytes", protocol::bytesParam("p", nullptr, 0), name + "1200"},
    };
}

class ArgumentTest : public ActionQueueTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(ArgumentTest, CarriesItsNameItsBytesAndItsTypedValue) {
    const ArgCase& c = GetParam();
    protocol::pushAction("act", &c.param, 1, 5, true, true, false);
    const std::vector<Record> records = pending();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].args_size(), 1);
    EXPECT_EQ(hex(records[0].args(0).SerializeAsString()), c.argHex);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArgumentTest, ::testing::ValuesIn(argCases()));

TEST_F(ActionQueueTest, RecordsCarryNameTimeArgumentsAndRunningNumbers) {
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 41);
    protocol::addAction("ping");                                     // time 0: the server clock
    protocol::pushAction("stamped", nullptr, 0, 1234, true, true, false);
    protocol::pushAction("late", nullptr, 0, -7, true, true, false);  // below 0: the server clock too
    const char log[] = {'\x01', '\x00', '\x02'};
    protocol::beginAction("attack_log", 0);
    protocol::addActionParam(protocol::bytesParam("data", log, 3));
    protocol::commitAction();
    protocol::addAction("two", {Param("a", 1), Param("b", "x")});

    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 5u);
    // Without arguments: name, time and number only.
    EXPECT_EQ(hex(protocol::getPendingBatch().values(0).value()), "0a0470696e67" "1080e2cfaa06" "2029");
    EXPECT_EQ(r[1].time(), 1234u);
    EXPECT_EQ(r[2].time(), 1700000000u);
    EXPECT_EQ(r[3].name(), "attack_log");
    ASSERT_EQ(r[3].args_size(), 1);
    EXPECT_EQ(r[3].args(0).data(), std::string(log, 3));
    EXPECT_FALSE(r[3].args(0).has_string_value());
    ASSERT_EQ(r[4].args_size(), 2);
    EXPECT_EQ(r[4].args(0).name(), "a");
    EXPECT_EQ(r[4].args(1).string_value(), "x");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i].action_index(), 41u + i) << r[i].name();
    EXPECT_EQ(protocol::getNextActionNumber(), 46u);
}

TEST_F(ActionQueueTest, AnUnknownKindIsLeftOutAndTheActionStillGoes) {
    test::LogCapture log;
    protocol::addAction("act", {Param("wide", int64_t(5)), Param("kept", 3)});
    EXPECT_TRUE(log.asserted("!\"Unknown param type!\""));
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].args_size(), 1);
    EXPECT_EQ(r[0].args(0).name(), "kept");
}

TEST_F(ActionQueueTest, AnActionWhoseTextWasRefusedGoesNumberedWithoutThatArgument) {
    test::LogCapture log;
    const std::string longest(63, 'a');
    const std::string tooLong(64, 'a');
    protocol::addAction("fits", {Param("name", longest.c_str())});
    protocol::addAction("refused", {Param("n", 1), Param("name", tooLong.c_str()), Param("after", 2)});
    protocol::addAction("next");
    EXPECT_TRUE(log.contains("String for UniParam is too long (64), max len is 63"));
    EXPECT_TRUE(log.asserted("!\"Unknown param type!\""));
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].args(0).string_value(), longest);
    EXPECT_EQ(r[1].name(), "refused");
    ASSERT_EQ(r[1].args_size(), 2);
    EXPECT_EQ(r[1].args(0).name(), "n");
    EXPECT_EQ(r[1].args(1).name(), "after");
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(r[i].action_index(), i) << r[i].name();
}

TEST_F(ActionQueueTest, NamesAreCutOnACharacterBoundary) {
    test::LogCapture log;
    // 62 bytes and a two-byte character: a byte cut at 63 would split it.
    const std::string name = std::string(62, 'n') + "\xc3\xa9";
    protocol::Action action(name.c_str());
    EXPECT_EQ(std::string(action.getName()), std::string(62, 'n'));
    EXPECT_TRUE(log.asserted("!*p"));

    // The parameter keeps 31 bytes of its name, which ends inside the character.
    const std::string argName = std::string(30, 'a') + "\xc3\xa9";
    action.addParamInt(argName.c_str(), 7);
    action.go();
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name(), std::string(62, 'n'));
    EXPECT_EQ(r[0].args(0).name(), std::string(30, 'a'));

    const std::string fits = std::string(61, 'n') + "\xc3\xa9";
    EXPECT_EQ(std::string(protocol::Action(fits.c_str()).getName()), fits);
}

TEST_F(ActionQueueTest, ScriptActionTakesSixParametersAndItsOwnTime) {
    test::LogCapture log;
    protocol::Action action("scripted");
    action.setTime(99);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(action.addParamBool("b", i % 2 == 0));
    EXPECT_FALSE(action.addParamString("seventh", "x"));
    EXPECT_TRUE(log.asserted("canAdd()"));
    action.go();
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].time(), 99u);
    EXPECT_EQ(r[0].args_size(), 6);
}

TEST_F(ActionQueueTest, CountsOutsideZeroToSixAddNothing) {
    test::LogCapture log;
    const Param seven[7] = {Param("a", 1), Param("a", 1), Param("a", 1), Param("a", 1),
                            Param("a", 1), Param("a", 1), Param("a", 1)};
    protocol::addAction("seven", seven, 7);
    protocol::addAction("negative", seven, -1);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(log.assertions().size(), 2u);
}

TEST_F(ActionQueueTest, UnitOrdersMergeUntilAnotherOrderOrActionComes) {
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addUnitToProduction(1234, 0, 3);
    action_test::gServerNow += 10;
    protocol::addUnitToProduction(1234, 0, 2);
    protocol::addUnitToProduction(1234, 1, 4);  // another unit type: the first order goes
    protocol::addUnitToProduction(1234, 1, 0);  // nothing
    protocol::addAction("building_upgrade_start", {Param("objUID", 5u)});

    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].name(), "star_port_production_add_unit");
    EXPECT_EQ(r[0].time(), 1700000000u);  // the first merge's time
    ASSERT_EQ(r[0].args_size(), 3);
    EXPECT_EQ(r[0].args(0).name(), "objUID");
    EXPECT_EQ(r[0].args(0).int_value(), 1234);
    EXPECT_EQ(r[0].args(1).name(), "type");
    EXPECT_EQ(r[0].args(1).int_value(), 1);  // one-based on the wire
    EXPECT_EQ(r[0].args(2).name(), "value");
    EXPECT_EQ(r[0].args(2).int_value(), 5);
    EXPECT_EQ(r[1].args(1).int_value(), 2);
    EXPECT_EQ(r[1].args(2).int_value(), 4);
    EXPECT_EQ(r[2].name(), "building_upgrade_start");
}

TEST_F(ActionQueueTest, UnitOrdersOnlyInTheOwnBaseAndOnlyForRealUnitsAndPorts) {
    test::LogCapture log;
    protocol::init(StarBaseModes::modeAttack, false, kUrl, 1000, 0);
    protocol::addUnitToProduction(1234, 0, 3);
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    EXPECT_TRUE(log.assertions().empty());
    for (auto [uid, type] : {std::pair<uint32_t, int32_t>{0, 0}, {1234, 10}, {1234, -1}}) {
        protocol::addUnitToProduction(uid, type, 3);
    }
    EXPECT_EQ(log.assertions().size(), 3u);
    EXPECT_TRUE(log.asserted("unitType < units::numUnitTypes && starPortUID > 0"));
    protocol::addAction("flush");
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name(), "flush");
}

TEST_F(ActionQueueTest, DeveloperAndEditorTablesInTheirModeOnly) {
    EXPECT_STREQ(protocol::getDeveloperActionName(0), "add_building");
    EXPECT_STREQ(protocol::getDeveloperActionName(22), "set_debug_units_count_for_attack");
    EXPECT_STREQ(protocol::getDeveloperActionName(41), "remove_tile");
    EXPECT_EQ(protocol::getDeveloperActionName(42), nullptr);
    EXPECT_STREQ(protocol::getEditorActionName(0), "building_set_position");
    EXPECT_STREQ(protocol::getEditorActionName(5), "decoration_remove_position");
    EXPECT_EQ(protocol::getEditorActionName(6), nullptr);

    test::LogCapture log;
    protocol::init(StarBaseModes::modeDeveloper, false, kUrl, 1000, 0);
    EXPECT_TRUE(protocol::addDeveloperAction(39, {Param("objUID", 3u)}));
    EXPECT_FALSE(protocol::addDeveloperAction(42));
    EXPECT_TRUE(log.asserted("action < numStarBaseDeveloperActions"));
    EXPECT_TRUE(protocol::addEditorAction(0));
    EXPECT_TRUE(log.asserted("gMode == StarBase::modeEditor"));

    protocol::init(StarBaseModes::modeEditor, false, kUrl, 1000, 0);
    EXPECT_TRUE(protocol::addEditorAction(2));
    EXPECT_TRUE(protocol::addDeveloperAction(0));
    EXPECT_TRUE(log.asserted("gMode == StarBase::modeDeveloper"));

    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name(), "move_tile");
    EXPECT_EQ(r[0].args(0).name(), "objUID");
    EXPECT_EQ(r[1].name(), "remove_all_positions");
}

// Which handlers each mode runs: the online ping on queue 9, the send timer on queue 10.
struct ModeCase {
    const char* name;
    int mode;
    bool pingInAttack;
    bool ping;
    bool sendTimer;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeTest : public ActionQueueTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, RunsItsHandlersAndPingsOnlyWhereItShould) {
    const ModeCase& c = GetParam();
    protocol::init(c.mode, c.pingInAttack, kUrl, 3600000, 0);  // no periodic send meanwhile
    EXPECT_EQ(handlersOn(VARY_ROOT_QUEUE), c.ping ? 1 : 0);
    EXPECT_EQ(handlersOn(VARY_GAME_API_QUEUE), c.sendTimer ? 1 : 0);
    action_test::gBase.mode = c.mode;
    action_test::gLocalNow += 59;
    frame(1.0f);
    EXPECT_TRUE(pending().empty());
    action_test::gLocalNow += 1;
    frame(1.0f);
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), c.ping ? 1u : 0u);
    if (c.ping) {
        EXPECT_EQ(r[0].name(), "is_online");
        EXPECT_EQ(r[0].args_size(), 0);
    }
    // A stop takes the handlers back.
    protocol::shutdown();
    EXPECT_EQ(handlersOn(VARY_ROOT_QUEUE), 0);
    EXPECT_EQ(handlersOn(VARY_GAME_API_QUEUE), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"own", StarBaseModes::modeOwn, false, true, true},
                      ModeCase{"guest", StarBaseModes::modeGuest, true, false, true},
                      ModeCase{"attack", StarBaseModes::modeAttack, false, false, true},
                      ModeCase{"attackWithPing", StarBaseModes::modeAttack, true, true, true},
                      ModeCase{"replay", StarBaseModes::modeReplay, true, false, true},
                      ModeCase{"developer", StarBaseModes::modeDeveloper, false, true, false},
                      ModeCase{"editor", StarBaseModes::modeEditor, false, true, true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(ActionQueueTest, TheIdleCountdownEndsTheSessionOnce) {
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    // The ping restarts nothing: only the player's actions do.
    for (int i = 0; i < 599; ++i) {
        ++action_test::gLocalNow;
        protocol::updateOnlineStatus(1.0f);
    }
    EXPECT_FALSE(protocol::isIdle());
    protocol::updateOnlineStatus(1.0f);
    EXPECT_TRUE(protocol::isIdle());
    ASSERT_EQ(action_test::serverErrors().size(), 1u);
    const action_test::ServerError& e = action_test::serverErrors()[0];
    EXPECT_EQ(e.request, nullptr);
    EXPECT_EQ(e.queue, nullptr);
    EXPECT_EQ(e.status, 5);
    EXPECT_EQ(e.errorCode, 667);
    EXPECT_EQ(e.url, "");
    EXPECT_EQ(e.errorTitle, "");
    EXPECT_EQ(e.errorMessage, "");

    // Idle: no action, no ping, no second event until the next start.
    const size_t before = pending().size();
    protocol::addAction("late");
    action_test::gLocalNow += 600;
    for (int i = 0; i < 5; ++i) protocol::updateOnlineStatus(1.0f);
    EXPECT_EQ(pending().size(), before);
    EXPECT_EQ(action_test::serverErrors().size(), 1u);

    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    EXPECT_FALSE(protocol::isIdle());
    protocol::addAction("again");
    EXPECT_EQ(pending().back().name(), "again");
}

TEST_F(ActionQueueTest, DroppedActionsStillRestartTheCountdownAndThePingStillJoins) {
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::setActionsDisabled(true);
    for (int i = 0; i < 599; ++i) protocol::updateOnlineStatus(1.0f);
    protocol::addAction("dropped");
    for (int i = 0; i < 599; ++i) protocol::updateOnlineStatus(1.0f);
    EXPECT_FALSE(protocol::isIdle());
    action_test::gLocalNow += 60;
    protocol::updateOnlineStatus(1.0f);
    const std::vector<Record> r = pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name(), "is_online");
    EXPECT_EQ(r[0].action_index(), 0u);  // the dropped action took no number
    protocol::updateOnlineStatus(1.0f);
    EXPECT_TRUE(protocol::isIdle());
}

TEST_F(ActionQueueTest, TheCountdownRunsOnlyForAStartedOwnOrEditorBase) {
    for (int mode : {int(StarBaseModes::modeGuest), int(StarBaseModes::modeAttack), int(StarBaseModes::modeDeveloper)}) {
        protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
        action_test::gBase.mode = mode;
        for (int i = 0; i < 700; ++i) protocol::updateOnlineStatus(1.0f);
        EXPECT_FALSE(protocol::isIdle()) << mode;
    }
    protocol::init(StarBaseModes::modeEditor, false, kUrl, 1000, 0);
    action_test::gBase = {true, false, StarBaseModes::modeEditor};  // not in its update queue yet
    for (int i = 0; i < 700; ++i) protocol::updateOnlineStatus(1.0f);
    EXPECT_FALSE(protocol::isIdle());
    action_test::gBase.started = true;
    for (int i = 0; i < 600; ++i) protocol::updateOnlineStatus(1.0f);
    EXPECT_TRUE(protocol::isIdle());
    EXPECT_EQ(action_test::serverErrors().size(), 1u);
}

TEST_F(ActionQueueTest, WithoutABaseNeitherPingNorCountdownRun) {
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    action_test::gBase = {};
    action_test::gLocalNow += 3600;
    for (int i = 0; i < 700; ++i) protocol::updateOnlineStatus(1.0f);
    EXPECT_FALSE(protocol::isIdle());
    EXPECT_TRUE(pending().empty());
}

}  // namespace
