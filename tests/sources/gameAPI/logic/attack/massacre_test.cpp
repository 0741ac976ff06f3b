// The two massacres on the star base model: what a new one reads, the state answers of
// each kind (last results by status, slots refilled, a body that does not parse), the
// VIP bonus on rewards and credits, the per-base table of the attack-mode data, the
// available army, the timers and the massacre documents.

#include <gtest/gtest.h>

#include <string>

#include "corp_massacre.pb.h"
#include "massacre.pb.h"
#include "sources/gameAPI/logic/attack/Massacres.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace {

namespace cm = game_logic::corp_massacre;
namespace mm = game_logic::massacre;
using gameAPI::BaseMassacre;
using gameAPI::CorpMassacre;
using gameAPI::PlayerMassacre;

constexpr uint32_t kVip = 57, kCorpMassacre = 55, kMassacre = 56;

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

// Level 1 raises blue credits by 10 %.
const std::string kVipDocument =
    plist("<key>bonuses</key><array><dict/><dict><key>receiving_blue_credits</key><real>10</real></dict></array>");

cm::Corporation* addCorporation(cm::CorporationMassacreState& s, const char* name, const char* id, uint32_t members) {
    cm::Corporation* c = s.add_corporations();
    c->set_name(name);
    c->set_total_damage(100);
    c->mutable_logo()->set_background(4);
    c->mutable_logo()->set_bg_color("red");
    if (id) c->set_corporation_id(id);
    if (members) c->set_members_count(members);
    return c;
}

template <class Message>
bool apply(BaseMassacre& massacre, const Message& m) {
    const std::string body = m.SerializePartialAsString();
    return massacre.applyStateAnswer(body.data(), static_cast<uint32_t>(body.size()));
}

class MassacreTest : public starbase_test::StarBaseTest {
protected:
    gameAPI::StarBase& base(uint32_t vipLevel = 0, const char* corporationId = "corp-1") {
        game_logic::profile_data::ProfileData profile = ownProfile();
        if (vipLevel) profile.mutable_vip_level()->set_level(vipLevel);
        if (corporationId) profile.set_corporation_id(corporationId);
        return load(profile);
    }
    // A base entered for a massacre attack with `count` bases (base i: percent i + 1,
    // rewards 10 i and 20 i, number 100 + i); `selected` marks one of them.
    gameAPI::StarBase& attackBase(int count, int selected = -1) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        auto* data = profile.mutable_attack_mode_data();
        data->mutable_attacker_info()->CopyFrom(profile.player_info());
        data->set_attacker_hq_level(3);
        for (int i = 0; i < count; ++i) {
            cm::MassacreStarBase* c = data->mutable_corp_massacre_data()->add_star_bases();
            c->set_destroy_percent(static_cast<uint32_t>(i + 1));
            c->set_selected(i == selected);
            c->set_prev_reward(static_cast<uint32_t>(10 * i));
            c->set_max_reward(static_cast<uint32_t>(20 * i));
            c->set_base_number(static_cast<uint32_t>(100 + i));
            mm::MassacreStarBase* p = data->mutable_massacre_data()->add_star_bases();
            p->set_destroy_percent(static_cast<uint32_t>(i + 1));
            p->set_selected(i == selected);
        }
        data->mutable_corp_massacre_data()->mutable_available_army()->add_units(game_logic::units::UnitType(3));
        data->mutable_corp_massacre_data()->mutable_available_army()->add_heroes(game_logic::heroes::HeroType(1));
        profile.set_corporation_id("corp-1");
        return load(profile);
    }
};

TEST_F(MassacreTest, ANewMassacreHasNoStateYet) {
    gameAPI::StarBase& b = base();
    for (BaseMassacre* m :
         {static_cast<BaseMassacre*>(&b.getCorpMassacre()), static_cast<BaseMassacre*>(&b.getPlayerMassacre())}) {
        EXPECT_EQ(m->getStatus(), BaseMassacre::STATUS_NUM);
        EXPECT_TRUE(m->canJoinWar());
        EXPECT_EQ(m->getCantJoinTimer(), 0);
        EXPECT_EQ(m->selectedBase(), -1);
        EXPECT_EQ(m->getTotalDestroyPercent(), 0);
        EXPECT_EQ(m->getCurrentBlueCredits(), 0);
        EXPECT_EQ(m->getResetProgressRemainedTime(), 0);
        EXPECT_EQ(m->getLastWarResultsCount(), 0);
    }
    EXPECT_EQ(b.getCorpMassacre().corporationsCount(), 0);
    EXPECT_EQ(b.getPlayerMassacre().playersCount(), 0);
    EXPECT_TRUE(mLog->assertions().empty());
}

TEST_F(MassacreTest, LastResultsAreKeptOrReplacedByKindAndStatus) {
    struct Row {
        bool corporation;
        int status;
        bool replaced;
    };
    for (const Row& row :
         {Row{true, cm::NO_ACTIVE, true}, Row{true, cm::ACTIVE, false}, Row{true, cm::WAITING_RESULTS, true},
          Row{false, mm::NO_ACTIVE, true}, Row{false, mm::ACTIVE, false}, Row{false, mm::WAITING_RESULTS, false}}) {
        gameAPI::StarBase& b = base();
        BaseMassacre& m = row.corporation ? static_cast<BaseMassacre&>(b.getCorpMassacre()) : b.getPlayerMassacre();
        // First three results from a finished massacre, then two under the row's status.
        cm::CorporationMassacreState corp;
        mm::MassacreState player;
        corp.set_status(cm::NO_ACTIVE);
        player.set_status(mm::NO_ACTIVE);
        for (uint32_t v : {7u, 8u, 9u, 10u}) {
            corp.add_last_results(v);
            player.add_last_results(v);
        }
        ASSERT_TRUE(row.corporation ? apply(m, corp) : apply(m, player));
        // A fourth result does not fit.
        EXPECT_TRUE(mLog->asserted("canAdd()"));
        EXPECT_EQ(m.getLastWarResultsCount(), 3);

        corp.set_status(cm::MassacreStatus(row.status));
        player.set_status(mm::MassacreStatus(row.status));
        corp.clear_last_results();
        player.clear_last_results();
        corp.add_last_results(1);
        corp.add_last_results(2);
        player.add_last_results(1);
        player.add_last_results(2);
        ASSERT_TRUE(row.corporation ? apply(m, corp) : apply(m, player));
        EXPECT_EQ(m.getStatus(), row.status);
        EXPECT_EQ(m.getLastWarResultsCount(), row.replaced ? 2 : 3) << row.corporation << " " << row.status;
        EXPECT_EQ(m.getLastWarResult(0), row.replaced ? 1 : 7);
        EXPECT_EQ(m.getLastWarResult(2), row.replaced ? 0 : 9);
        EXPECT_EQ(m.getLastWarResult(5), 0);
        mLog->clear();
        EXPECT_EQ(m.getLastWarResult(-1), 0);
        EXPECT_TRUE(mLog->asserted("index < mNumElems"));
    }
}

TEST_F(MassacreTest, CorporationsAreRefilledAndAnAbsentIdDoesNotInheritTheSlot) {
    CorpMassacre& m = base().getCorpMassacre();
    cm::CorporationMassacreState s;
    s.set_status(cm::ACTIVE);
    for (int i = 0; i < 8; ++i) addCorporation(s, ("c" + std::to_string(i)).c_str(), i == 1 ? "corp-1" : "x", 5 + i);
    ASSERT_TRUE(apply(m, s));
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    EXPECT_EQ(m.corporationsCount(), 6);
    EXPECT_EQ(m.getCorporation(6), nullptr);
    EXPECT_STREQ(m.getCorporation(-1)->name.c_str(), "");
    EXPECT_EQ(m.getCorporation(-1)->logo.bg, 0);
    EXPECT_EQ(m.getCorporation(0)->logo.bg, 4);
    EXPECT_STREQ(m.getCorporation(0)->logo.bgColor.c_str(), "red");
    EXPECT_EQ(m.getMembersCount(), 6);
    mLog->clear();
    EXPECT_EQ(m.getCorporation(-2), nullptr);
    EXPECT_TRUE(mLog->asserted("index < mNumElems"));

    // The player's corporation drops to the second slot without its id.
    s.clear_corporations();
    addCorporation(s, "first", "other", 3);
    addCorporation(s, "second", nullptr, 0);
    ASSERT_TRUE(apply(m, s));
    EXPECT_EQ(m.corporationsCount(), 2);
    EXPECT_STREQ(m.getCorporation(1)->name.c_str(), "second");
    EXPECT_STREQ(m.getCorporation(1)->id.c_str(), "");
    EXPECT_EQ(m.getCorporation(1)->membersCount, 0u);
    EXPECT_EQ(m.getMembersCount(), 0);
}

TEST_F(MassacreTest, PlayersTakeRankAndAnAbsentIdDoesNotInheritTheSlot) {
    PlayerMassacre& m = base().getPlayerMassacre();
    mm::MassacreState s;
    s.set_status(mm::ACTIVE);
    for (int i = 0; i < 7; ++i) {
        mm::MassacreMember* p = s.add_members();
        p->set_name("p" + std::to_string(i));
        p->set_total_damage(static_cast<uint32_t>(i));
        p->set_player_id("id" + std::to_string(i));
        if (i == 0) p->mutable_rating()->set_current_rank(game_logic::ratings::Rank(30));
    }
    ASSERT_TRUE(apply(m, s));
    EXPECT_TRUE(mLog->asserted("!\"WTF!? too much elems!\""));
    EXPECT_EQ(m.playersCount(), 6);
    EXPECT_EQ(m.getPlayer(0)->rank, 2);
    // Without a rating the rank is the lowest.
    EXPECT_EQ(m.getPlayer(1)->rank, 0);
    EXPECT_EQ(m.getPlayer(6), nullptr);
    EXPECT_STREQ(m.getPlayer(-1)->name.c_str(), "");

    s.clear_members();
    mm::MassacreMember* p = s.add_members();
    p->set_name("anonymous");
    p->set_total_damage(1);
    ASSERT_TRUE(apply(m, s));
    EXPECT_EQ(m.playersCount(), 1);
    EXPECT_STREQ(m.getPlayer(0)->id.c_str(), "");
}

TEST_F(MassacreTest, AnAnswerThatDoesNotParseKeepsTheState) {
    gameAPI::StarBase& b = base();
    cm::CorporationMassacreState corp;
    corp.set_status(cm::ACTIVE);
    corp.set_finish_time(500);
    addCorporation(corp, "kept", "corp-1", 4);
    ASSERT_TRUE(apply(b.getCorpMassacre(), corp));
    mm::MassacreState player;
    player.set_status(mm::ACTIVE);
    player.set_blue_credits(12);
    ASSERT_TRUE(apply(b.getPlayerMassacre(), player));

    // A status outside the enum leaves the required field unset; bytes are no message.
    cm::CorporationMassacreState badCorp = corp;
    badCorp.clear_status();
    badCorp.mutable_unknown_fields()->append("\x08\x03", 2);
    mm::MassacreState badPlayer = player;
    badPlayer.clear_status();
    const std::string garbage = "\xff\xff\xff";
    EXPECT_FALSE(apply(b.getCorpMassacre(), badCorp));
    EXPECT_FALSE(apply(b.getPlayerMassacre(), badPlayer));
    EXPECT_FALSE(b.getCorpMassacre().applyStateAnswer(garbage.data(), 3));
    // A corporation without its logo makes the whole state fail.
    cm::CorporationMassacreState noLogo = corp;
    noLogo.mutable_corporations(0)->clear_logo();
    EXPECT_FALSE(apply(b.getCorpMassacre(), noLogo));

    EXPECT_EQ(b.getCorpMassacre().getStatus(), cm::ACTIVE);
    EXPECT_EQ(b.getCorpMassacre().getFinishTime(), 500);
    EXPECT_STREQ(b.getCorpMassacre().getCorporation(0)->name.c_str(), "kept");
    EXPECT_EQ(b.getPlayerMassacre().getCurrentBlueCredits(), 12);
}

TEST_F(MassacreTest, RewardsAndCreditsCarryTheVipBonus) {
    useDocumentText(kVip, kVipDocument);
    for (uint32_t level : {0u, 1u}) {
        gameAPI::StarBase& b = [&]() -> gameAPI::StarBase& {
            game_logic::profile_data::ProfileData profile = ownProfile();
            profile.set_mode(game_logic::profile_data::MODE_ATTACK);
            auto* data = profile.mutable_attack_mode_data();
            data->mutable_attacker_info()->CopyFrom(profile.player_info());
            for (int i = 0; i < 10; ++i) {
                cm::MassacreStarBase* c = data->mutable_corp_massacre_data()->add_star_bases();
                c->set_destroy_percent(0);
                c->set_selected(false);
                c->set_prev_reward(95);
                c->set_max_reward(200);
            }
            if (level) profile.mutable_vip_level()->set_level(level);
            return load(profile);
        }();
        CorpMassacre& m = b.getCorpMassacre();
        EXPECT_EQ(m.getPrevReward(0), level ? 104u : 95u);
        EXPECT_EQ(m.getMaxReward(9), level ? 220u : 200u);
        cm::CorporationMassacreState s;
        s.set_status(cm::ACTIVE);
        s.set_blue_credits(95);
        ASSERT_TRUE(apply(m, s));
        EXPECT_EQ(m.getCurrentBlueCredits(), level ? 104 : 95);
    }
}

TEST_F(MassacreTest, TheAttackModeDataFillsTheBaseTable) {
    {
        gameAPI::StarBase& b = attackBase(9, 4);
        EXPECT_TRUE(mLog->asserted("baseCount == MASSACRE_BASE_COUNT"));
        CorpMassacre& m = b.getCorpMassacre();
        EXPECT_EQ(m.getDestroyPercent(8), 9);
        EXPECT_EQ(m.getDestroyPercent(9), 0);
        EXPECT_EQ(m.getBaseNumber(8), 108);
        EXPECT_EQ(m.selectedBase(), 4);
        EXPECT_EQ(b.getPlayerMassacre().getDestroyPercent(8), 9);
        EXPECT_EQ(b.getPlayerMassacre().selectedBase(), 4);
        // The army arrives one above the game's types.
        EXPECT_TRUE(m.isUnitAvailable(2));
        EXPECT_FALSE(m.isUnitAvailable(3));
        EXPECT_TRUE(m.isHeroAvailable(0));
        EXPECT_FALSE(m.isTechAvailable(0));
    }
    mLog->clear();
    gameAPI::StarBase& b = attackBase(12);
    EXPECT_TRUE(mLog->asserted("baseCount == MASSACRE_BASE_COUNT"));
    CorpMassacre& m = b.getCorpMassacre();
    EXPECT_EQ(m.getDestroyPercent(9), 10);
    EXPECT_EQ(m.getTotalDestroyPercent(), 55);
    EXPECT_EQ(m.getPrevReward(9), 90u);
    EXPECT_EQ(m.selectedBase(), -1);
    m.selectBaseForAttack(9);
    m.selectBaseForAttack(10);
    m.selectBaseForAttack(-1);
    EXPECT_EQ(m.selectedBase(), 9);

    mLog->clear();
    struct OutOfRange {
        int32_t value;
        const char* logged;
    };
    for (const OutOfRange& c :
         {OutOfRange{m.getDestroyPercent(10), "getDestroyPercent():index > base count."},
          OutOfRange{static_cast<int32_t>(m.getPrevReward(-1)), "getPrevReward():index > base count."},
          OutOfRange{static_cast<int32_t>(m.getMaxReward(10)), "getMaxReward():index > base count."},
          OutOfRange{m.getBaseNumber(-1), "getBaseNumber():index > base count."}}) {
        EXPECT_EQ(c.value, 0) << c.logged;
        EXPECT_TRUE(mLog->contains(c.logged)) << c.logged;
    }
    EXPECT_EQ(mLog->assertions().size(), 4u);
}

TEST_F(MassacreTest, AStateReplacesTheArmyAndSetsTheTimers) {
    mClock.setServerTime(1000);
    CorpMassacre& m = attackBase(10).getCorpMassacre();
    cm::CorporationMassacreState s;
    s.set_status(cm::ACTIVE);
    s.set_can_join(false);
    s.set_cant_join_time(1300);
    s.set_reset_progress_time(1100);
    s.set_current_destroy_percent(42);
    s.mutable_available_army()->add_technologies(game_logic::technology::TechnologyType(5));
    ASSERT_TRUE(apply(m, s));
    EXPECT_FALSE(m.isUnitAvailable(2));
    EXPECT_TRUE(m.isTechAvailable(4));
    EXPECT_FALSE(m.canJoinWar());
    EXPECT_EQ(m.getCantJoinTimer(), 300);
    EXPECT_EQ(m.getResetProgressRemainedTime(), 100);
    EXPECT_EQ(m.getCurrentDestroyPercent(), 42);
    mClock.setServerTime(1400);
    EXPECT_EQ(m.getCantJoinTimer(), -100);
    EXPECT_EQ(m.getResetProgressRemainedTime(), 0);

    // Absent join fields keep what the last state said; the player massacre always opens.
    s.clear_can_join();
    s.clear_cant_join_time();
    ASSERT_TRUE(apply(m, s));
    EXPECT_FALSE(m.canJoinWar());
    mm::MassacreState p;
    p.set_status(mm::ACTIVE);
    PlayerMassacre& pm = mBase->getPlayerMassacre();
    ASSERT_TRUE(apply(pm, p));
    EXPECT_TRUE(pm.canJoinWar());
    EXPECT_EQ(pm.getCantJoinTimer(), 0);
}

TEST_F(MassacreTest, TheDocumentsGiveTheRewardBonusAndTheHeadquartersLevel) {
    useDocumentText(kCorpMassacre, plist("<key>reward_coeff_from_place</key><dict><key>1</key><real>1.25</real>"
                                         "<key>2</key><real>0.5</real><key>3</key><real>0.994</real></dict>"
                                         "<key>hq_required</key><integer>1</integer>"));
    EXPECT_EQ(gameAPI::massacreRewardBonusPercent(CorpMassacre::configRewardBonus(1)), 25);
    EXPECT_EQ(gameAPI::massacreRewardBonusPercent(CorpMassacre::configRewardBonus(2)), -50);
    EXPECT_EQ(gameAPI::massacreRewardBonusPercent(CorpMassacre::configRewardBonus(3)), -1);
    EXPECT_EQ(gameAPI::massacreRewardBonusPercent(CorpMassacre::configRewardBonus(4)), 0);
    EXPECT_EQ(gameAPI::massacreRewardBonusPercent(PlayerMassacre::configRewardBonus(1)), 0);
    EXPECT_EQ(CorpMassacre::getInfo_minHQLevel(), 1);
    EXPECT_EQ(PlayerMassacre::getInfo_minHQLevel(), 15);

    gameAPI::StarBase& withCorp = base();
    const int32_t hq = withCorp.getHeadquartersLevel();
    EXPECT_FALSE(withCorp.getCorpMassacre().isDisabled());
    EXPECT_EQ(withCorp.getPlayerMassacre().isNeedUpgradeHQ(), hq < 15);
    useDocumentText(kMassacre, plist("<key>hq_required</key><integer>" + std::to_string(hq + 1) + "</integer>"));
    EXPECT_TRUE(withCorp.getPlayerMassacre().isNeedUpgradeHQ());
    EXPECT_TRUE(withCorp.getPlayerMassacre().isDisabled());

    // Without a corporation the corporation massacre is closed whatever the level.
    gameAPI::StarBase& alone = base(0, nullptr);
    EXPECT_TRUE(alone.getCorpMassacre().isNeedCorp());
    EXPECT_FALSE(alone.getCorpMassacre().isNeedUpgradeHQ());
    EXPECT_TRUE(alone.getCorpMassacre().isDisabled());
}

}  // namespace
