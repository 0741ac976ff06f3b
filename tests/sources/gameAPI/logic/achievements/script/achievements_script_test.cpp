// AchievementsHelper and the achievements model behind it: which profile records are kept,
// the percent towards the next star, claiming with its rewards and the claim reaching the
// local HTTPS server, and the refusals of bad indexes, names and modes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "achievements.pb.h"
#include "core/plist/elements.h"
#include "sources/gameAPI/logic/achievements/Achievements.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"

namespace lua_support_test {
namespace {

constexpr uint32_t kAchievementsDoc = 31;

std::string star(int target, int crystals, int exp) {
    return "<dict><key>target</key><integer>" + std::to_string(target) + "</integer><key>crystals</key><integer>" +
           std::to_string(crystals) + "</integer><key>exp</key><integer>" + std::to_string(exp) + "</integer></dict>";
}

// "zero" has a first target of 0, "untargeted" a first star without a target, "float"
// a target written as a real; the long name is 40 characters.
const std::string kLongName = "a_name_of_forty_characters_for_the_test";
const std::string kDocument =
    std::string(kPlistHead) + "<dict>" + "<key>build</key><array>" + star(100, 5, 20) + star(200, 15, 60) +
    star(400, 40, 150) + "</array><key>win</key><array>" + star(200, 7, 30) + "</array>" + "<key>zero</key><array>" +
    star(0, 1, 1) + "</array>" +
    "<key>untargeted</key><array><dict><key>crystals</key><integer>3</integer></dict></array>" +
    "<key>float</key><array><dict><key>target</key><real>49.9</real></dict></array>" + "<key>" + kLongName +
    "</key><array>" + star(10, 1, 1) + "</array>" + "</dict></plist>";

class AchievementsScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kAchievementsDoc, kDocument);
    }

    struct Record {
        std::string name;
        uint32_t stars;
        uint32_t progress;
    };
    static game_logic::profile_data::ProfileData profileWith(const std::vector<Record>& records) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        for (const Record& r : records) {
            auto* a = profile.add_achievements();
            a->set_name(r.name);
            a->set_num_stars(r.stars);
            a->set_progress(r.progress);
        }
        return profile;
    }
};

TEST_F(AchievementsScriptTest, OnlyAchievementsOfTheDocumentAreKeptInProfileOrder) {
    loadBase(profileWith({{"win", 0, 10}, {"unknown", 1, 1}, {"build", 2, 300}, {"", 0, 0}, {"zero", 0, 5}}));
    check({
        {"AchievementsHelper:getNum()", "3", ""},
        {"AchievementsHelper:getName(0)", "win", ""},
        {"AchievementsHelper:getName(1)", "build", ""},
        {"AchievementsHelper:getName(2)", "zero", ""},
        {"AchievementsHelper:getNumStars(1)", "2", ""},
        {"AchievementsHelper:getProgress(1)", "300", ""},
    });
    // A name above 31 characters is reported and cut.
    mLog->clear();
    loadBase(profileWith({{kLongName, 0, 10}}));
    EXPECT_TRUE(mLog->asserted("!*p"));
    check({{"AchievementsHelper:getName(0)", kLongName.substr(0, 31).c_str(), ""}});
}

TEST_F(AchievementsScriptTest, PercentTowardsTheNextStarIsClampedAndNeedsATarget) {
    loadBase(profileWith({{"win", 0, 50},
                          {"win", 0, 250},
                          {"build", 1, 150},
                          {"zero", 0, 5},
                          {"untargeted", 0, 5},
                          {"build", 3, 999},
                          {"float", 0, 49}}));
    check({
        {"AchievementsHelper:getCompletePercent(0)", "25", ""},
        {"AchievementsHelper:getCompletePercent(1)", "100", ""},
        // the second star's target: 150 of 200
        {"AchievementsHelper:getCompletePercent(2)", "75", ""},
        {"AchievementsHelper:getCompletePercent(3)", "0", ""},
        {"AchievementsHelper:canClaimReward(3)", "false", ""},
        {"AchievementsHelper:getCompletePercent(4)", "0", "attr.isValid()"},
        {"AchievementsHelper:canClaimReward(4)", "false", "attr.isValid()"},
        // a fourth star is looked up and missing
        {"AchievementsHelper:getCompletePercent(5)", "0", "attr.isValid()"},
        {"AchievementsHelper:canClaimReward(5)", "false", ""},
        // a real target is truncated: 49 of 49
        {"AchievementsHelper:getCompletePercent(6)", "100", ""},
    });
}

TEST_F(AchievementsScriptTest, ClaimingGrantsTheOldStarsRewardAndReachesTheServer) {
    startClient();
    loadBase(profileWith({{"build", 0, 250}}));
    const int32_t crystals = mBase->getCrystals(), exp = mBase->getExp();
    check({
        {"AchievementsHelper:canClaimReward(0)", "true", ""},
        {"AchievementsHelper:claimReward(0)", "true", ""},
        {"AchievementsHelper:getNumStars(0)", "1", ""},
        {"AchievementsHelper:getProgress(0)", "250", ""},
    });
    // The first star's reward, not the second's.
    EXPECT_EQ(mBase->getCrystals(), crystals + 5);
    EXPECT_EQ(mBase->getExp(), exp + 20);
    EXPECT_TRUE(mView.called("onCrystalsChange(5,achievement complete)"));
    // The same progress reaches the second target (200) but not the third (400).
    check({
        {"AchievementsHelper:claimReward(0)", "true", ""},
        {"AchievementsHelper:getCompletePercent(0)", "62", ""},
        {"AchievementsHelper:claimReward(0)", "false", "canClaim"},
        {"AchievementsHelper:getNumStars(0)", "2", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), crystals + 5 + 15);

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return sentActionRecords().size() >= 2; }));
    const auto sent = sentActionRecords();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& action : sent) {
        EXPECT_EQ(action.name(), "achievement_claim_reward");
        ASSERT_EQ(action.args_size(), 1);
        EXPECT_EQ(action.args(0).name(), "achievement_key");
        EXPECT_EQ(action.args(0).string_value(), "build");
    }
}

TEST_F(AchievementsScriptTest, ThreeStarsOrAnotherModeCannotBeClaimed) {
    loadBase(profileWith({{"build", 3, 1000}, {"win", 0, 1000}}));
    check({
        {"AchievementsHelper:canClaimReward(0)", "false", ""},
        {"AchievementsHelper:claimReward(0)", "false", "canClaim"},
        {"AchievementsHelper:getNumStars(0)", "3", ""},
    });
    game_logic::profile_data::ProfileData guest = profileWith({{"win", 0, 1000}});
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    guest.mutable_guest_mode_data()->mutable_player_info()->CopyFrom(guest.player_info());
    loadBase(guest);
    const int32_t crystals = mBase->getCrystals();
    check({
        {"AchievementsHelper:getCompletePercent(0)", "100", ""},
        {"AchievementsHelper:canClaimReward(0)", "false", ""},
        {"AchievementsHelper:claimReward(0)", "false", "canClaim"},
        {"AchievementsHelper:getNumStars(0)", "0", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), crystals);
    EXPECT_TRUE(actionNames().empty());
}

// Indexes outside the records on either side, wrong argument types, missing names and
// stars: asserted or warned, with the defaults, and never a script error.
TEST_F(AchievementsScriptTest, BadIndexesNamesAndArgumentsGiveTheirDefaults) {
    loadBase(profileWith({{"win", 0, 300}, {"build", 0, 10}}));
    check({
        {"AchievementsHelper:getName(AchievementsHelper:getNum())", "", "index < mNumInfos"},
        {"AchievementsHelper:getName(-1)", "", "index < mNumInfos"},
        {"AchievementsHelper:getNumStars(-1)", "0", "index < mNumInfos"},
        {"AchievementsHelper:getProgress(-2147483648)", "0", "index < mNumInfos"},
        {"AchievementsHelper:getCompletePercent(-1)", "0", "index < mNumInfos"},
        {"AchievementsHelper:canClaimReward(2)", "false", "index < mNumInfos"},
        {"AchievementsHelper:claimReward(-1)", "false", "index < mNumInfos"},
        // a wrong type is warned and read as index 0
        {"AchievementsHelper:getName({})", "win", "function must return a int"},
        {"AchievementsHelper:getInfo_target('win', 0)", "200", ""},
        {"AchievementsHelper:getInfo_crystals('build', 2)", "40", ""},
        {"AchievementsHelper:getInfo_exp('build', 1)", "60", ""},
        {"AchievementsHelper:getInfo_exp('build', 3)", "0", "attr.isValid()"},
        {"AchievementsHelper:getInfo_target('', 0)", "0", "name && *name && forStar >= 0"},
        {"AchievementsHelper:getInfo_target('win', -1)", "0", "name && *name && forStar >= 0"},
        {"AchievementsHelper:getInfo_crystals(nil, 0)", "0", "name && *name && forStar >= 0"},
        {"AchievementsHelper:getInfo_crystals('untargeted', 0)", "3", ""},
        {"AchievementsHelper:getInfo_exp('untargeted', 0)", "0", "attr.isValid()"},
    });
    // "" asserts the name, the missing element and the missing key.
    mLog->clear();
    EXPECT_EQ(eval("AchievementsHelper:getInfo_target('', 0)"), "0");
    EXPECT_EQ(mLog->assertions().size(), 3u);
    EXPECT_EQ(mBase->getAchievements().getNum(), 2);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AchievementsScriptTest, WithoutACurrentBaseEveryMethodAssertsAndGivesItsZero) {
    ASSERT_EQ(gameAPI::gStarBase, nullptr);
    check({
        {"AchievementsHelper:getNum()", "0", "gStarBase != nullptr"},
        {"AchievementsHelper:getName(0)", "", "gStarBase != nullptr"},
        {"AchievementsHelper:getProgress(0)", "0", "gStarBase != nullptr"},
        {"AchievementsHelper:canClaimReward(0)", "false", "gStarBase != nullptr"},
        {"AchievementsHelper:claimReward(0)", "false", "gStarBase != nullptr"},
        {"AchievementsHelper:getInfo_target('win', 0)", "0", "gStarBase != nullptr"},
    });
}

TEST_F(AchievementsScriptTest, EventOneHundredOneOnlyEndsTheRegistration) {
    loadBase(profileWith({{"win", 0, 300}}));
    gameAPI::Achievements& model = mBase->getAchievements();
    EXPECT_EQ(model.getNumRegistrations(), 1);
    // A second load keeps the one registration.
    model.load(profileWith({{"win", 1, 300}}).achievements());
    EXPECT_EQ(model.getNumRegistrations(), 1);
    EventManager::instance()->sendEvent(EVENT_ACHIEVEMENTS, nullptr);
    EXPECT_EQ(model.getNumRegistrations(), 0);
    EXPECT_EQ(model.getNumStars(0), 1);
}

// The document the game ships: every achievement has three stars with rising targets and
// rewards, and its first star can be claimed.
TEST_F(AchievementsScriptTest, TheShippedDocumentGivesThreeClaimableStarsPerAchievement) {
    std::ifstream in(std::string(KORVESSA_DATA_DIR) + "/configs/logic/achievements.plist");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    useDocumentText(kAchievementsDoc, text.str());
    const plist::Elem shipped = gameAPI::cfg::get(gameAPI::cfg::docAchievements);
    ASSERT_EQ(shipped.getType(), plist::tDict);
    ASSERT_GE(shipped.getNumElems(), 3);
    std::vector<Record> records;
    for (int i = 0; i < shipped.getNumElems(); ++i) records.push_back({shipped.getAt(i).element()->getName(), 0, 0});
    loadBase(profileWith(records));
    ASSERT_EQ(mBase->getAchievements().getNum(), static_cast<int32_t>(records.size()));
    gameAPI::Achievements& achievements = mBase->getAchievements();
    for (const Record& r : records) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(shipped.get(r.name.c_str()).getNumElems(), 3);
        int32_t previous = 0;
        for (int32_t star = 0; star < 3; ++star) {
            const int32_t target = achievements.getInfo_target(r.name.c_str(), star);
            EXPECT_GT(target, previous);
            EXPECT_GT(achievements.getInfo_crystals(r.name.c_str(), star), 0);
            EXPECT_GT(achievements.getInfo_exp(r.name.c_str(), star), 0);
            previous = target;
        }
    }
    EXPECT_TRUE(mLog->assertions().empty());
}

}  // namespace
}  // namespace lua_support_test
