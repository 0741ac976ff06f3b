// The player reward record on the fixture base: what an item reads of a server item,
// what claiming grants for each kind (and only crystals on the event's base), the 11-item
// cap with the chips counters, the massacre splits, copies that keep every part, the live
// handles that end with the reward, and the one "claim_reward" the local server gets.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/logic/ServedBaseFixture.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tools/gs_server/GsTestServer.h"

namespace {

namespace rw = game_logic::rewards;
using gameAPI::PlayerReward;
using gameAPI::PlayerRewardItem;
using gameAPI::ResourceWS;
using gameAPI::StarBase;
using gameAPI::resources::rtAntimatter;
using gameAPI::resources::rtTitan;

constexpr uint32_t kMining = 8, kCorpMassacre = 55, kMassacre = 56, kVip = 57;
constexpr uint32_t kWireBlueCredits = ResourceWS::BLUE_CREDITS + 1;

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

// Titan: the level-3 headquarters 7000 and the level-1 storage 3000; antimatter: 1000 in
// the headquarters.
std::string miningDocument() {
    auto levels = [](const std::string& level3) {
        std::string out = "<array>";
        for (int i = 0; i < 3; ++i) out += "<dict><key>capacity</key><integer>1000</integer></dict>";
        return out + level3 + "</array>";
    };
    return plist("<key>headquarters</key>" +
                 levels("<dict><key>capacity</key><integer>7000</integer><key>am_capacity</key><integer>1000</integer>"
                        "</dict>") +
                 "<key>titan_storage</key><array><dict><key>capacity</key><integer>1000</integer></dict>"
                 "<dict><key>capacity</key><integer>3000</integer></dict></array>");
}

std::string coefficients(int32_t place, const char* value) {
    return plist("<key>reward_coeff_from_place</key><dict><key>" + std::to_string(place) + "</key><real>" + value +
                 "</real></dict>");
}

rw::RewardItem* addRewardItem(rw::PlayerReward& m, rw::RewardItemType type, uint32_t count) {
    rw::RewardItem* item = m.add_items();
    item->set_type(type);
    item->set_count(count);
    return item;
}

rw::PlayerReward playerRewardOf(uint32_t id, const std::function<void(rw::PlayerReward&)>& fill) {
    rw::PlayerReward m;
    m.set_id(id);
    fill(m);
    return m;
}

class PlayerRewardTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(kMining, miningDocument());
        // Level 1 raises blue credits by 20 %.
        useDocumentText(kVip, plist("<key>bonuses</key><array><dict/><dict><key>receiving_blue_credits</key>"
                                    "<real>20</real></dict></array>"));
    }

    // The fixture's base with empty titan storages (capacity 10,000) and 700 of the
    // headquarters' 1000 antimatter.
    StarBase& base(uint32_t vipLevel = 1, bool eventBase = false) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* record = profile.mutable_star_base();
        record->mutable_builds(0)->mutable_resources(0)->set_count(0);
        record->mutable_builds(2)->mutable_resources(0)->set_count(0);
        auto* antimatter = record->mutable_builds(0)->add_resources();
        antimatter->set_type(game_logic::resources::RESOURCE_ANTIMATTER);
        antimatter->set_count(700);
        if (vipLevel) profile.mutable_vip_level()->set_level(vipLevel);
        if (eventBase) profile.set_mode(game_logic::profile_data::MODE_EVENT);
        StarBase& b = load(profile);
        b.getPlayerInfoPtr()->setCrystals(10);
        mView.calls.clear();
        return b;
    }

    PlayerReward loaded(const rw::PlayerReward& m) {
        PlayerReward reward;
        EXPECT_TRUE(reward.load(m, mBase.get()));
        return reward;
    }
};

TEST_F(PlayerRewardTest, AnItemReadsEveryPartOfTheServerItem) {
    base();
    const PlayerRewardItem empty;
    EXPECT_EQ(empty.getType(), PlayerRewardItem::RewardItemType_END);
    EXPECT_EQ(empty.getArtifactType(), 22);
    EXPECT_EQ(empty.getHeroCardType(), 3);
    EXPECT_EQ(empty.getHeroCloneType(), 3);
    EXPECT_EQ(empty.getResourceWSType(), 55);
    EXPECT_EQ(empty.getMiniBoostType(), 7);
    EXPECT_EQ(empty.getMiniBoostTarget(), -1);
    EXPECT_EQ(empty.getModule(), nullptr);
    EXPECT_FALSE(empty.isPercent());

    rw::RewardItem wire;
    wire.set_type(rw::MODULE);
    wire.set_visualization_type(rw::SILVER_CHEST);
    wire.set_count(2);
    wire.mutable_module()->set_type(game_logic::modules::ModuleType(3));
    wire.mutable_module()->set_tier(game_logic::modules::TIER_RARE);
    wire.mutable_module()->set_level(4);
    wire.mutable_module()->set_is_random(true);
    wire.set_artifact_type(game_logic::modules::ArtifactType(5));
    wire.set_artifact_level(2);
    wire.set_drones_duration("1h30m");
    wire.mutable_hero_card()->set_hero_type(game_logic::heroes::HeroType(2));
    wire.mutable_hero_card()->set_is_random(true);
    wire.set_hero_clone_type(game_logic::heroes::HeroType(3));
    wire.set_mini_boost_type(game_logic::mini_boosts::MiniBoostType(2));
    // Only a resource-without-storage item reads its kind.
    wire.set_resource_ws_type(game_logic::resources::ResourceWithoutStorageType(kWireBlueCredits));
    PlayerRewardItem item;
    item.load(wire, mBase.get());
    EXPECT_EQ(item.getType(), PlayerRewardItem::MODULE);
    EXPECT_EQ(item.getVisualizationType(), PlayerRewardItem::SILVER_CHEST);
    EXPECT_EQ(item.getCount(), 2);
    EXPECT_TRUE(item.isPercent());  // no field 11
    ASSERT_NE(item.getModule(), nullptr);
    EXPECT_EQ(item.getModule()->getType(), 2);
    EXPECT_EQ(item.getModule()->getTier(), gameAPI::Module::tRare);
    EXPECT_EQ(item.getModule()->getLevel(), 4u);
    EXPECT_TRUE(item.isModuleRandom());
    EXPECT_EQ(item.getArtifactType(), 4);
    EXPECT_EQ(item.getArtifactLevel(), 3);
    EXPECT_EQ(item.getDronesDuration(), 5400);
    EXPECT_EQ(item.getHeroCardType(), 1);
    EXPECT_TRUE(item.isRandomHeroCard());
    EXPECT_EQ(item.getHeroCloneType(), 2);
    EXPECT_EQ(item.getMiniBoostType(), 1);
    EXPECT_EQ(item.getResourceWSType(), 55);

    // A copy owns a module of its own; each module handle ends with its item.
    auto copy = std::make_unique<PlayerRewardItem>(item);
    ASSERT_NE(copy->getModule(), nullptr);
    EXPECT_NE(copy->getModule(), item.getModule());
    EXPECT_EQ(copy->getModule()->getTier(), gameAPI::Module::tRare);
    const uint32_t slot = copy->getModule()->liveSlot(), generation = copy->getModule()->liveGeneration();
    copy.reset();
    EXPECT_FALSE(live_object::isLive(slot, generation));
    EXPECT_EQ(item.getModule()->getLevel(), 4u);
}

TEST_F(PlayerRewardTest, CreditsCarryTheVipBonusOnlyWithABaseAndALevel) {
    struct Case {
        uint32_t vipLevel;
        bool withBase;
        int32_t wireType;
        int32_t count;
    };
    for (const Case& c : {Case{1, true, kWireBlueCredits, 120}, Case{1, false, kWireBlueCredits, 100},
                          Case{0, true, kWireBlueCredits, 100}, Case{1, true, ResourceWS::RED_CREDITS + 1, 100},
                          Case{1, true, ResourceWS::DUEL_TICKET + 1, 100}}) {
        base(c.vipLevel);
        rw::RewardItem wire;
        wire.set_type(rw::RESOURCE_WITHOUT_STORAGE);
        wire.set_count(100);
        wire.set_resource_ws_type(game_logic::resources::ResourceWithoutStorageType(c.wireType));
        PlayerRewardItem item;
        item.load(wire, c.withBase ? mBase.get() : nullptr);
        EXPECT_EQ(item.getResourceWSType(), c.wireType - 1);
        EXPECT_EQ(item.getCount(), c.count) << c.vipLevel << " " << c.withBase << " " << c.wireType;
    }
}

TEST_F(PlayerRewardTest, ClaimingGrantsEachKindToTheBase) {
    struct Case {
        const char* name;
        std::function<void(rw::PlayerReward&)> fill;
        std::function<void(StarBase&)> check;
    };
    const Case cases[] = {
        {"titan without field 11 is a percentage", [](auto& m) { addRewardItem(m, rw::TITAN, 50); },
         [](StarBase& b) { EXPECT_EQ(b.getResource(rtTitan), 5000); }},
        {"titan with field 11 is an amount", [](auto& m) { addRewardItem(m, rw::TITAN, 50)->set_is_absolute(true); },
         [](StarBase& b) { EXPECT_EQ(b.getResource(rtTitan), 50); }},
        {"antimatter is cut to the free space", [](auto& m) { addRewardItem(m, rw::ANTIMATTER, 1000); },
         [](StarBase& b) { EXPECT_EQ(b.getResource(rtAntimatter), 1000); }},
        {"crystals", [](auto& m) { addRewardItem(m, rw::CRYSTALS, 7); },
         [this](StarBase& b) {
             EXPECT_EQ(b.getCrystals(), 17);
             EXPECT_TRUE(mView.called("onCrystalsChange(7,compensation)")) << testing::PrintToString(mView.calls);
         }},
        {"blue credits with the VIP bonus",
         [](auto& m) {
             addRewardItem(m, rw::RESOURCE_WITHOUT_STORAGE, 100)
                 ->set_resource_ws_type(game_logic::resources::ResourceWithoutStorageType(kWireBlueCredits));
         },
         [](StarBase& b) { EXPECT_EQ(b.getResourceWS().getCount(ResourceWS::BLUE_CREDITS), 120u); }},
        {"an artifact changes nothing", [](auto& m) { addRewardItem(m, rw::ARTIFACT, 3); },
         [this](StarBase& b) {
             EXPECT_EQ(b.getResource(rtTitan), 0);
             EXPECT_EQ(b.getCrystals(), 10);
             EXPECT_TRUE(mView.calls.empty()) << testing::PrintToString(mView.calls);
         }},
        {"the gold nick", [](auto& m) { addRewardItem(m, rw::GOLD_NICK_NAME, 1); },
         [](StarBase& b) { EXPECT_TRUE(b.getPlayerRankHelper()->isGold()); }},
        {"reinforcements", [](auto& m) { addRewardItem(m, rw::REINFORCEMENT, 4); },
         [](StarBase& b) { EXPECT_EQ(b.getPlayerInfo().getForceUnitCounter(), 4); }},
        {"drones for the item's duration", [](auto& m) { addRewardItem(m, rw::DRONES, 2)->set_drones_duration("1h"); },
         [](StarBase& b) {
             EXPECT_EQ(b.getCurrentDrones().getDronsCountWithAdditional(), b.getCurrentDrones().getDronsCount() + 2);
         }},
        {"hero cards",
         [](auto& m) {
             addRewardItem(m, rw::HERO_CARDS, 6)->mutable_hero_card()->set_hero_type(game_logic::heroes::HeroType(2));
         },
         [](StarBase& b) { EXPECT_EQ(b.getHeroesInventory().getHeroCardNum(1), 6u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarBase& b = base();
        PlayerReward reward = loaded(playerRewardOf(5, c.fill));
        reward.apply(&b);
        EXPECT_TRUE(reward.isClaimed());
        c.check(b);
        EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
    }
}

TEST_F(PlayerRewardTest, ASecondClaimOnlyLogs) {
    StarBase& b = base();
    PlayerReward reward = loaded(playerRewardOf(31, [](auto& m) { addRewardItem(m, rw::CRYSTALS, 7); }));
    reward.apply(&b);
    reward.apply(&b);
    EXPECT_EQ(b.getCrystals(), 17);
    EXPECT_TRUE(mLog->contains("applyReward(index = 31) claimed."));
    EXPECT_TRUE(mLog->contains("applyReward(index = 31) ERROR already claimed."));
    const std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "claim_reward");
    EXPECT_EQ(actions[0].ints.at("reward_id"), 31);
    EXPECT_TRUE(gameAPI::protocol::isBatchDue());

    // A reward the server sent as claimed is not claimed again.
    PlayerReward claimed = loaded(playerRewardOf(32, [](auto& m) {
        m.set_is_claimed(true);
        addRewardItem(m, rw::CRYSTALS, 7);
    }));
    claimed.apply(&b);
    EXPECT_EQ(b.getCrystals(), 17);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(PlayerRewardTest, TheEventBaseTakesOnlyTheCrystals) {
    StarBase& b = base(1, true);
    ASSERT_TRUE(b.isEventOwnMode());
    PlayerReward reward = loaded(playerRewardOf(8, [](auto& m) {
        addRewardItem(m, rw::TITAN, 50);
        addRewardItem(m, rw::CRYSTALS, 3);
        addRewardItem(m, rw::GOLD_NICK_NAME, 1);
        addRewardItem(m, rw::RESOURCE_WITHOUT_STORAGE, 100)
            ->set_resource_ws_type(game_logic::resources::ResourceWithoutStorageType(kWireBlueCredits));
        addRewardItem(m, rw::CRYSTALS, 4);
    }));
    reward.apply(&b);
    EXPECT_EQ(b.getCrystals(), 17);
    EXPECT_EQ(b.getResource(rtTitan), 0);
    EXPECT_FALSE(b.getPlayerRankHelper()->isGold());
    EXPECT_EQ(b.getResourceWS().getCount(ResourceWS::BLUE_CREDITS), 0u);
    EXPECT_EQ(mView.count("onCrystalsChange"), 2);
    EXPECT_TRUE(mView.called("onCrystalsChange(4,compensation)"));
}

TEST_F(PlayerRewardTest, ElevenItemsAreKeptAndEveryModuleCountsForTheChips) {
    base();
    const rw::PlayerReward m = playerRewardOf(3, [](rw::PlayerReward& r) {
        r.set_event_type(rw::CHIPS_REMOVE);
        for (uint32_t i = 0; i < 15; ++i) {
            rw::RewardItem* item = addRewardItem(r, i % 5 == 0 ? rw::MODULE : rw::CRYSTALS, i);
            if (i % 5 == 0) {
                item->mutable_module()->set_type(game_logic::modules::ModuleType(1));
                item->mutable_module()->set_tier(game_logic::modules::ModuleTier(i == 10 ? 3 : 1));
                item->mutable_module()->set_level(1);
            }
        }
        for (auto [tier, count] : {std::pair{1, 5}, {1, 2}, {3, 9}}) {
            auto* chip = r.mutable_chips_remove_info()->add_chips();
            chip->set_tier(game_logic::modules::ModuleTier(tier));
            chip->set_count(static_cast<uint32_t>(count));
        }
    });
    PlayerReward reward = loaded(m);
    EXPECT_EQ(reward.getRewardType(), PlayerReward::CHIPS_REMOVE);
    ASSERT_EQ(reward.getItemsCount(), 11);
    EXPECT_EQ(reward.getItem(10)->getCount(), 10);
    EXPECT_EQ(reward.getItem(11), nullptr);
    EXPECT_EQ(reward.getItem(-1), nullptr);
    // Modules at 0 and 5 (tier 1) and 10 (tier 3); chips 5 + 2 of tier 1, 9 of tier 3.
    EXPECT_EQ(reward.getChipsModulesCount(0), 2);
    EXPECT_EQ(reward.getChipsModulesCount(2), 1);
    EXPECT_EQ(reward.getChipsCount(0), 7);
    EXPECT_EQ(reward.getChipsCount(1), 0);
    EXPECT_EQ(reward.getChipsCount(2), 9);
    EXPECT_EQ(reward.getChipsCount(3), 0);
    EXPECT_EQ(reward.getChipsModulesCount(-1), 0);

    // A module past the cap still counts.
    rw::PlayerReward more = m;
    more.mutable_items(14)->set_type(rw::MODULE);
    more.mutable_items(14)->mutable_module()->set_type(game_logic::modules::ModuleType(1));
    more.mutable_items(14)->mutable_module()->set_tier(game_logic::modules::TIER_RARE);
    more.mutable_items(14)->mutable_module()->set_level(1);
    PlayerReward counted = loaded(more);
    EXPECT_EQ(counted.getItemsCount(), 11);
    EXPECT_EQ(counted.getChipsModulesCount(1), 1);

    // Without chips data nothing is counted.
    more.clear_chips_remove_info();
    EXPECT_EQ(loaded(more).getChipsModulesCount(0), 0);
}

TEST_F(PlayerRewardTest, MassacreBlueCreditsSplitIntoBaseAndPlaceBonus) {
    struct Case {
        bool corporation;
        const char* coefficient;
        uint32_t vipLevel;
        int32_t base, bonus;
    };
    for (const Case& c :
         {Case{true, "4", 0, 250, 750}, Case{true, "4", 1, 300, 900}, Case{true, "1", 0, 1000, 0},
          Case{true, "0.5", 1, 1200, 0}, Case{false, "4", 0, 250, 750}, Case{false, "3", 0, 333, 667}}) {
        useDocumentText(kCorpMassacre, coefficients(2, c.corporation ? c.coefficient : "1"));
        useDocumentText(kMassacre, coefficients(2, c.corporation ? "1" : c.coefficient));
        base(c.vipLevel);
        PlayerReward reward = loaded(playerRewardOf(9, [&](rw::PlayerReward& m) {
            addRewardItem(m, rw::RESOURCE_WITHOUT_STORAGE, 1000)
                ->set_resource_ws_type(game_logic::resources::ResourceWithoutStorageType(kWireBlueCredits));
            if (c.corporation) {
                m.mutable_corporation_massacre_info()->set_place(2);
            } else {
                m.mutable_massacre_info()->set_place(2);
            }
        }));
        const int32_t base =
            c.corporation ? reward.getCorpMassacreRewardCount(false) : reward.getPlayerMassacreRewardCount(false);
        const int32_t bonus =
            c.corporation ? reward.getCorpMassacreRewardCount(true) : reward.getPlayerMassacreRewardCount(true);
        EXPECT_EQ(base, c.base) << c.corporation << " " << c.coefficient << " " << c.vipLevel;
        EXPECT_EQ(bonus, c.bonus) << c.corporation << " " << c.coefficient << " " << c.vipLevel;
    }
}

// A reward with every part that the copy used to drop.
rw::PlayerReward fullReward() {
    return playerRewardOf(44, [](rw::PlayerReward& m) {
        m.set_event_type(rw::STRONGEST_TOP);
        m.set_add_timestamp(1234);
        addRewardItem(m, rw::CRYSTALS, 5);
        m.mutable_compensation_info()->set_title("sorry");
        m.mutable_rate_game_info()->set_description("rate us");
        m.mutable_season_info()->set_rank(game_logic::ratings::Rank(30));
        m.mutable_league_info()->set_group_id("g-1");
        m.mutable_tournament_info()->set_for_top_player(true);
        m.mutable_war_info()->set_corporation_id("c-9");
        auto* checkpoint = m.mutable_strongest_top_info()->add_checkpoints();
        checkpoint->set_date("2026-12-01");
        checkpoint->set_position(3);
        auto* corp = m.mutable_corporation_massacre_info();
        corp->set_place(1);
        auto* c = corp->add_corporations();
        c->set_name("Ravens");
        c->set_damage(77);
        c->set_corporation_id("r-1");
        c->mutable_logo()->set_shape(6);
        c->mutable_logo()->set_fg_color("blue");
        auto* massacre = m.mutable_massacre_info();
        massacre->set_damage(88);
        auto* member = massacre->add_members();
        member->set_name("Ann");
        member->set_damage(12);
        member->mutable_rating()->set_current_rank(game_logic::ratings::Rank(50));
        auto* league = m.mutable_corporation_league_info();
        league->set_place(4);
        league->set_value_2(0);
        league->set_name("");
        league->mutable_logo();
    });
}

void expectFull(const PlayerReward& r) {
    EXPECT_EQ(r.getId(), 44);
    EXPECT_EQ(r.getRewardType(), PlayerReward::STRONGEST_TOP);
    EXPECT_EQ(r.getAddTimestamp(), 1234);
    EXPECT_EQ(r.getItemsCount(), 1);
    EXPECT_STREQ(r.getCompensationTitle(), "");  // the rate-game texts replace both
    EXPECT_STREQ(r.getCompensationDescription(), "rate us");
    EXPECT_EQ(r.getSeasonRank(), 2);
    EXPECT_STREQ(r.getLeagueGroupId(), "g-1");
    EXPECT_TRUE(r.getTournamentForTopPlayer());
    EXPECT_STREQ(r.getOldWarCorporationId(), "c-9");
    ASSERT_EQ(r.getStrongestTopRewardsCount(), 1);
    EXPECT_STREQ(r.getStrongestTopDate(0), "2026-12-01");
    EXPECT_EQ(r.getStrongestTopPosition(0), 3);
    EXPECT_EQ(r.getCorpMassacrePlace(), 1);
    ASSERT_EQ(r.getCorpMassacreCorporationsCount(), 1);
    EXPECT_STREQ(r.getCorpMassacreCorporationName(0), "Ravens");
    EXPECT_STREQ(r.getCorpMassacreCorporationId(0), "r-1");
    EXPECT_EQ(r.getCorpMassacreCorporationDamage(0), 77);
    EXPECT_EQ(r.getCorpMassacreCorporation(0)->logo.shape, 6);
    EXPECT_STREQ(r.getCorpMassacreCorporation(0)->logo.fgColor.c_str(), "blue");
    EXPECT_EQ(r.getPlayerMassacreDamage(), 88);
    ASSERT_EQ(r.getPlayerMassacrePlayersCount(), 1);
    EXPECT_STREQ(r.getPlayerMassacrePlayerName(0), "Ann");
    EXPECT_EQ(r.getPlayerMassacrePlayerRank(0), 4);
    EXPECT_EQ(r.getPlayerMassacrePlayerDamage(0), 12);
    EXPECT_EQ(r.getCorporationLeaguePlace(), 4);
}

TEST_F(PlayerRewardTest, ACopyKeepsEveryPartAndClearEmptiesThem) {
    base();
    PlayerReward original = loaded(fullReward());
    expectFull(original);
    const PlayerReward copy(original);
    expectFull(copy);
    PlayerReward assigned;
    assigned = original;
    expectFull(assigned);
    EXPECT_NE(copy.liveSlot(), original.liveSlot());

    // Reloading shows only the new message.
    original.load(playerRewardOf(45, [](auto&) {}), mBase.get());
    EXPECT_EQ(original.getStrongestTopRewardsCount(), 0);
    assigned.clear();
    for (const PlayerReward* r : {&original, &assigned}) {
        EXPECT_EQ(r->getItemsCount(), 0);
        EXPECT_EQ(r->getCorpMassacreCorporationsCount(), 0);
        EXPECT_EQ(r->getPlayerMassacrePlayersCount(), 0);
        EXPECT_EQ(r->getCorporationLeaguePlace(), 0);
        EXPECT_STREQ(r->getCompensationDescription(), "");
    }
    EXPECT_EQ(assigned.getId(), -1);
    EXPECT_EQ(assigned.getRewardType(), PlayerReward::RewardEventType_END);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
}

TEST_F(PlayerRewardTest, OutsideIndexesGiveDefaults) {
    base();
    const PlayerReward reward = loaded(fullReward());
    EXPECT_STREQ(reward.getStrongestTopDate(1), "");
    EXPECT_EQ(reward.getStrongestTopPosition(-1), 0);
    EXPECT_EQ(mLog->count("index < mStrongestTopInfos.size()"), 2);
    EXPECT_STREQ(reward.getPlayerMassacrePlayerName(1), "");
    EXPECT_EQ(reward.getPlayerMassacreMember(-1), nullptr);
    EXPECT_EQ(reward.getPlayerMassacreMember(1), nullptr);
    EXPECT_EQ(reward.getCorpMassacreCorporation(-1), nullptr);
    EXPECT_STREQ(reward.getCorpMassacreCorporationId(5), "");
    EXPECT_EQ(reward.getChipsCount(-1), 0);
}

TEST_F(PlayerRewardTest, HandlesTakenFromARewardEndWithIt) {
    base();
    auto reward = std::make_unique<PlayerReward>();
    reward->load(playerRewardOf(1,
                          [](rw::PlayerReward& m) {
                              rw::RewardItem* item = addRewardItem(m, rw::MODULE, 1);
                              item->mutable_module()->set_type(game_logic::modules::ModuleType(1));
                              item->mutable_module()->set_tier(game_logic::modules::TIER_SIMPLE);
                              item->mutable_module()->set_level(1);
                              m.mutable_corporation_massacre_info()->add_corporations()->set_name("x");
                          }),
                 mBase.get());
    const LiveObject* parts[] = {reward.get(), reward->getItem(0), reward->getItem(0)->getModule(),
                                 reward->getCorpMassacreCorporation(0)};
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const LiveObject* o : parts) seen.emplace_back(o->liveSlot(), o->liveGeneration());
    for (auto [slot, generation] : seen) EXPECT_TRUE(live_object::isLive(slot, generation));
    reward.reset();
    for (auto [slot, generation] : seen) EXPECT_FALSE(live_object::isLive(slot, generation));
}

TEST_F(PlayerRewardTest, ALeagueRewardOfGroupOneRaisesTheLeague) {
    StarBase& b = base();
    gameAPI::PlayerLeague* league = b.getPlayerInfoPtr()->getLeague();
    ASSERT_GT(gameAPI::PlayerLeague::maxLeagueValue(), league->getLeagueId());
    const int32_t before = league->getLeagueId(), lastBefore = league->getLastLeagueId();
    // Another league or another group leaves it.
    for (auto [group, leagueId] : {std::pair{2, before}, {1, before + 1}}) {
        PlayerReward other = loaded(playerRewardOf(2, [&, g = group, l = leagueId](rw::PlayerReward& m) {
            m.mutable_league_info()->set_reward_group(g);
            m.mutable_league_info()->set_league(static_cast<uint32_t>(l));
        }));
        other.apply(&b);
        EXPECT_EQ(league->getLeagueId(), before);
    }
    PlayerReward reward = loaded(playerRewardOf(3, [&](rw::PlayerReward& m) {
        m.mutable_league_info()->set_reward_group(1);
        m.mutable_league_info()->set_league(static_cast<uint32_t>(before));
    }));
    reward.apply(&b);
    EXPECT_EQ(league->getLeagueId(), before + 1);
    EXPECT_EQ(league->getLastLeagueId(), lastBefore + 1);
    EXPECT_FALSE(league->isPlayerSee());
    EXPECT_EQ(mView.count("onChangePlayerLeague"), 1);
}

// ---- against the local HTTPS server ----

class PlayerRewardServerTest : public starbase_test::ServedBaseTest<PlayerRewardTest> {
protected:
    int claims() const {
        int n = 0;
        for (const test::ReceivedRequest& r : server->received())
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction action;
                if (action.ParseFromString(value) && action.name() == "claim_reward") ++n;
            }
        return n;
    }
};

TEST_F(PlayerRewardServerTest, OneClaimReachesTheServerAndAModuleAsksForTheModules) {
    StarBase& b = base();
    const std::string modulesPath = gameAPI::protocol::starBaseRequestPath("player_modules");
    PlayerReward reward = loaded(playerRewardOf(12, [](rw::PlayerReward& m) {
        for (int i = 0; i < 2; ++i) {
            rw::RewardItem* item = addRewardItem(m, rw::MODULE, 1);
            item->mutable_module()->set_type(game_logic::modules::ModuleType(1));
            item->mutable_module()->set_tier(game_logic::modules::TIER_SIMPLE);
            item->mutable_module()->set_level(1);
        }
    }));
    reward.apply(&b);
    reward.apply(&b);
    // The claim leaves with the next frame's batch, not after the idle interval.
    ASSERT_TRUE(pump([&] { return claims() == 1 && server->count(modulesPath) == 1; }));
    // Nothing more follows.
    test::pumpUntil([] { return false; }, {.maxSteps = 100, .frameSeconds = 0.01f, .pauseMs = 1});
    EXPECT_EQ(claims(), 1);
    // Two module items, one request of the modules.
    EXPECT_EQ(server->count(modulesPath), 1);
}

}  // namespace
