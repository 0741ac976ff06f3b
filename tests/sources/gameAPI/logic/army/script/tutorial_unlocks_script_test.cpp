// TechsHelper, ResearchedUnlocksHelper, TutorialHelper and TutorialManagerHelper as the
// scripts see them, reached through the profile's registration list: the technology
// and research readers on the class tables, and the tutorial on a base built from a
// profile the local HTTPS server serves, whose changes reach the server as user actions.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tutorial.pb.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

constexpr const char* kProfilePath = "proto_gs_api/star_base/owner/load_profile";

// Rocket strike: a level with its work time and one without; the durty bomb: one level.
constexpr const char* kTechnologies =
    "<plist version=\"1.0\"><dict>"
    "<key>rocket_strike</key><array>"
    "<dict><key>work_time</key><integer>12</integer><key>damage</key><real>150.5</real>"
    "<key>favorite_target</key><string>building</string><key>prod_cost</key><integer>40</integer>"
    "<key>research_cost_resource</key><string>energy</string></dict>"
    "<dict><key>damage</key><real>200</real><key>favorite_target</key><string>tower</string></dict>"
    "</array>"
    "<key>durty_bomb</key><array><dict><key>capacity</key><integer>3</integer></dict></array>"
    "</dict></plist>";

std::string shippedResearchUnlocks() {
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/../../../data/configs/logic/research_unlocks.plist");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TutorialScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(14, kTechnologies);
        useDocumentText(50, shippedResearchUnlocks());
    }

    // The profile the server serves: an active tutorial with one theme, researched
    // unlocks and the owner's unlock states.
    static game_logic::profile_data::ProfileData servedProfile() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* tutorial = profile.mutable_tutorial();
        tutorial->set_value_1(1);
        tutorial->set_complete(false);
        auto* theme = tutorial->add_themes();
        theme->set_name("TutorialBuild");
        theme->set_start_time(10);
        theme->set_last_time(20);
        theme->set_complete_steps(2);
        theme->set_is_complete(false);
        auto* hint = theme->add_params();
        hint->set_name("hint");
        hint->set_string_value("storage");
        auto* researched = profile.add_researched_unlocks();
        researched->set_type(game_logic::research_unlocks::RESEARCHED_UNLOCK_UNIT);
        researched->set_target_id(1);
        researched->set_level(3);
        auto* rating = profile.mutable_player_info()->add_unlocks();
        rating->set_type(game_logic::unlocks::UNLOCK_RATING);
        rating->set_state(game_logic::unlocks::UNLOCK_STATE_TUTORIAL);
        return profile;
    }

    // Asks the server for the profile and builds the base from its answer.
    void loadServedBase() {
        startClient();
        server->setAnswer(kProfilePath, {.body = servedProfile().SerializeAsString()});
        std::string body;
        bool done = false;
        GSRequest* request = GSProtocol::makeRequestImpl(kProfilePath, {}, gameAPI::protocol::getGameAPIQueue(),
                                                         [&](const GSResponseInfo& info) {
                                                             if (info.data)
                                                                 body.assign(info.data, info.data + info.dataSize);
                                                             done = true;
                                                         });
        ASSERT_NE(request, nullptr);
        ASSERT_TRUE(pump([&] { return done; }));
        game_logic::profile_data::ProfileData profile;
        ASSERT_TRUE(profile.ParseFromString(body));
        loadBase(profile);
        ASSERT_TRUE(mHandler.attach(*mBase));
    }

    // Sends the pending actions and gives every action the server has received, each as
    // "name(arg=value,...)".
    std::vector<std::string> flushAndReceive(size_t batches) {
        gameAPI::protocol::sendActions(true);
        EXPECT_TRUE(pump([&] { return static_cast<size_t>(server->count(kApplyActionsPath)) >= batches; }));
        std::vector<std::string> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kApplyActionsPath) continue;
            EXPECT_TRUE(r.valid) << r.problem;
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction action;
                if (!action.ParseFromString(value)) continue;
                std::string text = action.name() + "(";
                for (int i = 0; i < action.args_size(); ++i) {
                    const auto& arg = action.args(i);
                    text += (i ? "," : "") + arg.name() + "=";
                    if (arg.has_string_value()) text += arg.string_value();
                    else if (arg.has_bool_value()) text += arg.bool_value() ? "true" : "false";
                    else text += std::to_string(arg.int_value());
                }
                out.push_back(text + ")");
            }
        }
        return out;
    }
};

TEST_F(TutorialScriptTest, TechsHelperReadsTheTechnologiesDocument) {
    check({
        {"TechsHelper:getTechType('durty_bomb')", "8", ""},
        {"TechsHelper:getTechName(8)", "durty_bomb", ""},
        {"TechsHelper:getTechName(10)", "", "techType < numTechTypes"},
        {"TechsHelper:getTechType('napalm')", "10", "!\"Unknown tech type name!\""},
        {"TechsHelper:getTechType()", "10", "function must return a const char*"},
        {"TechsHelper:getTechOrder(5)", "2", ""},
        {"TechsHelper:getTechOrder(4)", "7", ""},
        {"TechsHelper:getTechOrder(-1)", "10", ""},
        {"TechsHelper:getTechResearcher(0, 0)", "34", ""},
        {"TechsHelper:getTechResearcher(12, -3)", "34", ""},
        {"TechsHelper:getTechMaxLevel(0)", "1", ""},
        {"TechsHelper:getTechWorkTime(0, 0)", "12", ""},
        {"TechsHelper:getTechWorkTime(0, 1)", "0", ""},
        {"TechsHelper:getTechWorkTime(0, 5)", "0", "attr.isValid()"},
        {"TechsHelper:getTechDamage(0, 0)", "150.5", ""},
        {"TechsHelper:getTechTarget(0, 0)", "1", ""},
        {"TechsHelper:getTechTarget(0, 1)", "3", "!\"Unknown tech target type name!\""},
        {"TechsHelper:getTechResourceCount(0, 0, true)", "40", ""},
        {"TechsHelper:getTechResearchResouceType(0, 0)", "1", ""},
        {"TechsHelper:getTechCapacity(8, 0)", "3", ""},
        // A wrong argument kind warns and reads as 0: the rocket strike's first level.
        {"TechsHelper:getTechWorkTime('x', 0)", "12", "function must return a int"},
        {"TechsHelper:getTechName({})", "rocket_strike", "function must return a int"},
    });
}

TEST_F(TutorialScriptTest, ResearchedUnlocksHelperReadsTheShippedResearchDocument) {
    check({
        {"ResearchedUnlocksHelper:getResearcherType(ResearchedUnlocks.tUnit, 0, 3)", "10", ""},
        {"ResearchedUnlocksHelper:getResearcherLevel(ResearchedUnlocks.tUnit, 0, 3)", "1", ""},
        {"ResearchedUnlocksHelper:getResearchResouceType(ResearchedUnlocks.tUnit, 0, 3)", "0", ""},
        {"ResearchedUnlocksHelper:getResearcherType(ResearchedUnlocks.tTech, 8, 3)", "34", ""},
        {"ResearchedUnlocksHelper:getResearchResouceType(ResearchedUnlocks.tTech, 8, 3)", "2", ""},
        {"ResearchedUnlocksHelper:getResearcherType(ResearchedUnlocks.tBuilding, 26, 6)", "0", ""},
        {"ResearchedUnlocksHelper:getResearcherLevel(ResearchedUnlocks.tBuilding, 26, 6)", "2", ""},
        {"ResearchedUnlocksHelper:getResearcherType(ResearchedUnlocks.tHero, 1, 2)", "8", ""},
        // Not in the document.
        {"ResearchedUnlocksHelper:getResearcherType(ResearchedUnlocks.tUnit, 0, 9)", "57", ""},
        {"ResearchedUnlocksHelper:getResearcherLevel(ResearchedUnlocks.tUnit, 0, 9)", "0", ""},
        {"ResearchedUnlocksHelper:getResearchResouceType(ResearchedUnlocks.tUnit, 0, 9)", "3", ""},
        // A kind that is none, and a kind that is no number.
        {"ResearchedUnlocksHelper:getResearcherType(5, 0, 3)", "57",
         "(type > Type::tInvalid) && (type < Type::numTypes)"},
        {"ResearchedUnlocksHelper:getResearcherLevel('unit', 0, 3)", "0", "function must return a int"},
    });
}

TEST_F(TutorialScriptTest, HelpersWithoutABaseGiveTheirFallbacks) {
    check({
        {"TutorialHelper:isActive()", "false", "gStarBase != nullptr"},
        {"TutorialHelper:addNecessaryResources(1, 2, 3)", "false", "gStarBase != nullptr"},
        {"TutorialHelper:getInfo_getReferenceNumMissions()", "1", ""},
        {"TutorialHelper:getInfo_getReferenceMissionName(0)", "tutorial01", ""},
        {"TutorialHelper:getInfo_getReferenceMissionName(1)", "",
         "index >= 0 && index < getInfo_getReferenceNumMissions()"},
        {"TutorialManagerHelper:getNumThemes()", "0", "gStarBase != nullptr"},
        {"TutorialManagerHelper:addNewTheme('TutorialBuild')", "-1", "gStarBase != nullptr"},
        {"TutorialManagerHelper:getThemeParamString(0, 'x')", "nil", "gStarBase != nullptr"},
        {"TutorialManagerHelper:getThemeParamInt(0, 'x', 4)", "4", "gStarBase != nullptr"},
        {"TutorialManagerHelper:isCanSkip()", "false", "gStarBase != nullptr"},
    });
    // An object of another class as self is the argument error.
    EXPECT_NE(eval("TutorialManagerHelper.getThemeParamString(5, 0, 'x')").find("bad argument #1"),
              std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TutorialScriptTest, TheScriptsDriveTheServedTutorialAndTheServerGetsEveryChange) {
    loadServedBase();
    EXPECT_EQ(mBase->getResearchedUnlocks().getLevel(gameAPI::ResearchedUnlocks::tUnit, 0), 3);
    EXPECT_EQ(gameAPI::Unlocks::getCurrentUnlocks(mBase.get()).getState(gameAPI::Unlocks::tRating),
              gameAPI::Unlocks::sTutorial);

    check({
        {"TutorialHelper:isActive()", "true", ""},
        {"TutorialManagerHelper:getNumThemes()", "1", ""},
        {"TutorialManagerHelper:getThemeIndex('TutorialBuild')", "0", ""},
        {"TutorialManagerHelper:getThemeIndex('')", "-1", ""},
        {"TutorialManagerHelper:getThemeCompleteSteps(0)", "2", ""},
        {"TutorialManagerHelper:getThemeParamString(0, 'hint')", "storage", ""},
        {"TutorialManagerHelper:getThemeParamString(0, 'missing')", "nil", ""},
        {"TutorialManagerHelper:getThemeParamString(0, 'missing', 'none')", "none", ""},
        // Another kind: the reader's default, after the report.
        {"TutorialManagerHelper:getThemeParamInt(0, 'hint', 9)", "9", "!\"Invalid value type!\""},
        {"TutorialManagerHelper:getThemeParamBool(0, 'hint', true)", "true", "!\"Invalid value type!\""},
        {"TutorialManagerHelper:getThemeCompleteSteps(3)", "0", "!\"Invalid tutorial theme index!\""},
        {"TutorialManagerHelper:isThemeComplete(-1)", "false", "!\"Invalid tutorial theme index!\""},
        // The writers, each reported.
        {"TutorialManagerHelper:addNewTheme('TutorialAttack')", "1", ""},
        {"TutorialManagerHelper:addNewTheme('TutorialAttack')", "-1", "!\"Theme already exists!\""},
        {"TutorialManagerHelper:setThemeCompleteSteps(0, 5)", "true", ""},
        {"TutorialManagerHelper:setThemeCompleteSteps(0, 3)", "true", ""},
        {"TutorialManagerHelper:getThemeCompleteSteps(0)", "5", ""},
        {"TutorialManagerHelper:setThemeComplete(1, true)", "true", ""},
        {"TutorialManagerHelper:setThemeParamInt(1, 'wave', 2)", "true", ""},
        {"TutorialManagerHelper:setThemeParamInt(1, 'wave', 2)", "true", ""},
        {"TutorialManagerHelper:setThemeParamBool(1, 'shown', false)", "true", ""},
        {"TutorialManagerHelper:setThemeParamString(1, 'note', string.rep('n', 64))", "false",
         "!\"Invalid string value!\""},
        {"TutorialManagerHelper:setThemeParamString(1, 'note', string.rep('n', 63))", "true", ""},
        {"TutorialManagerHelper:getThemeParamString(1, 'note') == string.rep('n', 63)", "true", ""},
        {"TutorialManagerHelper:setThemeParamInt(1, '', 1)", "false", "!\"Invalid tutorial theme param name!\""},
        // Wrong kinds warn and read as their defaults: index 0, value 0.
        {"TutorialManagerHelper:setThemeParamInt('one', 'count', {})", "true", "function must return a int"},
        {"TutorialManagerHelper:getThemeParamInt(0, 'count', -1)", "0", ""},
        {"TutorialHelper:addNecessaryResources(0, 0, 0)", "true", ""},
        {"TutorialManagerHelper:isCanSkip()", "true", ""},
    });
    EXPECT_TRUE(run("TutorialManagerHelper:tutorialRemoveBuilding(3) TutorialManagerHelper:setTutorialComplete()"));
    EXPECT_EQ(eval("TutorialHelper:isActive()"), "false");
    // The rating's tutorial ends: the owner's unlock state opens and is reported.
    gameAPI::Unlocks::getCurrentUnlocks(mBase.get()).openState(gameAPI::Unlocks::tRating);
    EXPECT_EQ(lua_gettop(L), 0);

    const std::string note(63, 'n');
    const std::vector<std::string> expected = {
        "set_tutorial_info(tutorial_name=TutorialAttack,is_complete=false,complete_steps=1)",
        "set_tutorial_info(tutorial_name=TutorialBuild,is_complete=false,complete_steps=5,hint=storage)",
        "set_tutorial_info(tutorial_name=TutorialAttack,is_complete=true,complete_steps=1)",
        "set_tutorial_info(tutorial_name=TutorialAttack,is_complete=true,complete_steps=1,wave=2)",
        "set_tutorial_info(tutorial_name=TutorialAttack,is_complete=true,complete_steps=1,wave=2)",
        "set_tutorial_info(tutorial_name=TutorialAttack,is_complete=true,complete_steps=1,wave=2,shown=false)",
        "set_tutorial_info(tutorial_name=TutorialAttack,is_complete=true,complete_steps=1,wave=2,shown=false,note=" +
            note + ")",
        "set_tutorial_info(tutorial_name=TutorialBuild,is_complete=false,complete_steps=5,hint=storage,count=0)",
        "remove_building(objUID=3)",
        "set_tutorial_complete()",
        "set_unlock_state(unlock_type=6,unlock_state=3)",
    };
    EXPECT_EQ(flushAndReceive(1), expected);
}

}  // namespace
}  // namespace lua_support_test
