// The revenge on the model: what the own base loads from the profile and the "revenge"
// document, when it refuses, and the process-wide trophies, result, bonus time and abort.
#include <gtest/gtest.h>

#include <string>

#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/revenge/Revenge.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Revenge;

constexpr uint32_t kRevengeDocument = 22;

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

void setUnlock(game_logic::profile_data::ProfileData& profile, int type, int state) {
    auto* unlocks = profile.mutable_player_info()->mutable_unlocks();
    for (auto& u : *unlocks)
        if (u.type() == type) {
            u.set_state(static_cast<game_logic::unlocks::UnlockState>(state));
            return;
        }
    auto* u = unlocks->Add();
    u->set_type(static_cast<game_logic::unlocks::UnlockType>(type));
    u->set_state(static_cast<game_logic::unlocks::UnlockState>(state));
}

class RevengeTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        Revenge::resetProcessState();
        useDocumentText(kRevengeDocument, plist("<key>revenge_duration</key><string>10m</string>"
                                                "<key>revenge_duration_bonus</key><string>5m</string>"));
    }
    void TearDown() override {
        Revenge::resetProcessState();
        StarBaseTest::TearDown();
    }
    // The own base with a revenge record and the feature in `unlockState`.
    game_logic::profile_data::ProfileData withRevenge(int unlockState) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        setUnlock(profile, 9, unlockState);
        auto* r = profile.mutable_revenge();
        r->set_active(true);
        r->set_finish_time(5000);
        r->add_available_trophies(7);
        r->add_available_trophies(8);
        r->set_current_result(2);
        r->set_attack_player_name("Raider");
        r->set_attack_player_level(31);
        r->mutable_attack_player_rating()->set_current_rank(static_cast<game_logic::ratings::Rank>(30));
        r->mutable_attack_player_rating()->set_medals(12);
        r->set_new_logs_count(4);
        return profile;
    }
};

TEST_F(RevengeTest, BeforeAnyProfileTheStartValuesHold) {
    const struct {
        int32_t result;
        uint32_t trophies;
        bool logged;
    } cases[] = {{0, 0, false}, {1, 5, false}, {2, 10, false}, {3, 30, false}, {4, 0, true}, {-1, 0, true}};
    for (const auto& c : cases) {
        mLog->clear();
        EXPECT_EQ(Revenge::getAvaibleTrophies(c.result), c.trophies) << c.result;
        EXPECT_EQ(mLog->contains("wrong value = " + std::to_string(c.result) + ", det to 0"), c.logged) << c.result;
    }
    EXPECT_EQ(Revenge::getDurationTime(), 1u);
    EXPECT_FALSE(Revenge::isActive());
}

TEST_F(RevengeTest, TheOwnBaseLoadsTheRecordAndTheDocument) {
    game_logic::profile_data::ProfileData profile = withRevenge(3);
    // Field 11 counts only with field 10, which is absent here.
    profile.mutable_revenge()->mutable_best_match()->set_match_id("m-best");
    gameAPI::StarBase& base = load(profile);
    Revenge& revenge = base.getRevenge();
    ASSERT_TRUE(revenge.isLoaded());
    EXPECT_TRUE(Revenge::isActive());
    EXPECT_FALSE(Revenge::isTutorial());
    EXPECT_EQ(Revenge::getFinishTime(), 5000);
    EXPECT_EQ(Revenge::getDurationTime(), 600u);
    EXPECT_EQ(Revenge::getBonusTime(), 300u);
    EXPECT_EQ(Revenge::getCurrentResult(), 2u);
    // Two trophy values replace the first two; the third stays.
    EXPECT_EQ(Revenge::getAvaibleTrophies(1), 7u);
    EXPECT_EQ(Revenge::getAvaibleTrophies(2), 8u);
    EXPECT_EQ(Revenge::getAvaibleTrophies(3), 30u);
    EXPECT_STREQ(revenge.getAttackPlayerName(), "Raider");
    EXPECT_EQ(revenge.getAttackPlayerLevel(), 31u);
    EXPECT_EQ(revenge.getAttackPlayerRating()->getCurrentRank(), 2);
    EXPECT_EQ(revenge.getAttackPlayerRating()->getMedals(), 12u);
    ASSERT_NE(revenge.getBestMatchLog(), nullptr);
    EXPECT_EQ(revenge.getHasBeenAttackedMatchLog(), nullptr);
    EXPECT_EQ(revenge.getNumNewLogs(), 0);

    profile.mutable_revenge()->mutable_attacked_match()->set_match_id("m-attacked");
    gameAPI::StarBase& again = load(profile);
    ASSERT_NE(again.getRevenge().getHasBeenAttackedMatchLog(), nullptr);
    EXPECT_EQ(again.getRevenge().getNumNewLogs(), 4);
    again.getRevenge().clearNumNewLogs();
    EXPECT_EQ(again.getRevenge().getNumNewLogs(), 0);
}

TEST_F(RevengeTest, TheTutorialStateAndOddDocumentValues) {
    // A duration that is no text counts as one second; a missing bonus keeps its value.
    useDocumentText(kRevengeDocument, plist("<key>revenge_duration</key><integer>90</integer>"));
    load(withRevenge(2));
    EXPECT_TRUE(Revenge::isTutorial());
    EXPECT_EQ(Revenge::getDurationTime(), 1u);
    EXPECT_EQ(Revenge::getBonusTime(), 0u);
    EXPECT_TRUE(mLog->contains("revenge_duration_bonus"));
}

TEST_F(RevengeTest, ALockedFeatureOrAMissingRecordLoadsNothing) {
    EXPECT_FALSE(load(withRevenge(1)).getRevenge().isLoaded());
    EXPECT_TRUE(mLog->contains("Revenge loked, skip revenge loading."));
    EXPECT_EQ(Revenge::getDurationTime(), 1u);
    EXPECT_FALSE(Revenge::isActive());

    game_logic::profile_data::ProfileData profile = withRevenge(3);
    profile.clear_revenge();
    EXPECT_FALSE(load(profile).getRevenge().isLoaded());
    EXPECT_TRUE(mLog->contains("can't load: ProfileData isn't contain Revenge!"));
    EXPECT_EQ(Revenge::getFinishTime(), 0);
}

TEST_F(RevengeTest, BonusTimeExtendsOnlyWhileLessThanOneBonusIsLeft) {
    load(withRevenge(3));
    const int64_t now = 100000;
    const struct {
        int64_t remaining;
        uint32_t added;
        int64_t finish;
    } cases[] = {{100, 300, now + 400}, {400, 0, now + 400}, {300, 0, now + 300}, {-50, 300, now + 300}};
    for (const auto& c : cases) {
        mClock.setServerTime(now);
        gameAPI::Revenge::abortRevenge();
        // Only the process-wide finish time matters; set it through a fresh load.
        game_logic::profile_data::ProfileData profile = withRevenge(3);
        profile.mutable_revenge()->set_finish_time(static_cast<uint32_t>(now + c.remaining));
        load(profile);
        EXPECT_EQ(Revenge::addBonusTime(), c.added) << c.remaining;
        EXPECT_EQ(Revenge::getFinishTime(), c.finish) << c.remaining;
    }
    // Without a server time the local clock is now.
    mClock.forgetServerTime();
    mClock.setLocalTime(7000);
    Revenge::abortRevenge();
    EXPECT_EQ(Revenge::addBonusTime(), 300u);
    EXPECT_EQ(Revenge::getFinishTime(), 7300);
}

TEST_F(RevengeTest, AbortKeepsTheMatchIdOfAResultReached) {
    load(withRevenge(3));
    Revenge::saveCurrentMatchLogID("m-1");
    Revenge::updateCurrentResult(7);
    EXPECT_TRUE(mLog->contains("wrong value = 7"));
    EXPECT_EQ(Revenge::getCurrentResult(), 2u);
    Revenge::abortRevenge();
    EXPECT_TRUE(mLog->contains("Revenge has been aborted!"));
    EXPECT_FALSE(Revenge::isActive());
    EXPECT_EQ(Revenge::getFinishTime(), 0);
    EXPECT_STREQ(Revenge::getCurrentMatchLogID(), "m-1");

    Revenge::updateCurrentResult(0);
    Revenge::abortRevenge();
    EXPECT_STREQ(Revenge::getCurrentMatchLogID(), "");

    Revenge::saveCurrentMatchLogID("");
    EXPECT_TRUE(mLog->asserted("id && *id != '\\0'"));
    Revenge::saveCurrentMatchLogID(std::string(80, 'x').c_str());
    EXPECT_EQ(std::string(Revenge::getCurrentMatchLogID()), std::string(63, 'x'));
}

}  // namespace
}  // namespace starbase_test
