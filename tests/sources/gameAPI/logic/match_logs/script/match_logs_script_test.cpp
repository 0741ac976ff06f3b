// MatchLog, MatchLogsHelper and ArtifactsHelper as the scripts see them: the match-log
// requests against the local HTTPS server (their parameter bytes, one callback once no
// request is left, the callback's lookup, a replaced base's list giving up only its own
// request), a listed record's readers and fallbacks, the unit-recreation requests of a
// finished attack told to the game-API handler, and the artifact questions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/match_logs/MatchLogList.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameplay/script/script_args.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/Restore.h"

namespace lua_support_test {
namespace {

using gameAPI::MatchLogList;

constexpr const char* kMatchLogPath = "proto_gs_api/star_base/owner/match_log";
constexpr const char* kSelf = "fixture-player";

game_logic::pvp_match::PVPMatch wireMatch(const std::string& id, const char* attacker, const char* defender,
                                          uint32_t time) {
    game_logic::pvp_match::PVPMatch m;
    m.set_match_id(id);
    m.set_time(time);
    for (auto* info : {m.mutable_attacker_info(), m.mutable_defenser_info()}) {
        info->set_name(info == m.mutable_attacker_info() ? "Att" : "Def");
        info->set_exp(0);
        info->set_rank(4);
        info->set_trophies(0);
        info->set_is_tutorial(false);
    }
    m.set_num_stars(1);
    m.set_num_trophies(12);
    m.set_destroyed_percent(50);
    m.set_attacker_win(true);
    m.set_attacker_player_id(attacker);
    m.set_defenser_player_id(defender);
    return m;
}

// One answer serves both kinds: the list of each kind keeps the matches that fit it.
std::string answerBody() {
    game_logic::pvp_match::PVPMatchLog log;
    *log.add_matches() = wireMatch("my-attack", kSelf, "enemy", 100);
    auto defence = wireMatch("their-attack", "enemy", kSelf, 200);
    defence.set_is_new(true);
    defence.set_attacker_corp_crystals(30);
    auto* unit = defence.add_spawned_units();
    unit->set_unit_type(game_logic::units::UNIT_GRENADIER);
    unit->set_count(4);
    unit->set_level(2);
    *log.add_matches() = defence;
    return log.SerializeAsString();
}

class MatchLogsScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
        ASSERT_TRUE(mHandler.attach(loadBase(ownProfile())));
        ASSERT_TRUE(run("done = {} cbs = {} function cbs.fin() done[#done + 1] = 'table' end "
                        "function fin() done[#done + 1] = 'global' end"));
        startClient();
        server->setAnswer(kMatchLogPath, {.body = answerBody()});
    }
    test::Restore mGlobalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    std::vector<std::string> logTypes() const {
        std::vector<std::string> out;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == kMatchLogPath) out.push_back(r.param("log_type"));
        return out;
    }
    bool pumpLoaded() {
        return pump([] {
            MatchLogList* list = MatchLogList::current();
            return list && !list->isRequestPending(0) && !list->isRequestPending(1);
        });
    }
};

TEST_F(MatchLogsScriptTest, BothKindsLoadAndTheCallbackRunsOnceAfterTheLastAnswer) {
    ASSERT_TRUE(run("addResult = MatchLogsHelper:makeMatchLogsRequest('attack', 'cbs', 'fin')"));
    EXPECT_EQ(eval("MatchLogsHelper:makeMatchLogsRequest('attack', 'cbs', 'fin')"), "false");
    EXPECT_EQ(eval("MatchLogsHelper:makeMatchLogsRequest('defence', 'cbs', 'fin')"), "true");
    EXPECT_EQ(eval("addResult"), "true");
    ASSERT_TRUE(pumpLoaded());
    EXPECT_EQ(eval("table.concat(done, ',')"), "table");
    EXPECT_EQ(logTypes(), (std::vector<std::string>{"attack", "defence"}));

    check({
        {"MatchLogsHelper:getNum(MatchLogList.ltAttack)", "1", ""},
        {"MatchLogsHelper:getNum(MatchLogList.ltDefense)", "1", ""},
        {"MatchLogsHelper:getLastLogIndex(MatchLogList.ltDefense)", "0", ""},
        {"MatchLogsHelper:getNumNewLogs(MatchLogList.ltDefense)", "1", ""},
        {"MatchLogsHelper:getNumNewLogs(MatchLogList.ltAttack)", "0", ""},
        {"MatchLogsHelper:getLog(MatchLogList.ltAttack, 0):getMatchId()", "my-attack", ""},
        {"MatchLogsHelper:getLog(MatchLogList.ltAttack, 1)", "nil", "index < logs.size()"},
        {"MatchLogsHelper:getNum(2)", "0", "type < numLogTypes"},
        {"MatchLogsHelper:getLastLogIndex(-1)", "-1", "type < numLogTypes"},
        {"MatchLogsHelper:makeMatchLogsRequest('defences', 'cbs', 'fin')", "false",
         "Wrong type('defences')! Valid types: 'attack', 'defence'"},
        // Loaded: refused, and the names stay as they were (cleared).
        {"MatchLogsHelper:makeMatchLogsRequest('attack', 'cbs', 'other')", "false", ""},
    });
    EXPECT_EQ(logTypes().size(), 2u);
}

TEST_F(MatchLogsScriptTest, TheCallbackIsLookedUpByNameAndAbortedCallbacksDoNotRun) {
    // An empty table name, and a table name that names nothing, call the global.
    ASSERT_TRUE(run("MatchLogsHelper:makeMatchLogsRequest('attack', '', 'fin')"));
    ASSERT_TRUE(pumpLoaded());
    ASSERT_TRUE(run("MatchLogsHelper:makeMatchLogsRequest('defence', 'nothing', 'fin')"));
    ASSERT_TRUE(pumpLoaded());
    EXPECT_EQ(eval("table.concat(done, ',')"), "global,global");
    EXPECT_EQ(eval("MatchLogsHelper:getNum(MatchLogList.ltAttack)"), "1");

    // A fresh base: two requests with the callback aborted in between.
    mHandler.detach();
    ASSERT_TRUE(mHandler.attach(loadBase(ownProfile())));
    ASSERT_TRUE(run("done = {} MatchLogsHelper:makeMatchLogsRequest('attack', 'cbs', 'fin') "
                    "MatchLogsHelper:abortCallBack() MatchLogsHelper:makeMatchLogsRequest('defence', '', '')"));
    ASSERT_TRUE(pumpLoaded());
    EXPECT_EQ(eval("#done"), "0");
    EXPECT_EQ(eval("MatchLogsHelper:getNum(MatchLogList.ltDefense)"), "1");
}

TEST_F(MatchLogsScriptTest, AScriptErrorInTheCallbackIsLoggedAndTheNamesCleared) {
    ASSERT_TRUE(run("function boom() error('kaboom') end MatchLogsHelper:makeMatchLogsRequest('attack', '', 'boom')"));
    ASSERT_TRUE(pumpLoaded());
    EXPECT_TRUE(mLog->contains("kaboom")) << mLog->text();
    ASSERT_TRUE(run("MatchLogsHelper:makeMatchLogsRequest('defence', '', '')"));
    mLog->clear();
    ASSERT_TRUE(pumpLoaded());
    EXPECT_FALSE(mLog->contains("kaboom"));
}

TEST_F(MatchLogsScriptTest, AReplacedBasesListGivesUpOnlyItsOwnRequest) {
    server->setStallMs(60000);
    server->pushBehaviour(kMatchLogPath, test::Behaviour::Stall);
    ASSERT_TRUE(run("MatchLogsHelper:makeMatchLogsRequest('attack', 'cbs', 'fin')"));
    ASSERT_TRUE(pump([&] { return !logTypes().empty(); }));
    // The next base is made before the old one goes, as the session does it.
    mHandler.detach();
    game_logic::profile_data::ProfileData profile = ownProfile();
    auto next = std::make_unique<gameAPI::StarBase>(profile, &mView);
    gameAPI::gStarBase = next.get();
    ASSERT_TRUE(run("MatchLogsHelper:makeMatchLogsRequest('defence', 'cbs', 'fin')"));
    mBase = std::move(next);
    server->releaseStalls();
    ASSERT_TRUE(pumpLoaded());
    EXPECT_EQ(eval("table.concat(done, ',')"), "table");
    EXPECT_TRUE(mBase->getMatchLogList().isLoaded(MatchLogList::ltDefense));
    EXPECT_FALSE(mBase->getMatchLogList().isLoaded(MatchLogList::ltAttack));
}

TEST_F(MatchLogsScriptTest, AListedRecordReadsEveryFieldWithItsFallbacks) {
    ASSERT_TRUE(run("MatchLogsHelper:makeMatchLogsRequest('defence', '', '')"));
    ASSERT_TRUE(pumpLoaded());
    ASSERT_TRUE(run("log = MatchLogsHelper:getLog(MatchLogList.ltDefense, 0)"));
    check({
        {"log:isValid()", "true", ""},
        {"log:getMatchId()", "their-attack", ""},
        {"log:getTime()", "200", ""},
        {"log:getNumTrophies()", "12", ""},
        {"log:getAttackerPlayerName()", "Att", ""},
        {"log:getDefenserPlayerRank()", "4", ""},
        {"log:getAttackerCorpCrystals()", "30", ""},
        {"log:getSpawnedUnitType(0)", "1", ""},
        {"log:getSpawnedUnitCount(0)", "4", ""},
        {"log:getSpawnedUnitType(-1)", "10", "group >= 0 && group < mSpawnedUnits.size()"},
        {"log:getSpawnedUnitType(1)", "10", "group >= 0 && group < mSpawnedUnits.size()"},
        {"log:getUsedHeroType(0)", "3", "index >= 0 && index < mUsedHeroes.size()"},
        {"log:getRewardModule(0)", "nil", "index >= 0 && index < mRewardModules.size()"},
        {"log:setSharingCountdown(5)", "0", ""},
        {"log:sharingCountdown()", "5", ""},
        {"getmetatable(log:getAttackerInfoPtr()) == PlayerInfo", "true", ""},
        {"log:isNew()", "true", ""},
        {"(function() log:resetIsNew() return MatchLogsHelper:getNumNewLogs(MatchLogList.ltDefense) end)()", "0", ""},
        {"log:canRecreateUnits()", "false", ""},
        {"log:recreateUnitsForCrystals()", "false", "can"},
        // On the class table there is no record: texts and objects are nil.
        {"(MatchLog:getMatchId())", "nil", "needs an object"},
        {"(MatchLog:getAttackerInfoPtr())", "nil", "needs an object"},
    });
}

TEST_F(MatchLogsScriptTest, RecreationInAFinishedAttackSendsTheMatchAndTellsTheHandler) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    profile.mutable_attack_mode_data()->mutable_attacker_info()->CopyFrom(profile.player_info());
    profile.mutable_attack_mode_data()->set_attacker_hq_level(3);
    mHandler.detach();
    gameAPI::StarBase& base = loadBase(profile);
    ASSERT_TRUE(mHandler.attach(base));
    server->setAnswer("proto_gs_api/star_base/owner/recreate_spawn_units_instantly", {.body = ""});
    server->setAnswer("proto_gs_api/star_base/owner/recreate_spawn_units", {.body = ""});

    auto m = wireMatch("match-7", kSelf, "enemy", 10);
    m.mutable_attacker_info()->set_crystals(100);
    m.set_units_recreation_cost_crystals(60);
    gameAPI::MatchLog record;
    ASSERT_TRUE(record.load(m, &base));
    lua::push(L, &record);
    lua_setglobal(L, "log");

    EXPECT_EQ(eval("log:recreateUnitsForCrystals()"), "false");  // the battle is not over
    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sFinished);
    check({
        {"log:canRecreateUnitsForCrystals()", "true", ""},
        {"log:canRecreateUnitsForCorporationCrystals()", "false", ""},
        {"log:recreateUnitsForCrystals()", "true", ""},
        {"log:canRecreateUnits()", "false", "mRecreationUnitsRequest == GS_HANDLE_INVALID"},
        {"log:recreateUnitsForResource()", "true", ""},
    });
    ASSERT_TRUE(pump([&] { return !record.isRecreationPending() && server->received().size() >= 2; }));
    EXPECT_EQ(calls(), "onUnitsRecreationFinish(true)");
    std::vector<std::string> seen;
    for (const test::ReceivedRequest& r : server->received())
        if (r.path != kApplyActionsPath) seen.push_back(r.path + "?" + r.param("match_id"));
    EXPECT_EQ(seen, (std::vector<std::string>{"proto_gs_api/star_base/owner/recreate_spawn_units_instantly?match-7",
                                              "proto_gs_api/star_base/owner/recreate_spawn_units?match-7"}));
    EXPECT_EQ(eval("log:canRecreateUnits()"), "true");

    // A tracked request made while one is pending is asserted and takes its place: both
    // go out, and the handler hears of the newer one only (the older one fails).
    ASSERT_TRUE(run("calls = {}"));
    server->setAnswer("proto_gs_api/star_base/owner/recreate_spawn_units_instantly", {.success = false});
    server->setAnswer("proto_gs_api/star_base/owner/recreate_units_for_corp_crystals", {.body = ""});
    const size_t before = server->received().size();
    const auto recreations = [&] {
        size_t n = 0;
        for (size_t i = before; i < server->received().size(); ++i)
            if (server->received()[i].path != kApplyActionsPath) ++n;
        return n;
    };
    mLog->clear();
    EXPECT_TRUE(record.requestUnitsRecreation("recreate_spawn_units_instantly", true));
    EXPECT_TRUE(mLog->assertions().empty());
    EXPECT_TRUE(record.requestUnitsRecreation("recreate_units_for_corp_crystals", true));
    EXPECT_TRUE(mLog->contains("mRecreationUnitsRequest invalid!")) << mLog->text();
    ASSERT_TRUE(pump([&] { return !record.isRecreationPending() && recreations() == 2; }));
    EXPECT_EQ(calls(), "onUnitsRecreationFinish(true)");
    lua_pushnil(L);
    lua_setglobal(L, "log");
}

TEST_F(MatchLogsScriptTest, ArtifactQuestionsFindTheFirstMatchingArtifactOfTheOwnList) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    auto* modules = profile.mutable_star_base()->mutable_modules();
    auto add = [&](int32_t type, uint32_t level, int unitWire, int towerWire) {
        auto* a = modules->add_artifacts();
        a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
        a->set_level(level);
        if (unitWire) a->set_unit_type(static_cast<game_logic::units::UnitType>(unitWire));
        if (towerWire) a->set_building_type(static_cast<game_logic::builds::BuildingType>(towerWire));
    };
    useDocumentText(34, "<plist version=\"1.0\"><dict><key>artifacts_max_level</key><integer>5</integer>"
                        "<key>artifacts</key><dict><key>destruction</key><dict/><key>towers_durability</key>"
                        "<dict/></dict></dict></plist>");
    add(gameAPI::Artifact::tDestruction, 3, 4, 0);
    add(gameAPI::Artifact::tTowersDurability, 2, 0, gameAPI::Building::btGattlingTower + 1);
    mHandler.detach();
    loadBase(profile);
    check({
        {"ArtifactsHelper:getArtifactList() ~= nil", "true", ""},
        {"ArtifactsHelper:checkArtifactWithParams(Artifact.tDestruction, 3)", "true", ""},
        {"ArtifactsHelper:getArtifactLevelForUnit(Artifact.tDestruction, 3)", "3", ""},
        {"ArtifactsHelper:getArtifactLevelForUnit(Artifact.tDestruction, 2)", "0", ""},
        {"ArtifactsHelper:checkArtifactWithParamsForTower(Artifact.tTowersDurability, Building.btSpaceGattlingTower)",
         "true", ""},
        {"ArtifactsHelper:getArtifactLevelForTower(Artifact.tTowersDurability, Building.btGattlingTower)", "2", ""},
        {"ArtifactsHelper:checkArtifactWithParamsForHero(Artifact.tDestruction, 0)", "false", ""},
        // Outside an attack there is no attacker list: its questions answer as for none.
        {"ArtifactsHelper:getAttackerArtifactList()", "nil", ""},
        {"ArtifactsHelper:checkAttackerArtifactWithParams(Artifact.tDestruction, 3)", "false", ""},
        {"ArtifactsHelper:deactivateArtifact("
         "ArtifactsHelper:getArtifactList():getArtifactByType(Artifact.tDestruction))",
         "true", ""},
        {"ArtifactsHelper:checkArtifactWithParams(Artifact.tDestruction, 3)", "false", ""},
        {"ArtifactsHelper:setArtifactPlayerSeen(Artifact.tQuantum)", "false", ""},
    });
    mBase.reset();
    gameAPI::gStarBase = nullptr;
    check({
        {"ArtifactsHelper:getArtifactList()", "nil", "gStarBase != nullptr"},
        {"ArtifactsHelper:checkArtifactWithParams(Artifact.tDestruction, 3)", "false", "gStarBase != nullptr"},
        {"MatchLogsHelper:getLastLogIndex(0)", "-1", "gStarBase != nullptr"},
    });
}

}  // namespace
}  // namespace lua_support_test
