// The base editor from scripts (EditorHelper, StarBaseEditor_BuildInfo, StarBaseEditor and
// the BuildGroup constants) and the scripts' own user actions (protocol_Action), with the
// publish request and the action batch checked on the local HTTPS game server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"

namespace lua_support_test {
namespace {

constexpr const char* kPublishPath = "proto_gs_api/star_base/editor/publish";

class EditorScriptTest : public ServerScriptTest {
protected:
    // The fixture's base (headquarters 1, drone pod 2, titan storage 3) in editor mode,
    // with only the headquarters placed, at server cell (10, 10).
    gameAPI::StarBase& loadEditor() {
        auto profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_EDITOR);
        auto* hq = profile.add_star_base_presets()->add_build_presets();
        hq->set_id(1);
        hq->mutable_position()->set_x(10);
        hq->mutable_position()->set_y(10);
        hq->set_type(game_logic::builds::BUILDING_HEADQUARTERS);
        return loadBase(profile);
    }
    int count(const std::string& path) const {
        int n = 0;
        for (const test::ReceivedRequest& r : server->received()) n += r.path == path;
        return n;
    }
};

TEST_F(EditorScriptTest, WithoutABaseEveryMethodGivesItsFallbackQuietly) {
    check({
        {"EditorHelper:remove(false, 2)", "false", ""},
        {"EditorHelper:removeAll()", "false", ""},
        {"EditorHelper:resetPositions()", "false", ""},
        {"EditorHelper:reset()", "false", ""},
        {"EditorHelper:getPosition(false, 1).x + EditorHelper:getPosition(false, 1).y", "0", ""},
        {"EditorHelper:isAllBuildingsInstalled()", "false", ""},
        {"EditorHelper:publish()", "false", ""},
        {"EditorHelper:getGroupSize(BuildGroup.Buildings)", "0", ""},
        {"EditorHelper:getGroupBuilding(BuildGroup.Buildings, 0)", "nil", ""},
        {"EditorHelper:build(false, 3)", "false", ""},
    });
}

TEST_F(EditorScriptTest, OutsideTheEditorModeNothingChangesAndNothingClaimsSuccess) {
    startClient();
    loadBase(ownProfile());
    check({
        {"EditorHelper:remove(false, 2)", "false", "mMode == modeEditor"},
        {"EditorHelper:removeAll()", "false", "mMode == modeEditor"},
        {"EditorHelper:reset()", "false", "mMode == modeEditor"},
        {"EditorHelper:build(false, 3)", "false", "mMode == modeEditor"},
        {"EditorHelper:publish()", "false", "mMode == modeEditor"},
        {"EditorHelper:resetPositions()", "true", "mMode == modeEditor"},
        {"EditorHelper:getPosition(false, 1).x", "0", "mMode == modeEditor"},
        {"EditorHelper:getGroupSize(BuildGroup.Buildings)", "0", "mMode == modeEditor"},
        {"EditorHelper:getGroupBuilding(BuildGroup.Buildings, 0)", "nil", "mMode == modeEditor"},
        {"EditorHelper:isAllBuildingsInstalled()", "false", ""},
    });
    // Nothing was queued for the server.
    EXPECT_EQ(gameAPI::protocol::getGameAPIQueue()->numRequests, 0u);
}

TEST_F(EditorScriptTest, BuildListsPlacementAndRemoval) {
    loadEditor();
    check({
        {"BuildGroup.Towers .. BuildGroup.Walls .. BuildGroup.Resources .. BuildGroup.Buildings .. "
         "BuildGroup.Decorations .. BuildGroup.numBuildGroups",
         "012345", ""},
        {"EditorHelper:getGroupSize(BuildGroup.Buildings)", "2", ""},
        {"EditorHelper:getGroupSize(BuildGroup.Resources)", "1", ""},
        {"EditorHelper:getGroupSize(BuildGroup.Towers)", "0", ""},
        {"EditorHelper:getGroupSize(BuildGroup.numBuildGroups)", "0", "bg != BuildGroup::numBuildGroups"},
        {"EditorHelper:getGroupSize(9)", "0", ""},
        // The headquarters is placed already; the drone pod is not.
        {"(EditorHelper:getGroupBuilding(BuildGroup.Buildings, 0) == nil) ~= "
         "(EditorHelper:getGroupBuilding(BuildGroup.Buildings, 1) == nil)",
         "true", ""},
        {"EditorHelper:getGroupBuilding(BuildGroup.Buildings, 2)", "nil", "index < mNumElems"},
        {"EditorHelper:getGroupBuilding(BuildGroup.Buildings, -1)", "nil", ""},
        {"EditorHelper:getGroupBuilding(BuildGroup.numBuildGroups, 0)", "nil", "bg != BuildGroup::numBuildGroups"},
        {"EditorHelper:getGroupBuilding(-1, 0)", "nil", ""},
        {"EditorHelper:getPosition(false, 1).x .. ',' .. EditorHelper:getPosition(false, 1).y", "12,12", ""},
        {"EditorHelper:getPosition(false, 3).x", "0", "false"},
        {"EditorHelper:getPosition(true, 1).x", "0", "false"},
        {"EditorHelper:isAllBuildingsInstalled()", "false", ""},
    });
    ASSERT_TRUE(run("pod = EditorHelper:getGroupBuilding(BuildGroup.Buildings, 0) or "
                    "EditorHelper:getGroupBuilding(BuildGroup.Buildings, 1)"));
    check({
        {"getmetatable(pod) == debug.getregistry().luaL_StarBaseEditor_BuildInfo", "true", ""},
        {"pod:isDecor()", "false", ""},
        {"pod:getUid()", "2", ""},
        {"pod:getType() == Building.btDronPod", "true", ""},
        {"pod:getLevel() > 0", "true", ""},
        {"pod:isUpgrade()", "false", ""},
    });

    // Placing the storage hides its entry; removing it shows the entry again.
    check({
        {"EditorHelper:build(false, 3)", "true", ""},
        {"EditorHelper:getGroupBuilding(BuildGroup.Resources, 0)", "nil", ""},
        {"EditorHelper:getPosition(false, 3).x", "42", ""},
        {"EditorHelper:remove(false, 3)", "true", ""},
        {"EditorHelper:getGroupBuilding(BuildGroup.Resources, 0):getUid()", "3", ""},
        {"EditorHelper:build(false, 77)", "false", "false"},
        {"EditorHelper:build(false, 3) and EditorHelper:build(false, 2)", "true", ""},
        {"EditorHelper:isAllBuildingsInstalled()", "true", ""},
        // Only the headquarters stays placed after removing everything.
        {"EditorHelper:removeAll()", "true", ""},
        {"EditorHelper:getPosition(false, 2).x", "0", "false"},
        {"EditorHelper:getPosition(false, 1).y", "12", ""},
        {"EditorHelper:reset()", "true", ""},
        {"EditorHelper:isAllBuildingsInstalled()", "true", ""},
        {"EditorHelper:resetPositions()", "true", ""},
    });
    // The build info is the script's own copy: it outlives the editor it came from.
    loadBase(ownProfile());
    check({{"pod:getUid()", "2", ""}});
}

TEST_F(EditorScriptTest, PublishGoesOutOnlyForAnInstalledBaseAfterThePendingActions) {
    loadEditor();
    // Not installed: nothing is sent.
    check({{"EditorHelper:publish()", "false", ""}});
    ASSERT_TRUE(run("EditorHelper:build(false, 2) EditorHelper:build(false, 3)"));
    // Without a request queue the request cannot start.
    check({{"EditorHelper:publish()", "false", "handle != GS_HANDLE_INVALID"}});
    EXPECT_TRUE(mLog->contains("editorPublish() request \"/proto_gs_api/star_base/editor/publish\" failed."));

    startClient();
    server->setAnswer(kPublishPath, {.body = ""});
    check({{"EditorHelper:publish()", "true", ""}});
    ASSERT_TRUE(pump([&] { return count(kPublishPath) == 1; }));
    const std::vector<test::ReceivedRequest> got = server->received();
    ASSERT_GE(got.size(), 2u);
    // The placements went first, in the batch the publish forced out.
    EXPECT_NE(got.front().path.find("/apply_actions"), std::string::npos) << got.front().path;
    EXPECT_EQ(got.back().path, kPublishPath);
    EXPECT_TRUE(got.back().valid) << got.back().problem;
    EXPECT_TRUE(got.back().params.empty());
    EXPECT_EQ(calls(), "") << "no script handler waits for the answer";
}

TEST_F(EditorScriptTest, BuildGroupsOfBuildingTypes) {
    check({
        {"StarBaseEditor:getBuildGroup(Building.btWall)", "1", ""},
        {"StarBaseEditor:getBuildGroup(Building.btSpaceWall)", "3", ""},
        {"StarBaseEditor:getBuildGroup(Building.btTitanMine_am)", "2", ""},
        {"StarBaseEditor:getBuildGroup(Building.btAntimatterStorage)", "2", ""},
        {"StarBaseEditor:getBuildGroup(Building.btHeadquarters)", "3", ""},
        {"StarBaseEditor:getBuildGroup(Building.btSpaceTeslaTower)", "0", ""},
        {"StarBaseEditor:getBuildGroup(Building.btGattlingTower)", "0", ""},
        {"StarBaseEditor:getBuildGroup(Building.btAmplifyingTower)", "3", ""},
        {"StarBaseEditor:getBuildGroup(57)", "3", "false"},
        {"StarBaseEditor:getBuildGroup(-1)", "3", "false"},
    });
}

// ---- the scripts' own user actions ----

class ScriptActionTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        registerProtocolExports();
        // A new state, so that the registrations just added are in it.
        luaQuv::close();
        luaQuv::create();
        L = gLuaState;
        startClient();
        loadBase(ownProfile());
    }
    // The actions of every batch the server received, in order.
    std::vector<game_logic::user_actions::StarBaseUserAction> received() const {
        std::vector<game_logic::user_actions::StarBaseUserAction> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kApplyActionsPath) continue;
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction action;
                if (action.ParseFromString(value)) out.push_back(action);
            }
        }
        return out;
    }
    bool sendAndWait(size_t n) {
        gameAPI::protocol::sendActions(true);
        return pump([&] { return received().size() >= n; });
    }
};

TEST_F(ScriptActionTest, SixTypedParametersReachTheServerAndASeventhIsDropped) {
    ASSERT_TRUE(run(R"(
        a = createProtocolAction('scripted')
        a:addParamInt('count', -7)
        a:addParamBool('flag', true)
        a:addParamString('text', string.rep('t', 63))
        a:addParamInt('a_parameter_name_of_forty_chars_for_cut', 5)
        a:addParamBool('off', false)
        a:addParamString('empty', '')
    )"));
    mLog->clear();
    ASSERT_TRUE(run("a:addParamInt('seventh', 1) a:go() a:go() createProtocolAction('bare'):go()"));
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    EXPECT_FALSE(mLog->asserted("index < mNumElems")) << "an action without parameters reads none";
    ASSERT_TRUE(sendAndWait(3));

    const auto got = received();
    ASSERT_EQ(got.size(), 3u);
    const auto& a = got[0];
    EXPECT_EQ(a.name(), "scripted");
    ASSERT_EQ(a.args_size(), 6);
    EXPECT_EQ(a.args(0).name(), "count");
    EXPECT_EQ(a.args(0).int_value(), -7);
    EXPECT_EQ(a.args(0).data(), std::string("\xF9\xFF\xFF\xFF", 4));
    EXPECT_EQ(a.args(1).name(), "flag");
    EXPECT_TRUE(a.args(1).has_bool_value());
    EXPECT_TRUE(a.args(1).bool_value());
    EXPECT_EQ(a.args(2).string_value(), std::string(63, 't'));
    EXPECT_EQ(a.args(3).name(), "a_parameter_name_of_forty_chars");
    EXPECT_EQ(a.args(3).int_value(), 5);
    EXPECT_TRUE(a.args(4).has_bool_value());
    EXPECT_FALSE(a.args(4).bool_value());
    EXPECT_TRUE(a.args(5).has_string_value());
    EXPECT_EQ(a.args(5).string_value(), "");
    EXPECT_GT(a.time(), 0u) << "stamped with the server time when queued";
    // The same action again, with the next number.
    EXPECT_EQ(got[1].SerializeAsString().size(), a.SerializeAsString().size());
    EXPECT_EQ(got[1].action_index(), a.action_index() + 1);
    EXPECT_EQ(got[2].name(), "bare");
    EXPECT_EQ(got[2].args_size(), 0);
}

TEST_F(ScriptActionTest, ATextOfSixtyFourCharactersNeverReachesTheServer) {
    ASSERT_TRUE(run(R"(
        long = createProtocolAction('long')
        long:addParamString('t', string.rep('x', 64))
        long:go()
        fits = createProtocolAction('fits')
        fits:addParamString('t', string.rep('x', 63))
        fits:go()
    )"));
    EXPECT_TRUE(mLog->contains("String for UniParam is too long (64), max len is 63"));
    EXPECT_TRUE(mLog->asserted("!\"String is too long\""));
    ASSERT_TRUE(sendAndWait(1));
    for (const auto& action : received())
        for (const auto& arg : action.args()) EXPECT_NE(arg.string_value().size(), 64u);
    EXPECT_EQ(received().back().name(), "fits");
}

}  // namespace
}  // namespace lua_support_test
