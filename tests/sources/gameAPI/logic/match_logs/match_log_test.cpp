// One match record: what a load copies from the server's match, the rules that make a
// load fail (and leave the record invalid), the readers' fallbacks outside their lists,
// the VIP bonus on the massacre credits and the recreation checks per base and session.

#include <gtest/gtest.h>

#include <string>

#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "tests/sources/gameAPI/logic/match_logs/MatchFixture.h"

namespace matchlogs_test {
namespace {

using gameAPI::AttackInfo;
using gameAPI::MatchLog;
using game_logic::pvp_match::PVPMatch;

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

void addUnit(google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>* list, int wireType, uint32_t count,
             uint32_t level) {
    auto* u = list->Add();
    u->set_unit_type(static_cast<game_logic::units::UnitType>(wireType));
    u->set_count(count);
    u->set_level(level);
}

void addHero(PVPMatch& m, int wireType, uint32_t level, uint32_t time) {
    auto* h = m.add_used_heroes();
    h->set_hero_type(static_cast<game_logic::heroes::HeroType>(wireType));
    h->set_level(level);
    h->set_use_time(time);
}

void addVideo(PVPMatch& m, int kind, const std::string& id, std::initializer_list<std::pair<int, uint32_t>> items) {
    auto* v = m.mutable_video()->add_videos();
    v->set_type(static_cast<game_logic::video::VideoType>(kind));
    auto* forced = v->mutable_forced_ads_video();
    forced->set_video_id(id);
    for (const auto& [type, count] : items) {
        auto* item = forced->mutable_reward()->add_items();
        item->set_type(static_cast<game_logic::rewards::RewardItemType>(type));
        item->set_count(count);
    }
}

class MatchLogTest : public MatchTest {};

TEST_F(MatchLogTest, ANeverLoadedRecordReadsAsEmpty) {
    MatchLog log;
    EXPECT_FALSE(log.isValid());
    EXPECT_EQ(log.getAttackerCorpCrystals(), -1);
    EXPECT_EQ(log.getUnitsRecreationCostCrystals(), 0);
    EXPECT_EQ(log.getUnitsRecreationCostResourceType(), 3);
    EXPECT_EQ(log.getNumSpawnedUnitGroups() + log.getNumUsedHeroes() + log.getNumRewardModules(), 0);
    EXPECT_STREQ(log.getMatchId(), "");
    EXPECT_STREQ(log.getForceVideoId(), "");
}

TEST_F(MatchLogTest, ALoadCopiesTheMatchSummingLootAndKeepingTheLastTechnologyPrice) {
    PVPMatch m = match("m-1", "p-att", "p-def", 1234);
    m.set_start_time(1200);
    m.set_can_recreate_units(false);
    m.mutable_attacker_info()->mutable_rating()->set_medals(77);
    m.mutable_attacker_info()->mutable_rating()->set_is_gold(true);
    addUnit(m.mutable_spawned_units(), 1, 5, 2);
    addUnit(m.mutable_spawned_units(), 10, 1, 3);
    addUnit(m.mutable_saved_units(), 10, 1, 3);
    auto* tech = m.add_used_techs();
    tech->set_tech_type(static_cast<game_logic::technology::TechnologyType>(4));
    tech->set_count(2);
    tech->set_level(1);
    addHero(m, 3, 7, 99);
    addResource(m.mutable_grab_resources(), 1, 100);
    addResource(m.mutable_grab_resources(), 1, 50);
    addResource(m.mutable_grab_resources(), 4, 9);
    addResource(m.mutable_techs_recreation_cost(), 2, 10);
    addResource(m.mutable_techs_recreation_cost(), 2, 30);
    m.mutable_units_recreation_cost()->set_type(static_cast<game_logic::resources::ResourceType>(4));
    m.mutable_units_recreation_cost()->set_count(500);
    m.set_units_recreation_cost_crystals(40);
    m.set_units_recreation_cost_crystals_without_discount(50);
    m.set_units_recreation_time(600);
    m.set_attacker_corp_crystals(45);
    m.set_attacker_corp_name("Corp");
    m.set_is_new(true);
    m.set_buyer(2);
    m.set_star_base_power(1ull << 40);
    // Only the first forced offer counts, and only its crystal items.
    addVideo(m, 2, "other", {{1, 1000}});
    addVideo(m, 1, "forced-1", {{1, 20}, {2, 500}, {1, 5}});
    addVideo(m, 1, "forced-2", {{1, 7}});

    MatchLog log;
    ASSERT_TRUE(log.load(m, nullptr));
    EXPECT_TRUE(log.isValid());
    EXPECT_STREQ(log.getMatchId(), "m-1");
    EXPECT_EQ(log.getTime(), 1234);
    EXPECT_EQ(log.getStartTime(), 1200);
    EXPECT_FALSE(log.isCanRecreateUnits());
    EXPECT_EQ(log.getNumTrophies(), -7);
    EXPECT_EQ(log.getDestroyedPersent(), 64u);
    EXPECT_STREQ(log.getAttackerPlayerName(), "Attacker");
    EXPECT_EQ(log.getAttackerPlayerRank(), 3);
    EXPECT_EQ(log.getAttackerPlayerTrophies(), 77u);
    EXPECT_TRUE(log.getAttackerPlayerGoldNick());
    EXPECT_FALSE(log.getDefenserPlayerGoldNick());
    ASSERT_EQ(log.getNumSpawnedUnitGroups(), 2);
    EXPECT_EQ(log.getSpawnedUnitType(0), 0);
    EXPECT_EQ(log.getSpawnedUnitType(1), 9);
    EXPECT_EQ(log.getSpawnedUnitCount(0), 5);
    EXPECT_EQ(log.getSavedUnitLevel(0), 3);
    EXPECT_EQ(log.getUsedTechType(0), 3);
    EXPECT_EQ(log.getUsedHeroType(0), 2);
    EXPECT_EQ(log.getUsedHeroTimestamp(0), 99);
    EXPECT_EQ(log.getGrabResources(0), 150);
    EXPECT_EQ(log.getGrabResources(2), 9);
    EXPECT_EQ(log.getTechsRecreationCostByResource(1), 30);
    EXPECT_EQ(log.getUnitsRecreationCostResourceType(), 2);
    EXPECT_EQ(log.getUnitsRecreationCostResourceCount(), 500);
    EXPECT_EQ(log.getUnitsRecreationCostCrystalsWithoutDiscount(), 50);
    EXPECT_EQ(log.getUnitsRecreationTime(), 600);
    EXPECT_EQ(log.getAttackerCorpCrystals(), 45);
    EXPECT_STREQ(log.getAttackerCorpName(), "Corp");
    EXPECT_TRUE(log.isNew());
    EXPECT_TRUE(log.isBuyer());
    EXPECT_EQ(log.getStarBasePower(), 1ull << 40);
    EXPECT_STREQ(log.getForceVideoId(), "forced-1");
    EXPECT_EQ(log.getForceVideoCrystals(), 25u);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
}

TEST_F(MatchLogTest, AMatchBreakingARuleFailsItsLoadAndStaysInvalid) {
    struct Case {
        const char* name;
        void (*spoil)(PVPMatch&);
        const char* assertion;
    };
    const Case cases[] = {
        // 11 is no unit type: the wire field is dropped, which must not read as a marine.
        {"unit type 11", [](PVPMatch& m) { addUnit(m.mutable_spawned_units(), 11, 1, 1); },
         "unitInfo.type < units::numUnitTypes && unitInfo.count > 0 && unitInfo.level > 0"},
        {"saved count 0", [](PVPMatch& m) { addUnit(m.mutable_saved_units(), 2, 0, 1); },
         "unitInfo.type < units::numUnitTypes && unitInfo.count > 0 && unitInfo.level > 0"},
        {"tech level 0",
         [](PVPMatch& m) {
             auto* t = m.add_used_techs();
             t->set_tech_type(static_cast<game_logic::technology::TechnologyType>(1));
             t->set_count(1);
             t->set_level(0);
         },
         "techInfo.type < techs::numTechTypes && techInfo.count > 0 && techInfo.level > 0"},
        {"hero type 4", [](PVPMatch& m) { addHero(m, 4, 1, 0); }, "Unknown hero type from proto!"},
        {"hero level 0", [](PVPMatch& m) { addHero(m, 1, 0, 0); },
         "heroInfo.type < Hero::numTypes && heroInfo.level > 0"},
        {"grab type 3", [](PVPMatch& m) { addResource(m.mutable_grab_resources(), 3, 1); },
         "resourceType < resources::numResourceTypes"},
        {"attacker info",
         [](PVPMatch& m) {
             auto* max = m.mutable_attacker_info()->add_resources_max();
             max->set_type(game_logic::resources::RESOURCE_TITAN);
             max->set_count(0x80000000u);
         },
         "resourceCount >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLog->clear();
        PVPMatch m = match("bad", "a", "d");
        c.spoil(m);
        // Through the wire, as the record arrives.
        PVPMatch wire;
        wire.ParsePartialFromString(m.SerializePartialAsString());
        MatchLog log;
        EXPECT_FALSE(log.load(wire, nullptr));
        EXPECT_FALSE(log.isValid());
        EXPECT_TRUE(mLog->asserted(c.assertion) || mLog->contains(c.assertion)) << mLog->text();
    }
}

TEST_F(MatchLogTest, ListsAreCappedAndReadersGiveTheirFallbacksOutsideThem) {
    PVPMatch m = match("caps", "a", "d");
    for (int i = 0; i < 33; ++i) addUnit(m.mutable_spawned_units(), 1, 1, 1);
    MatchLog log;
    ASSERT_TRUE(log.load(m, nullptr));
    EXPECT_EQ(log.getNumSpawnedUnitGroups(), 32);
    EXPECT_TRUE(mLog->asserted("canAdd()"));

    struct Case {
        int32_t value;
        int32_t expected;
        const char* assertion;
    };
    const Case cases[] = {
        {log.getSpawnedUnitType(-1), 10, "group >= 0 && group < mSpawnedUnits.size()"},
        {log.getSpawnedUnitType(32), 10, "group >= 0 && group < mSpawnedUnits.size()"},
        {log.getSavedUnitCount(0), 0, "group >= 0 && group < mSavedUnits.size()"},
        {log.getUsedTechType(0), 10, "group >= 0 && group < mUsedTechs.size()"},
        {log.getUsedHeroType(0), 3, "index >= 0 && index < mUsedHeroes.size()"},
        {log.getGrabResources(3), 0, "resourceType < resources::numResourceTypes"},
        {log.getGrabResources(-1), 0, "resourceType < resources::numResourceTypes"},
        {log.getTechsRecreationCostByResource(-1), 0,
         "resourcesType >= 0 && resourcesType < resources::numResourceTypes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.assertion;
        EXPECT_TRUE(mLog->asserted(c.assertion)) << c.assertion;
    }
    EXPECT_EQ(log.getRewardModule(0), nullptr);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < mRewardModules.size()"));
}

TEST_F(MatchLogTest, MassacreCreditsGetTheVipBonusOfTheBaseHoldingTheRecord) {
    useDocumentText(gameAPI::cfg::docVip,
                    plist("<key>bonuses</key><array><dict/><dict><key>receiving_blue_credits</key>"
                          "<real>10</real></dict></array>"));
    PVPMatch m = match("vip", "a", "d");
    m.mutable_corp_massacre_data()->set_credits(101);
    m.mutable_player_massacre_data()->set_credits(3);

    MatchLog plain;
    ASSERT_TRUE(plain.load(m, &load(ownProfile())));
    EXPECT_EQ(plain.getCorpMassacreCredits(), 101u);

    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.mutable_vip_level()->set_level(1);
    gameAPI::StarBase& vipBase = load(profile);
    MatchLog bonus;
    ASSERT_TRUE(bonus.load(m, &vipBase));
    EXPECT_EQ(bonus.getCorpMassacreCredits(), 111u);
    EXPECT_EQ(bonus.getPlayerMassacreCredits(), 3u);  // 3.3 keeps its integer part
    MatchLog baseless;
    ASSERT_TRUE(baseless.load(m, nullptr));
    EXPECT_EQ(baseless.getCorpMassacreCredits(), 101u);
}

TEST_F(MatchLogTest, TheDiscountPercentComesFromTheAttackDocument) {
    useDocumentText(gameAPI::cfg::docAttack, plist("<key>after_pvp_units_cost_discount</key><integer>25</integer>"));
    EXPECT_EQ(MatchLog::getInfo_unitsRecreationCrystalsDiscountPercent(), 25);
    useDocumentText(gameAPI::cfg::docAttack, plist("<key>after_pvp_units_cost_discount</key><integer>-5</integer>"));
    EXPECT_EQ(MatchLog::getInfo_unitsRecreationCrystalsDiscountPercent(), 0);
    EXPECT_TRUE(mLog->asserted("discountPercent >= 0"));
    useDocumentText(gameAPI::cfg::docAttack, plist(""));
    EXPECT_EQ(MatchLog::getInfo_unitsRecreationCrystalsDiscountPercent(), 0);
    EXPECT_TRUE(mLog->asserted("info.isValid()"));
}

TEST_F(MatchLogTest, RecreationNeedsAFinishedAttackAndThePrice) {
    PVPMatch m = match("r", "a", "d");
    addResource(m.mutable_attacker_info()->mutable_resources(), 1, 300);
    addResource(m.mutable_grab_resources(), 1, 200);
    m.mutable_units_recreation_cost()->set_type(static_cast<game_logic::resources::ResourceType>(1));
    m.mutable_units_recreation_cost()->set_count(400);
    addResource(m.mutable_techs_recreation_cost(), 1, 100);
    m.set_units_recreation_cost_crystals(50);
    // The checks read the base that holds the record: none, the own base, a running attack.
    MatchLog baseless;
    ASSERT_TRUE(baseless.load(m, nullptr));
    EXPECT_FALSE(baseless.canRecreateUnits());
    {
        MatchLog log;
        ASSERT_TRUE(log.load(m, &load(ownProfile())));
        EXPECT_FALSE(log.canRecreateUnitsForResource());
        EXPECT_FALSE(log.canRecreateUnits());
        EXPECT_FALSE(log.recreateUnitsForResource());
        EXPECT_TRUE(mLog->asserted("can"));
    }
    {
        MatchLog log;
        ASSERT_TRUE(log.load(m, &attackBase(AttackInfo::sBattle)));
        EXPECT_FALSE(log.canRecreateUnits());
    }
    {
        MatchLog log;
        ASSERT_TRUE(log.load(m, &attackBase(AttackInfo::sFinished)));
        // 300 held + 200 grabbed = 500 titan = 100 for technologies + 400 for units.
        EXPECT_TRUE(log.canRecreateUnitsForResource());
        EXPECT_TRUE(log.canRecreateUnits());
        // No crystals in the record's attacker, no corporation crystals known.
        EXPECT_FALSE(log.canRecreateUnitsForCrystals());
        EXPECT_FALSE(log.canRecreateUnitsForCorporationCrystals());

        PVPMatch dear = m;
        addResource(dear.mutable_techs_recreation_cost(), 1, 101);
        dear.set_attacker_corp_crystals(50);
        MatchLog other;
        ASSERT_TRUE(other.load(dear, mBase.get()));
        EXPECT_FALSE(other.canRecreateUnitsForResource());
        EXPECT_TRUE(other.canRecreateUnitsForCorporationCrystals());
    }

    // The session's attacker has a free recreation.
    MatchLog log;
    ASSERT_TRUE(log.load(m, &attackBase(AttackInfo::sFinished, 1)));
    EXPECT_TRUE(log.canRecreateUnitsForCrystals());
}

}  // namespace
}  // namespace matchlogs_test
