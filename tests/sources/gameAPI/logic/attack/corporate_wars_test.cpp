// The corporate war model on a fixture base: the state answers it reads (what is kept,
// replaced, cut and cleared), the bases and switches taken from the profile, the index
// checks and the process-wide switches of the war screens.

#include <gtest/gtest.h>

#include <string>

#include "corporation_war.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace {

using gameAPI::CorporateWars;
namespace cw = game_logic::corporation_war;
namespace pd = game_logic::profile_data;

constexpr uint32_t kWarDocument = 46;

cw::CorporationWarState state(cw::CorporationWarStatus status) {
    cw::CorporationWarState s;
    s.set_status(status);
    return s;
}

void addCorporation(cw::CorporationWarState& s, const char* name, uint32_t damage, const char* id = nullptr,
                    int members = -1) {
    cw::Corporation* c = s.add_corporations();
    c->set_name(name);
    c->set_total_damage(damage);
    c->mutable_logo()->set_background(1);
    c->mutable_logo()->set_bg_color("red");
    if (id) c->set_corporation_id(id);
    if (members >= 0) c->set_members_count(static_cast<uint32_t>(members));
}

void addChest(cw::CorporationWarState& s, cw::ChestType type, int count) {
    cw::CorporationWarReward* r = s.add_rewards();
    r->set_chest_type(type);
    r->set_chest_count(count);
}

bool apply(CorporateWars& w, const cw::CorporationWarState& s) {
    const std::string bytes = s.SerializePartialAsString();
    return w.applyStateAnswer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void withWarUnlock(pd::ProfileData& profile, game_logic::unlocks::UnlockState unlockState) {
    auto* u = profile.mutable_player_info()->add_unlocks();
    u->set_type(game_logic::unlocks::UNLOCK_TYPE_12);
    u->set_state(unlockState);
}

class CorporateWarsTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        CorporateWars::resetProcessState();
    }
    void TearDown() override {
        CorporateWars::resetProcessState();
        StarBaseTest::TearDown();
    }
    void useWarVersion(const char* entry) {
        useDocumentText(kWarDocument, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                                                  "<dict>") +
                                          entry + "</dict></plist>\n");
    }
    CorporateWars& wars() { return mBase->getCorporateWars(); }
};

TEST_F(CorporateWarsTest, ANewObjectHasNoWarYet) {
    load(ownProfile());
    CorporateWars& w = wars();
    EXPECT_EQ(w.getStatus(), CorporateWars::STATUS_NUM);
    EXPECT_TRUE(w.canJoinWar());
    EXPECT_EQ(w.getCantJoinTimer(), 0);
    EXPECT_EQ(w.selectedBase(), -1);
    EXPECT_EQ(w.corporationsCount(), 0);
    EXPECT_EQ(w.rewardsCount(), 0);
    EXPECT_EQ(w.getLastWarResultsCount(), 0);
    EXPECT_EQ(w.getFinishTime(), 0u);
    // The failed-qualification record exists before any failure, empty.
    ASSERT_NE(w.getCorporation(-1), nullptr);
    EXPECT_STREQ(w.getCorporation(-1)->name.c_str(), "");
    EXPECT_EQ(w.getCorporation(0), nullptr);
    EXPECT_FALSE(mLog->contains("does not exist"));
    // Below -1 no record is meant: a caller's mistake, logged.
    EXPECT_EQ(w.getCorporation(-2), nullptr);
    EXPECT_TRUE(mLog->contains("CorporateWars: corporation -2 does not exist"));
}

TEST_F(CorporateWarsTest, LastResultsAreReplacedOnlyWhenNoWarIsActive) {
    load(ownProfile());
    CorporateWars& w = wars();
    cw::CorporationWarState idle = state(cw::NO_ACTIVE);
    for (uint32_t r : {7u, 8u, 9u, 10u}) idle.add_last_results(r);
    ASSERT_TRUE(apply(w, idle));
    ASSERT_EQ(w.getLastWarResultsCount(), 3);
    EXPECT_EQ(w.getLastWarResult(2), 9);

    cw::CorporationWarState war = state(cw::WAR);
    war.add_last_results(1);
    ASSERT_TRUE(apply(w, war));
    EXPECT_EQ(w.getStatus(), CorporateWars::WAR);
    ASSERT_EQ(w.getLastWarResultsCount(), 3);
    EXPECT_EQ(w.getLastWarResult(0), 7);

    cw::CorporationWarState over = state(cw::NO_ACTIVE);
    over.add_last_results(4);
    ASSERT_TRUE(apply(w, over));
    ASSERT_EQ(w.getLastWarResultsCount(), 1);
    EXPECT_EQ(w.getLastWarResult(0), 4);
    // Outside the list, negative included, reads 0.
    EXPECT_EQ(w.getLastWarResult(1), 0);
    EXPECT_EQ(w.getLastWarResult(-1), 0);
}

TEST_F(CorporateWarsTest, AStateKeepsFourCorporationsAndTenChests) {
    load(ownProfile());
    CorporateWars& w = wars();
    cw::CorporationWarState s = state(cw::WAITING);
    for (int i = 0; i < 5; ++i) addCorporation(s, ("corp" + std::to_string(i)).c_str(), 100u + i);
    for (int i = 0; i < 12; ++i) addChest(s, cw::SILVER_CHEST, i + 1);
    s.set_finish_time(5000);
    ASSERT_TRUE(apply(w, s));
    EXPECT_TRUE(mLog->asserted("mCorporations.canAdd()"));
    EXPECT_TRUE(mLog->asserted("mChests.canAdd()"));
    EXPECT_EQ(w.corporationsCount(), 4);
    EXPECT_STREQ(w.getCorporation(3)->name.c_str(), "corp3");
    EXPECT_EQ(w.getCorporation(3)->totalDamage, 103u);
    EXPECT_EQ(w.getCorporation(0)->logo.bg, 1);
    EXPECT_STREQ(w.getCorporation(0)->logo.bgColor.c_str(), "red");
    EXPECT_EQ(w.getCorporation(4), nullptr);
    EXPECT_EQ(w.getCorporation(-2), nullptr);
    EXPECT_EQ(w.rewardsCount(), 10);
    EXPECT_EQ(w.chestType(9), cw::SILVER_CHEST);
    EXPECT_EQ(w.chestCount(9), 10);
    EXPECT_EQ(w.getFinishTime(), 5000u);
}

TEST_F(CorporateWarsTest, ChestIndexesAreCheckedAgainstTheChestsHeld) {
    load(ownProfile());
    CorporateWars& w = wars();
    cw::CorporationWarState s = state(cw::WAR);
    addChest(s, cw::GOLD_CHEST, 3);
    ASSERT_TRUE(apply(w, s));
    // Index 1 lies inside the capacity but past the one chest sent.
    for (int32_t index : {1, 9, 10, -1}) {
        mLog->clear();
        EXPECT_EQ(w.chestType(index), 0) << index;
        EXPECT_EQ(w.chestCount(index), 0) << index;
        EXPECT_TRUE(mLog->contains("outside the 1 chests")) << index;
    }
    EXPECT_EQ(w.chestType(0), cw::GOLD_CHEST);
    EXPECT_EQ(w.chestCount(0), 3);
}

TEST_F(CorporateWarsTest, ASlotWithoutIdOrCountKeepsNothingOfItsPreviousCorporation) {
    pd::ProfileData profile = ownProfile();
    profile.set_corporation_id("corp-A");
    load(profile);
    CorporateWars& w = wars();
    cw::CorporationWarState first = state(cw::WAR);
    addCorporation(first, "Alpha", 10, "corp-A", 25);
    addCorporation(first, "Beta", 20, "corp-B", 30);
    ASSERT_TRUE(apply(w, first));
    EXPECT_EQ(w.getMembersCount(), 25u);

    cw::CorporationWarState second = state(cw::WAR);
    addCorporation(second, "Gamma", 5);
    ASSERT_TRUE(apply(w, second));
    EXPECT_STREQ(w.getCorporation(0)->name.c_str(), "Gamma");
    EXPECT_STREQ(w.getCorporation(0)->id.c_str(), "");
    EXPECT_EQ(w.getCorporation(0)->membersCount, 0u);
    EXPECT_EQ(w.getMembersCount(), 0u);
}

TEST_F(CorporateWarsTest, ABrokenAnswerKeepsTheState) {
    load(ownProfile());
    CorporateWars& w = wars();
    cw::CorporationWarState s = state(cw::QUALIFICATION);
    addCorporation(s, "Alpha", 10);
    ASSERT_TRUE(apply(w, s));
    const std::string garbage = "\x08\x03\x2a\xff\xff";
    EXPECT_FALSE(w.applyStateAnswer(garbage.data(), static_cast<uint32_t>(garbage.size())));
    // A message missing its required status does not parse either.
    cw::CorporationWarState noStatus;
    noStatus.set_finish_time(9);
    const std::string partial = noStatus.SerializePartialAsString();
    EXPECT_FALSE(w.applyStateAnswer(partial.data(), static_cast<uint32_t>(partial.size())));
    EXPECT_EQ(w.getStatus(), CorporateWars::QUALIFICATION);
    EXPECT_EQ(w.corporationsCount(), 1);
    EXPECT_EQ(w.getFinishTime(), 0u);
    EXPECT_TRUE(mLog->contains("the state is kept"));
}

TEST_F(CorporateWarsTest, JoinFieldsChangeOnlyWhenSentAndTheTimerCountsToTheServerTime) {
    load(ownProfile());
    CorporateWars& w = wars();
    mClock.setServerTime(1000);
    cw::CorporationWarState s = state(cw::WAITING);
    s.set_can_join(false);
    s.set_cant_join_time(1300);
    s.set_waiting_time(600);
    ASSERT_TRUE(apply(w, s));
    EXPECT_FALSE(w.canJoinWar());
    EXPECT_EQ(w.getCantJoinTimer(), 300);
    EXPECT_EQ(w.getWaitingTime(), 600u);
    mClock.setServerTime(1400);
    EXPECT_EQ(w.getCantJoinTimer(), -100);
    // Absent fields keep their values.
    ASSERT_TRUE(apply(w, state(cw::WAITING)));
    EXPECT_FALSE(w.canJoinWar());
    EXPECT_EQ(w.getWaitingTime(), 600u);
    s.set_can_join(true);
    ASSERT_TRUE(apply(w, s));
    EXPECT_EQ(w.getCantJoinTimer(), 0);
}

TEST_F(CorporateWarsTest, TheAttackModeDataGivesTheBasesAndTheSelectedOne) {
    pd::ProfileData own = ownProfile();
    own.set_corporation_id("corp-A");
    own.mutable_corporation_info()->set_player_position("");
    load(own);
    CorporateWars& w = wars();
    EXPECT_STREQ(w.playerCorporationId(), "corp-A");

    pd::ProfileData attack = own;
    attack.set_mode(pd::MODE_ATTACK);
    attack.mutable_corporation_info()->set_player_position("officer");
    for (uint32_t i = 0; i < 11; ++i) {
        pd::WarStarBase* b = attack.mutable_attack_mode_data()->add_war_bases();
        b->set_destroy_percent(i * 10);
        b->set_selected(i == 4 || i == 7);
    }
    w.loadAttackModeData(attack);
    EXPECT_TRUE(mLog->asserted("baseCount == BASE_COUNT"));
    EXPECT_EQ(w.getDestroyPercent(9), 90u);
    EXPECT_EQ(w.selectedBase(), 7);
    EXPECT_STREQ(w.getPlayerRole(), "officer");
    mLog->clear();
    EXPECT_EQ(w.getDestroyPercent(10), 0u);
    EXPECT_TRUE(mLog->asserted("index < BASE_COUNT && index >= 0"));

    // Outside the attack mode the bases stay as they are.
    pd::ProfileData ownAgain = own;
    ownAgain.mutable_attack_mode_data()->add_war_bases()->set_destroy_percent(55);
    w.loadAttackModeData(ownAgain);
    EXPECT_EQ(w.getDestroyPercent(0), 0u);

    for (int32_t index : {10, -1}) {
        w.selectBaseForAttack(index);
        EXPECT_EQ(w.selectedBase(), 7) << index;
    }
    w.selectBaseForAttack(9);
    EXPECT_EQ(w.selectedBase(), 9);
}

TEST_F(CorporateWarsTest, AnEmptyRoleFallsBackToTheCorporationInformation) {
    pd::ProfileData own = ownProfile();
    own.mutable_corporation_info()->set_id("corp-A");
    own.mutable_corporation_info()->set_name("Alpha");
    own.mutable_corporation_info()->set_player_position("");
    load(own);
    EXPECT_STREQ(wars().getPlayerRole(), "");
    own.mutable_corporation_info()->set_player_position("leader");
    mBase->getCorporationInfo()->load(own.corporation_info());
    EXPECT_STREQ(wars().getPlayerRole(), "leader");
}

TEST_F(CorporateWarsTest, TheSecondWarNeedsItsVersionAndTheOpenUnlock) {
    struct Row {
        const char* entry;
        game_logic::unlocks::UnlockState unlock;
        bool disabled;
        bool needTutorial;
    };
    const Row rows[] = {
        {"<key>war_version</key><integer>2</integer>", game_logic::unlocks::UNLOCK_STATE_OPENED, false, false},
        {"", game_logic::unlocks::UNLOCK_STATE_OPENED, true, false},
        {"<key>war_version</key><integer>1</integer>", game_logic::unlocks::UNLOCK_STATE_OPENED, true, false},
        {"<key>war_version</key><string>2</string>", game_logic::unlocks::UNLOCK_STATE_OPENED, true, false},
        {"<key>war_version</key><integer>2</integer>", game_logic::unlocks::UNLOCK_STATE_LOCKED, true, true},
        {"<key>war_version</key><integer>2</integer>", game_logic::unlocks::UNLOCK_STATE_TUTORIAL, false, true},
    };
    for (const Row& row : rows) {
        useWarVersion(row.entry);
        pd::ProfileData own = ownProfile();
        withWarUnlock(own, row.unlock);
        mBase.reset();
        load(own);
        EXPECT_EQ(wars().isWar_2_Disabled(), row.disabled) << row.entry << " " << row.unlock;
        EXPECT_EQ(CorporateWars::needTutorial(), row.needTutorial) << row.entry << " " << row.unlock;
    }
}

TEST_F(CorporateWarsTest, TheWarScreensSwitchesAreProcessWide) {
    EXPECT_FALSE(CorporateWars::needShowInHUD());
    CorporateWars::showInHUD();
    EXPECT_TRUE(CorporateWars::needShowInHUD());
    EXPECT_FALSE(CorporateWars::needShowInHUD());

    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>corp_name</key><string>Fallen</string><key>result</key><integer>42</integer>"
        "<key>bg</key><integer>3</integer><key>shape_color</key><string>#00ff00</string>"
        "</dict></plist>\n";
    plist::Element* root = plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    ASSERT_NE(root, nullptr);
    CorporateWars::qualificationFail(plist::Elem(root));
    delete root;
    EXPECT_TRUE(CorporateWars::isQualificationFail());
    const CorporateWars::Corporation& failed = CorporateWars::failedQualification();
    EXPECT_STREQ(failed.name.c_str(), "Fallen");
    EXPECT_EQ(failed.totalDamage, 42u);
    EXPECT_EQ(failed.logo.bg, 3);
    EXPECT_EQ(failed.logo.fg, 0);
    EXPECT_STREQ(failed.logo.shapeColor.c_str(), "#00ff00");
    EXPECT_STREQ(failed.logo.fgColor.c_str(), "");
    EXPECT_STREQ(failed.id.c_str(), "");
    CorporateWars::resetQualificationFail();
    EXPECT_FALSE(CorporateWars::isQualificationFail());

    // A null element reads as an empty record.
    CorporateWars::qualificationFail(plist::Elem());
    EXPECT_STREQ(CorporateWars::failedQualification().name.c_str(), "");
}

}  // namespace
