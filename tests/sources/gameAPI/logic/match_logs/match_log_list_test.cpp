// The match-log lists of a base: which matches of an answer are listed, the newest and
// the unseen ones, and the requests refused before anything is sent.

#include <gtest/gtest.h>

#include <string>

#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/match_logs/MatchLogList.h"
#include "tests/sources/gameAPI/logic/match_logs/MatchFixture.h"

namespace matchlogs_test {
namespace {

using gameAPI::MatchLogList;
using game_logic::pvp_match::PVPMatchLog;

constexpr const char* kSelf = "fixture-player";

class MatchLogListTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        list = &load(ownProfile()).getMatchLogList();
    }
    MatchLogList* list = nullptr;
};

TEST_F(MatchLogListTest, AnAnswerListsAtMostTwentyOfItsMatches) {
    PVPMatchLog answer;
    for (int i = 0; i < 25; ++i) *answer.add_matches() = match("m" + std::to_string(i), kSelf, "enemy");
    ASSERT_TRUE(list->load(answer, true));
    EXPECT_EQ(list->getNum(MatchLogList::ltAttack), 20);
    EXPECT_STREQ(list->getLog(MatchLogList::ltAttack, 19)->getMatchId(), "m19");
    EXPECT_EQ(list->getNum(MatchLogList::ltDefense), 0);
}

TEST_F(MatchLogListTest, MatchesThatDoNotFitTheirListAreLoggedAndLeftOut) {
    PVPMatchLog attacks;
    *attacks.add_matches() = match("own-defence", "enemy", kSelf);
    *attacks.add_matches() = match("no-attacker", "", "enemy");
    *attacks.add_matches() = match("good", kSelf, "enemy");
    PVPMatchLog defences;
    *defences.add_matches() = match("own-attack", kSelf, "enemy");
    auto bad = match("bad-unit", "enemy", kSelf);
    bad.add_spawned_units()->set_count(1);  // no type
    *defences.add_matches() = bad;
    *defences.add_matches() = match("good-defence", "enemy", kSelf);

    ASSERT_TRUE(list->load(attacks, true));
    ASSERT_TRUE(list->load(defences, false));
    EXPECT_TRUE(mLog->contains("Wrong match log with match_id(own-defence), not fit with Attack log type, "
                               "defencer == playerSelf!"));
    EXPECT_TRUE(mLog->contains("Wrong match log with match_id(no-attacker), defenserPlayerID or attackerPlayerID "
                               "is Empty!"));
    EXPECT_TRUE(mLog->contains("Wrong match log with match_id(own-attack), not fit with Defence log type, "
                               "attaker == playerSelf!"));
    ASSERT_EQ(list->getNum(MatchLogList::ltAttack), 1);
    EXPECT_STREQ(list->getLog(MatchLogList::ltAttack, 0)->getMatchId(), "good");
    ASSERT_EQ(list->getNum(MatchLogList::ltDefense), 1);
    EXPECT_STREQ(list->getLog(MatchLogList::ltDefense, 0)->getMatchId(), "good-defence");
}

TEST_F(MatchLogListTest, TheNewestIsTheFirstOfTheGreatestTimesAboveZero) {
    EXPECT_EQ(list->getLastLogIndex(MatchLogList::ltAttack), -1);
    EXPECT_EQ(list->getLog(MatchLogList::ltAttack, 0), nullptr);
    EXPECT_TRUE(mLog->asserted("index < logs.size()"));

    PVPMatchLog zeros;
    for (int i = 0; i < 2; ++i) *zeros.add_matches() = match("z", "enemy", kSelf, 0);
    ASSERT_TRUE(list->load(zeros, false));
    EXPECT_EQ(list->getLastLogIndex(MatchLogList::ltDefense), -1);

    PVPMatchLog answer;
    for (uint32_t time : {5u, 9u, 3u, 9u}) {
        auto m = match("t" + std::to_string(time), kSelf, "enemy", time);
        m.set_is_new(time != 3);
        *answer.add_matches() = m;
    }
    ASSERT_TRUE(list->load(answer, true));
    EXPECT_EQ(list->getLastLogIndex(MatchLogList::ltAttack), 1);
    EXPECT_EQ(list->getNumNewLogs(MatchLogList::ltAttack), 3);
    list->getLog(MatchLogList::ltAttack, 0)->resetIsNew();
    EXPECT_EQ(list->getNumNewLogs(MatchLogList::ltAttack), 2);

    mLog->clear();
    EXPECT_EQ(list->getNum(2), 0);
    EXPECT_EQ(list->getLastLogIndex(-1), -1);
    EXPECT_EQ(list->getNumNewLogs(7), 0);
    EXPECT_EQ(list->getLog(2, 0), nullptr);
    EXPECT_EQ(mLog->assertions().size(), 4u);
    EXPECT_TRUE(mLog->asserted("type < numLogTypes"));
}

TEST_F(MatchLogListTest, OnlyTheTwoExactKindsAreRequested) {
    for (const char* kind : {"Attack", "defense", "attacks", ""}) {
        mLog->clear();
        EXPECT_FALSE(list->makeMatchLogsRequest(kind, "", "cb")) << kind;
        EXPECT_TRUE(mLog->contains(std::string("Wrong type('") + kind + "')! Valid types: 'attack', 'defence'"));
    }
    EXPECT_FALSE(list->makeMatchLogsRequest(nullptr, nullptr, nullptr));
    EXPECT_FALSE(list->isRequestPending(MatchLogList::ltAttack));
}

TEST_F(MatchLogListTest, TheNewestBaseOwnsTheCurrentList) {
    EXPECT_EQ(MatchLogList::current(), list);
    {
        game_logic::profile_data::ProfileData profile = ownProfile();
        gameAPI::StarBase next(profile, nullptr);
        EXPECT_EQ(MatchLogList::current(), &next.getMatchLogList());
        gameAPI::gStarBase = mBase.get();
    }
    EXPECT_EQ(MatchLogList::current(), nullptr);
}

}  // namespace
}  // namespace matchlogs_test
