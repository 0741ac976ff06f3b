// Artifact and ArtifactList as the scripts see them: the catalogue on the class table,
// the list's artifacts by checked handle (one kept across a reload is refused with a
// logged error), the upgrade operations, and the reset request against the local HTTPS
// server: one at a time, after the pending actions, its answer reloading the list and
// told to the game-API handler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules.pb.h"
#include "resources.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/artifacts_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

using gameAPI::Artifact;

constexpr const char* kResetPath = "proto_gs_api/star_base/owner/reset_artifacts";
constexpr const char* kActionsPath = kApplyActionsPath;

// Five levels; raider barred from destruction; upgrades of an hour for 100 titan and
// the parts between 0, 2, 5, 9 and 14.
constexpr const char* kModules =
    "<plist version=\"1.0\"><dict><key>artifacts_max_level</key><integer>5</integer>"
    "<key>artifacts</key><dict><key>destruction</key><dict><key>disabled_for_units</key><dict>"
    "<key>raider</key><true/></dict></dict><key>clonning</key><dict/></dict>"
    "<key>upgrade</key><dict><key>artifact_upgrade</key><array>"
    "<dict><key>resource_amount</key><integer>100</integer><key>duration</key><string>1h</string>"
    "<key>sell_cost_resource_type</key><string>titan</string><key>sell_cost_resource_amount</key>"
    "<integer>10</integer></dict>"
    "<dict><key>resource_amount</key><integer>100</integer><key>duration</key><string>1h</string></dict>"
    "</array><key>artifact_level_to_count</key><array><integer>0</integer><integer>2</integer>"
    "<integer>5</integer></array></dict></dict></plist>";

void addArtifact(game_logic::modules::PlayerModules* modules, int32_t type, uint32_t level, uint32_t parts) {
    auto* a = modules->add_artifacts();
    a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
    a->set_level(level);
    a->set_parts_count(parts);
    a->set_upgrade_notification_shown(true);
}

class ArtifactScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(34, kModules);

        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* modules = profile.mutable_star_base()->mutable_modules();
        addArtifact(modules, Artifact::tDestruction, 0, 2);
        addArtifact(modules, Artifact::tClonning, 1, 3);
        gameAPI::StarBase& base = loadBase(profile);
        ASSERT_TRUE(mHandler.attach(base));
        lua::push(L, &base.getArtifactList());
        lua_setglobal(L, "list");
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const test::ReceivedRequest& r : server->received()) out.push_back(r.path);
        return out;
    }
};

TEST_F(ArtifactScriptTest, TheCatalogueAnswersOnTheClassTable) {
    const Case cases[] = {
        {"Artifact:getArtifactTypeName(Artifact.tTowersQuantum)", "towers_quantum", ""},
        {"Artifact:getArtifactTypeByName('towers_quantum')", "20", ""},
        {"Artifact:getArtifactTypeByName(nil)", "22", "Unknown artifact type name!"},
        {"Artifact:getArtifactTypeName(-1)", "", "artifactType < numTypes"},
        {"Artifact:isForUnit(Artifact.tReflection)", "true", ""},
        {"Artifact:isForHero(Artifact.tReflection)", "false", ""},
        {"Artifact:isForTower(22)", "false", "Artifact::isForTower(). Wrong artifact type"},
        {"Artifact:getTowerTypeByType(45)", "16", ""},
        {"Artifact:getTowerTypeByType(0)", "0", ""},
        {"Artifact:getMaxLevel()", "4", ""},
        {"Artifact:getInfo_isAvailableForUnit(Artifact.tDestruction, 2)", "false", ""},
        {"Artifact:getInfo_isAvailableForUnit(Artifact.tReflection, 0)", "false", ""},
        {"Artifact:getInfo_isAvailableForHero(Artifact.tClonning, 0)", "true", ""},
        // Methods of one artifact or list have nothing to work on: nil, logged.
        {"(Artifact:getLevel())", "nil", "needs an object"},
        {"(ArtifactList:getArtifactByIndex(0))", "nil", "needs an object"},
        {"(ArtifactList:startUpgrade(2))", "nil", "needs an object"},
    };
    for (const Case& c : cases) {
        mLog->clear();
        EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
        if (*c.logged) EXPECT_TRUE(mLog->contains(c.logged)) << c.expr << "\n" << mLog->text();
        else EXPECT_TRUE(mLog->assertions().empty()) << c.expr;
    }
    // An object of another class as self is the argument error.
    EXPECT_NE(eval("Artifact.getLevel(list)").find("luaL_Artifact"), std::string::npos);
}

TEST_F(ArtifactScriptTest, TheListHandsOutItsArtifactsAndRunsTheirOperations) {
    const Case cases[] = {
        {"list:getArtifactsCount()", "2", ""},
        {"list:getArtifactByIndex(1):getType()", "1", ""},
        {"list:getArtifactByIndex(-1)", "nil", "Artifact index invalid!"},
        {"list:getArtifactByIndex(2)", "nil", "Artifact index invalid!"},
        {"list:getDuplicateArtifactByIndex(0)", "nil", "Artifact index invalid!"},
        {"list:getArtifactByType(Artifact.tQuantum)", "nil", ""},
        {"list:hasArtifact(Artifact.tClonning)", "true", ""},
        {"list:getArtifactByType(Artifact.tDestruction):getUpgradeTime()", "0", ""},
        {"list:getArtifactByType(Artifact.tDestruction):canActivateForUnit(2)", "false", ""},
        {"list:getArtifactByType(Artifact.tDestruction):canActivateForUnit(0)", "true", ""},
        {"list:getArtifactCountByOwnerType(57)", "0", ""},
        {"list:finishNowUpgrade(Artifact.tDestruction)", "false", "has no upgrade running"},
        {"list:startUpgrade(Artifact.tDestruction)", "true", ""},
        {"list:getArtifactByType(Artifact.tDestruction):getUpgradeTime()", "3600", ""},
        {"list:getArtifactByType(Artifact.tDestruction):getPartsCount()", "0", ""},
        {"list:sellArtifactParts(Artifact.tClonning)", "true", ""},
        {"list:isNeedHUDNotification()", "false", ""},
    };
    for (const Case& c : cases) {
        mLog->clear();
        EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
        if (*c.logged) EXPECT_TRUE(mLog->contains(c.logged)) << c.expr << "\n" << mLog->text();
        else EXPECT_TRUE(mLog->assertions().empty()) << c.expr << "\n" << mLog->text();
    }
    std::vector<std::string> names;
    for (const starbase_test::Action& a : takeActions()) names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"start_upgrade_artifact", "sell_excess_artifact_parts"}));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ArtifactScriptTest, AnArtifactKeptAcrossAReloadIsRefused) {
    ASSERT_TRUE(run("kept = list:getArtifactByIndex(0)"));
    EXPECT_EQ(eval("kept:getLevel()"), "0");
    mBase->getArtifactList().load(game_logic::modules::PlayerModules());
    mLog->clear();
    const std::string error = eval("kept:getLevel()");
    EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
    EXPECT_TRUE(mLog->contains("Artifact object used after it was destroyed")) << mLog->text();
    EXPECT_EQ(eval("list:getArtifactsCount()"), "0");
}

TEST_F(ArtifactScriptTest, OneResetAtATimeAfterThePendingActionsAndItsAnswerReloadsTheList) {
    startClient();
    game_logic::modules::ResetArtifacts answer;
    auto* titan = answer.add_resources();
    titan->set_type(game_logic::resources::RESOURCE_TITAN);
    titan->set_count(50);
    addArtifact(answer.mutable_player_modules(), Artifact::tQuantum, 2, 0);
    answer.mutable_player_modules()->set_reset_counter(1);
    server->setAnswer(kResetPath, {.body = answer.SerializeAsString()});
    const int32_t titanBefore = mBase->getResource(gameAPI::resources::rtTitan);

    // An action waits in the batch; the reset forces it out first, and a second reset
    // while the first is pending sends nothing.
    ASSERT_TRUE(run("list:sellArtifactParts(Artifact.tClonning) list:resetArtifacts() list:resetArtifacts()"));
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_TRUE(pump([&] { return calls().find("onArtifactListUpdated") != std::string::npos; }));
    EXPECT_EQ(calls(), "onChangeResourcesCount() onChangeResourcesCount() onArtifactListUpdated(true)");
    // One request queue, one request at a time: the actions reach the server first.
    EXPECT_EQ(paths(), (std::vector<std::string>{kActionsPath, kResetPath}));
    const std::vector<test::ReceivedRequest> received = server->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[1].valid) << received[1].problem;
    EXPECT_TRUE(received[1].params.empty());
    ASSERT_EQ(received[0].params.size(), 1u);
    game_logic::user_actions::StarBaseUserAction sent;
    ASSERT_TRUE(sent.ParseFromString(received[0].params[0].second));
    EXPECT_EQ(sent.name(), "sell_excess_artifact_parts");

    EXPECT_EQ(eval("list:getArtifactsCount()"), "1");
    EXPECT_EQ(eval("list:getArtifactByIndex(0):getLevel()"), "2");
    EXPECT_EQ(eval("list:getResetCounter()"), "1");
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titanBefore + 30 + 50);

    // The kind is free again.
    ASSERT_TRUE(run("calls = {} list:resetArtifacts()"));
    ASSERT_TRUE(pump([&] { return calls().find("onArtifactListUpdated") != std::string::npos; }));
    EXPECT_EQ(server->count(kResetPath), 2);
}

TEST_F(ArtifactScriptTest, AFailedResetLeavesTheListAndTellsTheScripts) {
    startClient();
    server->setAnswer(kResetPath, {.success = false, .errorCode = 7, .errorTitle = "refused"});
    ASSERT_TRUE(run("list:resetArtifacts()"));
    ASSERT_TRUE(pump([&] { return calls().find("onArtifactListUpdated") != std::string::npos; }));
    EXPECT_EQ(calls(), "onArtifactListUpdated(false)");
    EXPECT_TRUE(mLog->contains("response isn't completed")) << mLog->text();
    EXPECT_EQ(eval("list:getArtifactsCount()"), "2");

    // A body that is no reset answer.
    ASSERT_TRUE(run("calls = {}"));
    server->setAnswer(kResetPath, {.body = "\xff\xff\xff"});
    ASSERT_TRUE(run("list:resetArtifacts()"));
    ASSERT_TRUE(pump([&] { return calls().find("onArtifactListUpdated") != std::string::npos; }));
    EXPECT_EQ(calls(), "onArtifactListUpdated(false)");
    EXPECT_EQ(eval("list:getArtifactsCount()"), "2");
}

TEST_F(ArtifactScriptTest, AResetThatCannotBeMadeIsToldAtOnceAndTheNextOneTriesAgain) {
    // No request client: the request is refused during the call.
    ASSERT_TRUE(run("list:resetArtifacts()"));
    EXPECT_EQ(calls(), "onArtifactListUpdated(false)");
    EXPECT_TRUE(mLog->asserted("mRequestHandle != GS_HANDLE_INVALID"));
    EXPECT_TRUE(mLog->contains("resetArtifacts():error in request \"/proto_gs_api/star_base/owner/reset_artifacts\""));
    EXPECT_EQ(lua_gettop(L), 0);

    startClient();
    server->setAnswer(kResetPath, {.body = ""});
    ASSERT_TRUE(run("calls = {} list:resetArtifacts()"));
    ASSERT_TRUE(pump([&] { return calls().find("onArtifactListUpdated") != std::string::npos; }));
    EXPECT_EQ(calls(), "onArtifactListUpdated(true)");
    EXPECT_EQ(eval("list:getArtifactsCount()"), "0");  // an empty answer holds no artifacts
}

}  // namespace
}  // namespace lua_support_test
