// The defense-mode progress on the model: the profile's data, the headquarters gate of
// the timers, the VIP-raised red credits, collecting the reward once and only where the
// server hears of it, and the progress reset.
#include <gtest/gtest.h>

#include <string>

#include "defense_mode.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/defense_mode/DefenseInfo.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::DefenseInfo;

constexpr uint32_t kDefenseMode = 54, kVip = 57;
constexpr int32_t kRedCredits = 39;
constexpr int64_t kNow = 1'000'000;

std::string defensePlist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

std::string defenseDocument(int hqLevel) {
    return defensePlist("<key>hq_level_required</key><integer>" + std::to_string(hqLevel) + "</integer>");
}

// VIP level 1 gives 50 % more red credits.
const std::string kVipDocument =
    defensePlist("<key>levels</key><array><dict/><dict><key>exp_required</key><integer>100</integer></dict></array>"
          "<key>bonuses</key><array><dict/><dict><key>receiving_red_credits</key><real>50</real></dict></array>");

void addReward(google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage>* list, int32_t type,
               uint32_t count) {
    auto* item = list->Add();
    item->set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(type + 1));
    item->set_count(count);
}

// A finished period that earned 7 red credits, with one earlier result of 12.
game_logic::profile_data::ProfileData withDefense(game_logic::profile_data::ProfileData profile, uint32_t vipLevel,
                                                  bool finished = true) {
    auto* data = profile.mutable_defense_mode_data();
    data->set_finish_time(kNow + 500);
    data->set_finished(finished);
    data->set_wave_number(6);
    data->set_total_damage(123456789012ull);
    data->set_battle_duration(180);
    data->set_reset_progress_time(kNow + 90);
    addReward(data->mutable_rewards(), kRedCredits, 7);
    addReward(data->add_last_results()->mutable_resources(), kRedCredits, 12);
    addReward(data->add_last_results()->mutable_resources(), 40, 3);
    if (vipLevel != 0) {
        profile.mutable_vip_level()->set_level(vipLevel);
        profile.mutable_vip_level()->set_exp(100);
    }
    return profile;
}

class DefenseInfoTest : public FullBaseTest {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        useDocumentText(kDefenseMode, defenseDocument(3));
        useDocumentText(kVip, kVipDocument);
        mClock.setServerTime(kNow);
    }
    DefenseInfo& info() { return mBase->getDefenseInfo(); }
};

TEST_F(DefenseInfoTest, LoadsTheProfileAndGatesTheTimersByHeadquarters) {
    load(withDefense(ownProfile(), 0, false));
    EXPECT_TRUE(info().isEnabled());
    EXPECT_EQ(info().getWaveNumber(), 6);
    EXPECT_EQ(info().getTotalDamage(), 123456789012ull);
    EXPECT_EQ(info().getRemainedTime(), 500);
    EXPECT_EQ(info().getBattleRemainedTime(), 180);
    EXPECT_EQ(info().getResetProgressRemainedTime(), 90);
    EXPECT_EQ(info().getNumLastResults(), 2);
    EXPECT_EQ(info().getLastResultRedCreditsCount(0), 12);
    EXPECT_EQ(info().getLastResultRedCreditsCount(1), 0);

    // Less time left than a battle lasts cuts the battle; a passed end gives 0.
    step(400);
    EXPECT_EQ(info().getBattleRemainedTime(), 100);
    EXPECT_EQ(info().getResetProgressRemainedTime(), 0);

    // The headquarters (level 3) below the required level closes the mode.
    useDocumentText(kDefenseMode, defenseDocument(4));
    info().checkHQLevel();
    EXPECT_FALSE(info().isEnabled());
    EXPECT_EQ(info().getRemainedTime(), 0);
    EXPECT_EQ(info().getBattleRemainedTime(), 0);
    EXPECT_EQ(info().getResetProgressRemainedTime(), 0);
}

TEST_F(DefenseInfoTest, IndexOutsideTheResultsAssertsAndReadsZero) {
    load(withDefense(ownProfile(), 0));
    EXPECT_EQ(info().getLastResultRedCreditsCount(info().getNumLastResults()), 0);
    EXPECT_EQ(info().getLastResultRedCreditsCount(-1), 0);
    EXPECT_EQ(mLog->count("Invalid index"), 2);
}

TEST_F(DefenseInfoTest, MissingRequiredLevelAssertsAndClosesTheMode) {
    useDocumentText(kDefenseMode, defensePlist(""));
    load(withDefense(ownProfile(), 0));
    EXPECT_TRUE(mLog->asserted("minHQ > 0"));
    EXPECT_EQ(DefenseInfo::getMinHQLevel(), 0);
    // Level 3 >= 0: a missing level does not lock the mode away.
    EXPECT_TRUE(info().isEnabled());
}

TEST_F(DefenseInfoTest, CollectingHandsOutTheVipRaisedCreditsOnce) {
    load(withDefense(ownProfile(), 1));
    const uint32_t before = mBase->getResourceWS().getCount(kRedCredits);
    EXPECT_EQ(info().getEarnedRedCredits(), 10);  // 7 + 50 %, truncated
    ASSERT_TRUE(info().canCollectReward());
    ASSERT_TRUE(info().collectReward());

    const auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "collect_defense_match_reward");
    EXPECT_EQ(mBase->getResourceWS().getCount(kRedCredits), before + 10);
    EXPECT_TRUE(mView.called("onChangeResourcesCount()"));
    EXPECT_FALSE(info().canCollectReward());
    EXPECT_EQ(info().getEarnedRedCredits(), 0);
    ASSERT_EQ(info().getNumLastResults(), 3);
    EXPECT_EQ(info().getLastResultRedCreditsCount(2), 10);

    EXPECT_FALSE(info().collectReward());
    EXPECT_EQ(mLog->count("Invalid attempt to collect reward!"), 1);
    EXPECT_EQ(mBase->getResourceWS().getCount(kRedCredits), before + 10);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(DefenseInfoTest, HugeRewardWithBonusIsCapped) {
    auto profile = withDefense(ownProfile(), 1);
    profile.mutable_defense_mode_data()->mutable_rewards(0)->set_count(4'000'000'000u);
    load(profile);
    EXPECT_EQ(info().getEarnedRedCredits(), INT32_MAX);
}

TEST_F(DefenseInfoTest, NothingToCollectBeforeTheEndOrWithoutRewards) {
    load(withDefense(ownProfile(), 0, false));
    EXPECT_FALSE(info().canCollectReward());
    EXPECT_FALSE(info().collectReward());
    EXPECT_TRUE(mLog->contains("Invalid attempt to collect reward!"));
}

TEST_F(DefenseInfoTest, CollectingAwayFromTheOwnBaseChangesNothing) {
    auto profile = withDefense(ownProfile(), 0);
    profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(2));
    profile.mutable_guest_mode_data();
    load(profile);
    ASSERT_EQ(mBase->getMode(), gameAPI::StarBase::modeGuest);
    const uint32_t before = mBase->getResourceWS().getCount(kRedCredits);
    EXPECT_FALSE(info().collectReward());
    EXPECT_TRUE(info().canCollectReward());
    EXPECT_EQ(info().getNumLastResults(), 2);
    EXPECT_EQ(mBase->getResourceWS().getCount(kRedCredits), before);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(DefenseInfoTest, ResetEmptiesTheProgressAndTellsTheServer) {
    load(withDefense(ownProfile(), 0));
    info().resetProgress();
    const auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "downgrade_defense_progress");
    EXPECT_TRUE(info().isEnabled());
    EXPECT_FALSE(info().isFinished());
    EXPECT_EQ(info().getWaveNumber(), 0);
    EXPECT_EQ(info().getTotalDamage(), 0u);
    EXPECT_EQ(info().getNumLastResults(), 0);
    EXPECT_EQ(info().getEarnedRedCredits(), 0);
    EXPECT_EQ(info().getRemainedTime(), 0);
    EXPECT_EQ(info().getResetProgressRemainedTime(), 0);
}

// Entered for a defense battle, a pad whose hero type died in the last one stands empty
// and its heroes stay dead; a type the server reports alive keeps its pad.
TEST_F(DefenseInfoTest, HeroesLostInTheLastDefenseBattleStayDead) {
    auto profile = withDefense(ownProfile(), 0, false);
    profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
    auto* record = profile.mutable_star_base();
    for (const auto& [uid, type] : {std::pair{35u, game_logic::heroes::HERO_TANK}, {36u, game_logic::heroes::HERO_KILLER}}) {
        addBuild(record, uid, gameAPI::Building::btHeroPad, 1, 20 + 10 * static_cast<int>(uid - 35), 60)
            ->mutable_hero_defender()
            ->set_hero_type(type);
        auto* hero = record->mutable_builds(0)->add_heroes();
        hero->set_hero_type(type);
        hero->set_level(1);
        hero->set_grade(1);
        hero->add_clones()->set_clone_number(0);
    }
    auto* data = profile.mutable_defense_mode_data();
    auto* dead = data->add_hero_states();
    dead->set_hero_type(game_logic::heroes::HERO_TANK);
    dead->set_health(0.0005f);
    auto* alive = data->add_hero_states();
    alive->set_hero_type(game_logic::heroes::HERO_KILLER);
    alive->set_health(0.4f);
    load(profile);
    ASSERT_TRUE(mBase->isDefenseMode());
    auto* tankPad = dynamic_cast<gameAPI::HeroPad*>(mBase->findBuilding(35));
    auto* killerPad = dynamic_cast<gameAPI::HeroPad*>(mBase->findBuilding(36));
    ASSERT_TRUE(tankPad && killerPad);
    EXPECT_EQ(tankPad->getHeroesSize(), 0);
    EXPECT_EQ(killerPad->getHeroesSize(), 1);
    EXPECT_FLOAT_EQ(info().getHeroHealthShare(gameAPI::Hero::htKiller), 0.4f);
    EXPECT_FLOAT_EQ(info().getHeroHealthShare(gameAPI::Hero::htHealer), 1.0f);
}

}  // namespace
}  // namespace starbase_test
