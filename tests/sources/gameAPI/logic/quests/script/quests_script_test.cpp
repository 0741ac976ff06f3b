// QuestsHelper and Quest with the quest model behind them: which profile records become
// quests, the activation rule, goals counted from real upgrades and corporation wins,
// claims reaching the local HTTPS server, and the manual changes the scripts make.

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/content.h"
#include "core/file/file.h"
#include "core/plist/elements.h"
#include "network/stream/network_stream.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/quests/ContentModulePacks.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/ModelSides.h"
#include "tools/gs_server/QuestsServer.h"

namespace lua_support_test {
namespace {

using gameAPI::Building;

std::string quest(const std::string& name, const std::string& action, const std::string& rest = "") {
    return "<dict><key>name</key><string>" + name + "</string><key>action</key><string>" + action + "</string>" + rest +
           "</dict>";
}
std::string key(const std::string& k, int v) {
    return "<key>" + k + "</key><integer>" + std::to_string(v) + "</integer>";
}
std::string after(const std::string& name) {
    return "<key>start_condition</key><dict><key>quest_name</key><string>" + name + "</string></dict>";
}

// A: q1 (claimed in the profile), q2 (an upgrade quest waiting for q1), q3 (manual, with
// a content pack).
// B: two corporation-win quests; C: one waiting for q3, so C has no active quest.
// D: one failed quest and two the client cannot read; E: a fifth group. "titan_miner" is a known name that is skipped.
const std::string kQuestsDocument =
    std::string(kPlistHead) + "<dict><key>A</key><array>" + quest("q1", "client_manual", key("amount", 1)) +
    quest("q2", "upgrade",
          "<key>target</key><string>star_port</string>" + key("level", 3) + key("amount", 2) +
              key("reward_titan", 500) + key("reward_crystals", 20) + after("q1")) +
    quest("q3", "client_manual", key("amount", 10) + "<key>downloadable</key><true/>") + "</array><key>B</key><array>" +
    quest("w1", "corp_win", key("amount", 1)) + quest("w2", "corp_win", key("amount", 2)) +
    quest("titan_miner", "build", "<key>target</key><string>star_port</string>" + key("amount", 1)) +
    "</array><key>C</key><array>" + quest("w3", "corp_win", key("amount", 1) + after("q3")) +
    "</array><key>D</key><array>" + quest("x1", "client_manual", key("amount", 1)) + quest("bad", "dance") +
    quest("nounit", "train", "<key>target</key><string>dragon</string>") + "</array><key>E</key><array>" +
    quest("e1", "client_manual", key("amount", 1)) + "</array></dict></plist>";

struct Record {
    const char* name;
    const char* group;
    bool completed = false;
    bool claimed = false;
    bool failed = false;
    int progress = 0;
};

class QuestsScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(gameAPI::cfg::docQuests, kQuestsDocument);
    }

    // The own base with quests open, star ports 20, 21, 22 at levels 2, 3 and 1, and the
    // issue's records.
    static game_logic::profile_data::ProfileData questProfile() {
        game_logic::profile_data::ProfileData profile =
            profileWith({{20, Building::btStarPort, 2}, {21, Building::btStarPort, 3}, {22, Building::btStarPort, 1}});
        auto* unlock = profile.mutable_player_info()->add_unlocks();
        unlock->set_type(game_logic::unlocks::UNLOCK_QUESTS);
        unlock->set_state(game_logic::unlocks::UNLOCK_STATE_TUTORIAL);
        const std::vector<Record> records = {
            {"q1", "A", true, true},
            {"q2", "A"},
            {"q3", "A"},
            {"titan_miner", "B"},
            {"w1", "B"},
            {"w2", "B"},
            {"w3", "C"},
            {"x1", "D", false, false, true},
            {"bad", "D"},
            {"nounit", "D"},
            {"e1", "E"},
        };
        for (const Record& r : records) {
            auto* q = profile.add_quests();
            q->set_name(r.name);
            q->set_group(r.group);
            q->set_action_completed(r.completed);
            q->set_reward_claimed(r.claimed);
            q->set_action_failed(r.failed);
            q->set_progress(r.progress);
        }
        return profile;
    }
    gameAPI::QuestList& quests() { return mBase->getQuestList(); }
};

TEST_F(QuestsScriptTest, ProfileRecordsBecomeGroupsWithTheirActiveQuests) {
    loadBase(questProfile());
    // The fifth group's quest was dropped while loading; names outside the document and
    // an unknown action were left out.
    EXPECT_TRUE(mLog->asserted("mQuestGroups.canAdd()"));
    EXPECT_TRUE(mLog->asserted("!\"Unknown action type!\""));
    EXPECT_TRUE(mLog->asserted("!\"Unknown unit type name!\""));
    EXPECT_EQ(quests().getNumGroups(), 4);
    check({
        {"QuestsHelper:getQuestByName('titan_miner')", "nil", ""},
        {"QuestsHelper:getQuestByName('e1')", "nil", ""},
        {"QuestsHelper:getQuestByName('nobody')", "nil", ""},
        {"QuestsHelper:getQuestByName(nil)", "nil", "function must return"},
        // q1 is claimed, so q2 starts; its start condition is met.
        {"QuestsHelper:getActiveQuest('A'):getName()", "q2", ""},
        {"QuestsHelper:getQuestByName('q1'):isActive()", "false", ""},
        {"QuestsHelper:getQuestByName('q3'):isActive()", "false", ""},
        {"QuestsHelper:getActiveQuest('B'):getName()", "w1", ""},
        // C's only quest waits for q3's reward.
        {"QuestsHelper:hasActiveQuest('C')", "false", ""},
        // A failed record loads completed and failed, never active, never claimable.
        {"QuestsHelper:hasActiveQuest('D')", "false", ""},
        {"QuestsHelper:getQuestByName('x1'):isActionCompleted()", "true", ""},
        {"QuestsHelper:getQuestByName('x1'):isActionFailed()", "true", ""},
        {"QuestsHelper:getQuestByName('x1'):canClaimReward()", "false", ""},
        // An empty group name means any group: the first with an active quest.
        {"QuestsHelper:hasActiveQuest('')", "true", ""},
        {"QuestsHelper:getActiveQuest(''):getName()", "q2", ""},
        {"QuestsHelper:hasActiveQuest('Z')", "false", ""},
        {"QuestsHelper:getActiveQuest('Z')", "nil", "has"},
        // The definition read from the document.
        {"QuestsHelper:getQuestByName('q2'):getGroup()", "A", ""},
        {"QuestsHelper:getQuestByName('q2'):getActionType() == Quest.atBuildingUpgrade", "true", ""},
        {"QuestsHelper:getQuestByName('q2'):getTargetBuildingType() == Building.btStarPort", "true", ""},
        {"QuestsHelper:getQuestByName('q2'):getTargetCount()", "2", ""},
        {"QuestsHelper:getQuestByName('q2'):getRewardTitanCount()", "500", ""},
        {"QuestsHelper:getQuestByName('q2'):getRewardCrystalsCount()", "20", ""},
        {"QuestsHelper:getQuestByName('q2'):getRewardIsModule()", "false", ""},
        {"QuestsHelper:getQuestByName('q3'):getActionType() == Quest.atManual", "true", ""},
        // No pack: loaded at once.
        {"QuestsHelper:getQuestByName('q2'):isResourcesLoaded()", "true", ""},
        {"Quest.numActionTypes", "10", ""},
    });
    // The pack's name follows the pictures' size.
    const gameAPI::Quest* q3 = quests().getQuestByName("q3");
    ASSERT_NE(q3, nullptr);
    EXPECT_STREQ(q3->getPackName().c_str(), "quest_q3");
    gameAPI::Quest::setDoubleSizePacks(true);
    EXPECT_STREQ(q3->getPackName().c_str(), "quest_q3_2x");
    gameAPI::Quest::setDoubleSizePacks(false);
}

TEST_F(QuestsScriptTest, AnUpgradeCompletesTheQuestAndItsClaimPaysAndReachesTheServer) {
    startClient();
    loadBase(questProfile());
    ASSERT_TRUE(run("q2 = QuestsHelper:getQuestByName('q2')"));
    check({
        {"q2:getProgress()", "0", ""},
        {"QuestsHelper:claimRewardForActiveQuest('A')", "false", "canClaimReward"},
    });
    // Port 20's upgrade (2 to 3) re-evaluates the quest: ports 20 and 21 reach level 3,
    // port 22 stays below.
    ASSERT_TRUE(mBase->findBuilding(20)->upgradeInstantly(true));
    EXPECT_TRUE(mView.called("onQuestCompleted(q2)"));
    check({
        {"q2:isActionCompleted()", "true", ""},
        {"q2:getProgress()", "2", ""},
        {"q2:canClaimReward()", "true", ""},
    });

    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    const int32_t room = mBase->getResourceFreeSpace(gameAPI::resources::rtTitan);
    const int32_t crystals = mBase->getCrystals();
    mView.calls.clear();
    check({
        {"QuestsHelper:claimRewardForActiveQuest('A')", "true", ""},
        {"q2:isRewardClaimed()", "true", ""},
        {"q2:isActive()", "false", ""},
        {"QuestsHelper:getActiveQuest('A'):getName()", "q3", ""},
        {"QuestsHelper:claimRewardForQuest('A', 'q2')", "false", "canClaimReward"},
    });
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan + std::min(500, room));
    EXPECT_EQ(mBase->getCrystals(), crystals + 20);
    EXPECT_EQ(mView.count("onChangeResourcesCount"), 1);
    EXPECT_TRUE(mView.called("onCrystalsChange(20,quest)"));
    EXPECT_LT(mView.indexOf("onCrystalsChange"), mView.indexOf("onQuestRewardClaimed(q2)"));

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] {
        for (const auto& a : sentActionRecords())
            if (a.name() == "quest_claim_reward") return true;
        return false;
    }));
    bool found = false;
    for (const auto& action : sentActionRecords()) {
        if (action.name() != "quest_claim_reward") continue;
        found = true;
        ASSERT_EQ(action.args_size(), 1);
        EXPECT_EQ(action.args(0).name(), "quest_id");
        EXPECT_EQ(action.args(0).string_value(), "q2");
    }
    EXPECT_TRUE(found);
}

TEST_F(QuestsScriptTest, AGuestBaseClaimsNothing) {
    game_logic::profile_data::ProfileData own = questProfile();
    own.mutable_quests(1)->set_action_completed(true);
    loadBase(own);
    check({{"QuestsHelper:getQuestByName('q2'):canClaimReward()", "true", ""}});
    // Another player's base loads no quests at all, so the script finds nothing to claim.
    game_logic::profile_data::ProfileData guest = own;
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    guest.mutable_guest_mode_data()->mutable_player_info()->CopyFrom(guest.player_info());
    loadBase(guest);
    const int32_t crystals = mBase->getCrystals();
    check({
        {"QuestsHelper:getQuestByName('q2')", "nil", ""},
        {"QuestsHelper:claimRewardForActiveQuest('A')", "false", "has && mStarBase"},
    });
    EXPECT_EQ(mBase->getCrystals(), crystals);
    EXPECT_TRUE(actionNames().empty());
}

TEST_F(QuestsScriptTest, ACorporationWinCountsForEveryOpenWinQuestActiveOrNot) {
    loadBase(questProfile());
    check({
        {"select('#', QuestsHelper:onCorpWin())", "0", ""},
        {"QuestsHelper:getQuestByName('w1'):getProgress()", "1", ""},
        {"QuestsHelper:getQuestByName('w1'):isActionCompleted()", "true", ""},
        {"QuestsHelper:getQuestByName('w2'):getProgress()", "1", ""},
        {"QuestsHelper:getQuestByName('w2'):isActionCompleted()", "false", ""},
        // w3 is not active (its group waits for q3) and still counts.
        {"QuestsHelper:getQuestByName('w3'):isActive()", "false", ""},
        {"QuestsHelper:getQuestByName('w3'):isActionCompleted()", "true", ""},
        {"select('#', QuestsHelper:onCorpWin())", "0", ""},
        {"QuestsHelper:getQuestByName('w1'):getProgress()", "1", ""},
        {"QuestsHelper:getQuestByName('w2'):getProgress()", "2", ""},
        {"QuestsHelper:getQuestByName('w2'):isActionCompleted()", "true", ""},
    });
    EXPECT_EQ(mView.count("onQuestCompleted"), 3);
}

TEST_F(QuestsScriptTest, ManualChangesAreClampedCompletedAndSent) {
    loadBase(questProfile());
    ASSERT_TRUE(run("q3 = QuestsHelper:getQuestByName('q3'); q2 = QuestsHelper:getQuestByName('q2')"));
    takeActions();
    check({
        {"select('#', q3:setProgressForManual(2))", "0", ""},
        {"select('#', q3:setProgressForManual(2))", "0", ""},  // unchanged: nothing sent
        {"select('#', q3:setProgressForManual(-3))", "0", ""},
        {"q3:getProgress()", "0", ""},
        {"select('#', q2:setProgressForManual(1))", "0", "mActionType == atManual"},
        {"select('#', q3:setProgressForManual(99))", "0", ""},
        {"q3:getProgress()", "10", ""},
        {"q3:isActionCompleted()", "true", ""},
        {"select('#', q3:setProgressForManual(1))", "0", "!mActionCompleted"},
    });
    std::vector<starbase_test::Action> sent = takeActions();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].ints["progress"], 2);
    EXPECT_EQ(sent[1].ints["progress"], 0);
    EXPECT_EQ(sent[2].ints["progress"], 10);
    EXPECT_EQ(sent[2].texts["quest_name"], "q3");

    // Any kind may be reported done by the scripts: the target goes out, the local
    // progress stays.
    check({
        {"select('#', q2:setCompleteManual())", "0", ""},
        {"q2:getProgress()", "0", ""},
        {"q2:isActionCompleted()", "true", ""},
        {"select('#', q2:setCompleteManual())", "0", "!mActionCompleted"},
    });
    sent = takeActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "quest_set_progress");
    EXPECT_EQ(sent[0].ints["progress"], 2);
    EXPECT_TRUE(mView.called("onQuestCompleted(q2)"));
}

TEST_F(QuestsScriptTest, SkippingAndFailingLetTheGroupPickAgain) {
    loadBase(questProfile());
    check({
        // q2 is the first open quest: skipping it picks it again.
        {"QuestsHelper:skipActiveQuest('A')", "true", ""},
        {"QuestsHelper:getActiveQuest('A'):getName()", "q2", ""},
        {"QuestsHelper:skipQuest('A', 'q3')", "true", ""},
        {"QuestsHelper:skipQuest('A', 'nothing')", "false", ""},
        {"QuestsHelper:skipQuest('A', nil)", "false", "function must return"},
        {"QuestsHelper:skipQuest('', 'q2')", "false", "groupName && *groupName"},
        {"QuestsHelper:skipActiveQuest('C')", "false", "has && mStarBase"},
        {"QuestsHelper:failedAllIncompleteQuests('A')", "true", ""},
        {"QuestsHelper:getQuestByName('q2'):isActionFailed()", "true", ""},
        {"QuestsHelper:getQuestByName('q3'):isActionFailed()", "true", ""},
        {"QuestsHelper:getQuestByName('q1'):isActionFailed()", "false", ""},
        // The active index is left as it was.
        {"QuestsHelper:hasActiveQuest('A')", "true", ""},
        {"QuestsHelper:failedAllIncompleteQuests('Z')", "false", "has && mStarBase"},
    });
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"quest_set_is_fail", "quest_set_is_fail"}));
}

// A zip archive holding one file, as bytes, and the fingerprint the client computes for it.
std::string zipWith(const std::string& name, const std::string& text) {
    const char* path = "quest_pack_build.zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* z = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    zip_file_add(z, name.c_str(), zip_source_buffer(z, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}
std::string fingerprintOf(const std::string& bytes) {
    const char* path = "quest_pack_fp.zip";
    std::ofstream(path, std::ios::binary) << bytes;
    zip* z = file::zipOpen(file::stNone, path);
    EXPECT_NE(z, nullptr);
    simple_string<36> md5;
    if (z) EXPECT_TRUE(file::zipGetContentMD5(z, md5));
    if (z) file::zipClose(z, false);
    std::filesystem::remove(path);
    return md5.c_str();
}

// q3's pack "quest_q3" through the real content module and the server's content check.
class QuestPacksTest : public QuestsScriptTest {
protected:
    void SetUp() override {
        QuestsScriptTest::SetUp();
        std::filesystem::remove_all("storage/downloadable_content");
        std::filesystem::create_directories("storage");
        startClient();
        ASSERT_TRUE(network_stream::init());
        content::init();
        plist::Element* doc = plist::createDict(nullptr, nullptr);
        plist::Elem(doc).addDict("content").addDict("quest_q3");
        content::setup(plist::Elem(doc));
        delete doc;
        mPacks = std::make_unique<test::QuestsServer>(*server);
    }
    void TearDown() override {
        mPacks.reset();
        content::shutdown();
        QuestsScriptTest::TearDown();
        network_stream::shutdown();
        std::filesystem::remove_all("storage/downloadable_content");
    }
    bool settled(const gameAPI::Quest& q) {
        return pump([&] { return q.getResourcesState() != gameAPI::Quest::rsDownloading; });
    }

    std::unique_ptr<test::QuestsServer> mPacks;
    test_support::InstalledSide<gameAPI::ContentModulePacks, &gameAPI::setContentPacks> mContentPacks;
};

TEST_F(QuestPacksTest, AFailedDownloadIsRetriedAtTheNextRequestAndTheClaimRemovesThePack) {
    const std::string pack = zipWith("quest_q3.txt", "briefing");
    mPacks->offer("quest_q3", pack, fingerprintOf(pack));
    mPacks->setBroken("quest_q3", true);
    loadBase(questProfile());
    gameAPI::Quest* q3 = quests().getQuestByName("q3");
    ASSERT_NE(q3, nullptr);

    EXPECT_FALSE(q3->isResourcesLoaded());
    EXPECT_EQ(q3->getResourcesState(), gameAPI::Quest::rsDownloading);
    // Asking again while it runs starts nothing.
    EXPECT_FALSE(q3->isResourcesLoaded());
    EXPECT_TRUE(mLog->contains("startDownloadResources() already downloading."));
    ASSERT_TRUE(settled(*q3));
    // The broken archive failed: the quest listens no more and may ask again.
    EXPECT_EQ(q3->getResourcesState(), gameAPI::Quest::rsNotLoaded);
    EXPECT_EQ(q3->getNumRegistrations(), 0);
    EXPECT_FALSE(mView.called("onQuestContentDownloadingComplete()"));
    EXPECT_FALSE(content::isDownloaded("quest_q3"));

    mPacks->setBroken("quest_q3", false);
    EXPECT_FALSE(q3->isResourcesLoaded());
    ASSERT_TRUE(settled(*q3));
    EXPECT_EQ(q3->getResourcesState(), gameAPI::Quest::rsLoaded);
    EXPECT_TRUE(mView.called("onQuestContentDownloadingComplete()"));
    EXPECT_TRUE(content::isDownloaded("quest_q3"));
    EXPECT_TRUE(q3->isResourcesLoaded());

    // Claiming deletes the pack.
    q3->setCompleteManual();
    ASSERT_TRUE(quests().claimRewardForQuest("A", "q3"));
    EXPECT_FALSE(content::isDownloaded("quest_q3"));
    EXPECT_FALSE(std::filesystem::exists("storage/downloadable_content/quest_q3.zip"));
    EXPECT_EQ(q3->getResourcesState(), gameAPI::Quest::rsNotLoaded);

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return mPacks->actions().size() >= 2; }));
    const auto sent = mPacks->actions();
    EXPECT_EQ(sent[0].name(), "quest_set_progress");
    EXPECT_EQ(sent[1].name(), "quest_claim_reward");
}

}  // namespace
}  // namespace lua_support_test
