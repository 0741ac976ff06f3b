// RevengeHelper and SpaceMap as the scripts see them: the revenge on the class table
// (start values, the loaded record, bonus time, abort, wrong results logged, no base),
// the galaxy map handed out by StarBaseHelper (items, empty values past the end, the
// walk by player id), and the "see_space_map" action received by the local HTTPS server.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "sources/gameAPI/logic/revenge/Revenge.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/GameFiles.h"

namespace lua_support_test {
namespace {

using gameAPI::Revenge;

constexpr uint32_t kRevengeDocument = 22;

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

class RevengeSpaceMapScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        Revenge::resetProcessState();
        useDocumentText(kRevengeDocument, plist("<key>revenge_duration</key><string>1h</string>"
                                                "<key>revenge_duration_bonus</key><string>30s</string>"));
        // The space map keeps its places in a documents folder of the test's own.
        file::shutdown();
        mDocuments = test::startTestFiles(".").documents.string();
    }
    void TearDown() override {
        Revenge::resetProcessState();
        ServerScriptTest::TearDown();
    }

    // The own base with the revenge open, a record with an attacked match, and the
    // galaxy map's players A, B and C ("C" not yet seen).
    static game_logic::profile_data::ProfileData profile() {
        game_logic::profile_data::ProfileData p = ownProfile();
        auto* unlock = p.mutable_player_info()->add_unlocks();
        unlock->set_type(game_logic::unlocks::UNLOCK_REVENGE);
        unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
        auto* r = p.mutable_revenge();
        r->set_active(true);
        r->set_finish_time(1010);
        r->set_attack_player_name("Raider");
        r->set_attack_player_level(31);
        r->mutable_attack_player_rating()->set_medals(12);
        r->mutable_attacked_match()->set_match_id("m-attacked");
        r->set_new_logs_count(3);
        for (const char* id : {"A", "B", "C"}) {
            auto* point = p.add_space_maps();
            point->set_player_id(id);
            point->set_player_name(std::string("name-") + id);
            point->set_expire_time(2000);
            point->set_antimatter(70);
            point->set_text_4("match-of-" + std::string(id));
            point->set_seen(id[0] != 'C');
        }
        return p;
    }

    std::string mDocuments;
};

TEST_F(RevengeSpaceMapScriptTest, RevengeHelperBeforeAndAfterTheProfile) {
    check({
        {"RevengeHelper:getAvaibleTrophies(1)", "5", ""},
        {"RevengeHelper:getAvaibleTrophies(2)", "10", ""},
        {"RevengeHelper:getAvaibleTrophies(3)", "30", ""},
        {"RevengeHelper:getAvaibleTrophies(0)", "0", ""},
        {"RevengeHelper:getAvaibleTrophies(4)", "0", "wrong value = 4, det to 0"},
        {"RevengeHelper:getDurationTime()", "1", ""},
        // Without a base the base's part gives its empty values.
        {"RevengeHelper:isLoaded()", "false", "gStarBase != nullptr"},
        {"RevengeHelper:getBestMatchLog()", "nil", "gStarBase != nullptr"},
        {"RevengeHelper:getAttackPlayerName()", "", "gStarBase != nullptr"},
        {"RevengeHelper:getAttackPlayerRating()", "nil", "gStarBase != nullptr"},
    });

    mClock.setServerTime(1000);
    loadBase(profile());
    check({
        {"RevengeHelper:isLoaded()", "true", ""},
        {"RevengeHelper:isActive()", "true", ""},
        {"RevengeHelper:isTutorial()", "false", ""},
        {"RevengeHelper:getFinishTime()", "1010", ""},
        {"RevengeHelper:getDurationTime()", "3600", ""},
        {"RevengeHelper:getAttackPlayerName()", "Raider", ""},
        {"RevengeHelper:getAttackPlayerLevel()", "31", ""},
        {"getmetatable(RevengeHelper:getAttackPlayerRating()) == PlayerRating", "true", ""},
        {"RevengeHelper:getAttackPlayerRating():getMedals()", "12", ""},
        {"RevengeHelper:getBestMatchLog()", "nil", ""},
        {"RevengeHelper:getHasBeenAttackedMatchLog():getMatchId()", "m-attacked", ""},
        {"RevengeHelper:getNumNewLogs()", "3", ""},
        // 10 s left with a 30 s bonus: extended; then 40 s left: nothing.
        {"RevengeHelper:addBonusTime()", "30", ""},
        {"RevengeHelper:getFinishTime()", "1040", ""},
        {"RevengeHelper:addBonusTime()", "0", ""},
        {"RevengeHelper:getFinishTime()", "1040", ""},
    });

    ASSERT_TRUE(run("RevengeHelper:saveCurrentMatchLogID('m-1') RevengeHelper:updateCurrentResult(2)"));
    mLog->clear();
    ASSERT_TRUE(run("RevengeHelper:updateCurrentResult(7)"));
    EXPECT_TRUE(mLog->contains("wrong value = 7"));
    ASSERT_TRUE(run("RevengeHelper:abortRevenge() RevengeHelper:clearNumNewLogs()"));
    check({
        {"RevengeHelper:getCurrentResult()", "2", ""},
        {"RevengeHelper:isActive()", "false", ""},
        {"RevengeHelper:getFinishTime()", "0", ""},
        {"RevengeHelper:getNumNewLogs()", "0", ""},
    });
    EXPECT_STREQ(Revenge::getCurrentMatchLogID(), "m-1");
    // Expired: the bonus counts from now.
    EXPECT_EQ(eval("RevengeHelper:addBonusTime()"), "30");
    EXPECT_EQ(eval("RevengeHelper:getFinishTime()"), "1030");
}

TEST_F(RevengeSpaceMapScriptTest, SpaceMapItemsAndTheWalkByPlayerId) {
    loadBase(profile());
    ASSERT_TRUE(run("map = StarBaseHelper:getSpaceMap()"));
    check({
        {"getmetatable(map) == SpaceMap", "true", ""},
        {"map:getItemsCount()", "3", ""},
        {"map:getPlayerName(1)", "name-B", ""},
        {"map:getPlayerId(2)", "C", ""},
        {"map:getMatchId(2)", "C", ""},
        {"map:getExpiredTimeStamp(0)", "2000", ""},
        {"map:getAntimatterCount(0)", "70", ""},
        {"map:getSectorId(0) >= 0 and map:getSectorId(0) < 8", "true", ""},
        {"map:getPosInSector(0).x >= 0.2 and map:getPosInSector(0).y >= 0.4", "true", ""},
        {"map:getPlayerName(3)", "", "Invalid space map item index!"},
        {"map:getSectorId(3)", "0", "Invalid space map item index!"},
        {"map:getPosInSector(3).x + map:getPosInSector(3).y", "0", "Invalid space map item index!"},
        {"map:getNextPlayerId('A')", "B", ""},
        {"map:getNextPlayerId('C')", "A", ""},
        {"map:getNextPlayerId('Z')", "", "Fail to find space map item with this playerId!"},
        {"StarBaseHelper:getAttackerSpaceMap():getItemsCount()", "0", ""},
    });
    // A handle kept past its base is refused, not read.
    loadBase(profile());
    EXPECT_EQ(eval("map:getItemsCount()").rfind("error", 0), 0u);
}

TEST_F(RevengeSpaceMapScriptTest, TheServerReceivesOneSeeSpaceMapAction) {
    startClient();
    loadBase(profile());
    ASSERT_TRUE(run("map = StarBaseHelper:getSpaceMap()"));
    EXPECT_EQ(eval("map:hasNewMapPointNotif()"), "true");
    ASSERT_TRUE(run("map:sendGalaxyMapHaveSeen() map:sendGalaxyMapHaveSeen()"));
    EXPECT_EQ(eval("map:hasNewMapPointNotif()"), "false");
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return !sentActions().empty(); }));
    EXPECT_EQ(sentActions(), std::vector<std::string>{"see_space_map"});
}

}  // namespace
}  // namespace lua_support_test
