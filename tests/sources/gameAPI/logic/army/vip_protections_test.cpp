// VIP levels, artifact protections, surfaces and the watched-video record on the model:
// levels and rewards from the "vip" document, bonuses, the protections' levels and
// exchange options with what they pay, the surfaces' purchases and selection, and the
// record file in a documents folder of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artifact_protection.pb.h"
#include "core/event.h"
#include "core/file/file.h"
#include "gs_protocol.pb.h"
#include "modules.pb.h"
#include "resources.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/surfaces/Surfaces.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "user_actions.pb.h"

namespace starbase_test {
namespace {

using gameAPI::ArtifactProtections;
using gameAPI::Surfaces;
using gameAPI::Vip;

constexpr uint32_t kBackgrounds = 36, kAd = 37, kVip = 57, kProtections = 60;
constexpr int32_t kRedCredits = 39, kBlueCredits = 40, kTankCard = 22;

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

// Levels 1 to 3 at 100, 250 and 500: level 1 gives 10 crystals and 5 red credits, level
// 2 gives 3 blue credits and a tank card (never handed out by a level-up), level 3
// nothing. Bonuses: level 1 builds 25 % faster and gives 25 % more red credits, level 2
// researches 50 % faster.
const std::string kVipDocument = plist(
    "<key>levels</key><array>"
    "<dict><key>exp_required</key><integer>0</integer><key>rewards</key><array/></dict>"
    "<dict><key>exp_required</key><integer>100</integer><key>rewards</key><array>"
    "<dict><key>crystals</key><integer>10</integer></dict>"
    "<dict><key>resource_type</key><string>red_credits</string><key>resource_count</key><integer>5</integer></dict>"
    "</array></dict>"
    "<dict><key>exp_required</key><integer>250</integer><key>rewards</key><array>"
    "<dict><key>resource_type</key><string>blue_credits</string><key>resource_count</key><integer>3</integer></dict>"
    "<dict><key>resource_type</key><string>tank_card</string><key>resource_count</key><integer>1</integer></dict>"
    "</array></dict>"
    "<dict><key>exp_required</key><integer>500</integer><key>rewards</key><array/></dict>"
    "</array>"
    "<key>bonuses</key><array><dict/>"
    "<dict><key>building_builds</key><integer>25</integer><key>receiving_red_credits</key><real>25</real>"
    "<key>researching</key><integer>0</integer></dict>"
    "<dict><key>researching</key><real>50</real><key>building_builds</key><real>4.9999</real></dict>"
    "</array>"
    "<key>vip_exp_for_purchase</key><dict><key>pack_1</key><integer>40</integer></dict>");

int gLevelUps = 0;
void countLevelUp(uint8_t, void*) { ++gLevelUps; }

// The fixture's own base with a VIP record.
game_logic::profile_data::ProfileData withVip(game_logic::profile_data::ProfileData profile, uint32_t level,
                                              uint32_t exp) {
    profile.mutable_vip_level()->set_level(level);
    profile.mutable_vip_level()->set_exp(exp);
    return profile;
}

class VipTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(kVip, kVipDocument);
        gLevelUps = 0;
        EventManager::instance()->registerListener(EVENT_VIP_LEVEL_UP, nullptr, &countLevelUp, nullptr, true);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_VIP_LEVEL_UP, nullptr, &countLevelUp);
        StarBaseTest::TearDown();
    }
};

TEST_F(VipTest, ExperiencePassesEveryLevelItReachesWithOneEventAndOneCall) {
    Vip& vip = load(withVip(ownProfile(), 0, 0)).getVip();
    EXPECT_EQ(vip.getExpToNextLevel(), 100u);
    vip.addExp(300);
    EXPECT_EQ(vip.getLevel(), 2u);
    EXPECT_EQ(vip.getExp(), 300u);
    EXPECT_EQ(vip.getExpToNextLevel(), 500u);
    EXPECT_EQ(vip.getEarnedCrystals(), 10u);
    EXPECT_EQ(vip.getEarnedResourceWS(kRedCredits), 5u);
    EXPECT_EQ(vip.getEarnedResourceWS(kBlueCredits), 3u);
    EXPECT_EQ(vip.getEarnedResourceWS(kTankCard), 0u);  // a level-up hands out credits only
    EXPECT_EQ(gLevelUps, 1);
    EXPECT_EQ(mView.count("onVipLevelUp"), 1);

    // Below the next threshold: no level, no event.
    vip.addExp(100);
    EXPECT_EQ(vip.getLevel(), 2u);
    EXPECT_EQ(gLevelUps, 1);
    vip.addExp(0);
    EXPECT_EQ(vip.getExp(), 400u);

    // Experience arrives as a resource without storage of "vip_exp".
    mBase->getResourceWS().grant(gameAPI::ResourceWS::rwsVipExp, 100);
    EXPECT_EQ(vip.getLevel(), 3u);
    EXPECT_EQ(vip.getExpToNextLevel(), 0u);
    EXPECT_EQ(gLevelUps, 2);
}

TEST_F(VipTest, AtTheHighestLevelExperienceIsNotGathered) {
    Vip& vip = load(withVip(ownProfile(), 3, 600)).getVip();
    EXPECT_EQ(vip.getExpToNextLevel(), 0u);
    vip.addExp(50);
    EXPECT_EQ(vip.getExp(), 600u);
    EXPECT_EQ(vip.getLevel(), 3u);
    EXPECT_EQ(gLevelUps, 0);

    // A document whose next level has no threshold stops levelling there, and gathers
    // nothing more either.
    useDocumentText(kVip, plist("<key>levels</key><array><dict/>"
                                "<dict><key>exp_required</key><integer>100</integer><key>rewards</key><array/></dict>"
                                "<dict><key>rewards</key><array/></dict><dict/></array>"));
    Vip& next = load(withVip(ownProfile(), 0, 0)).getVip();
    next.addExp(150);
    EXPECT_EQ(next.getLevel(), 1u);
    EXPECT_EQ(next.getExpToNextLevel(), 0u);
    next.addExp(70);
    EXPECT_EQ(next.getExp(), 150u);
    EXPECT_EQ(next.getLevel(), 1u);
}

TEST_F(VipTest, CollectingHandsOutCrystalsAndCreditsAndEmptiesTheList) {
    game_logic::profile_data::ProfileData profile = withVip(ownProfile(), 2, 300);
    auto* reward = profile.mutable_vip_level()->add_level_up_rewards();
    auto* crystals = reward->add_items();
    crystals->set_type(game_logic::rewards::CRYSTALS);
    crystals->set_count(10);
    for (int32_t type : {kRedCredits, kTankCard}) {
        auto* item = reward->add_items();
        item->set_type(game_logic::rewards::RESOURCE_WITHOUT_STORAGE);
        item->set_resource_ws_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(type + 1));
        item->set_count(4);
    }
    auto* module = reward->add_items();
    module->set_type(game_logic::rewards::MODULE);
    gameAPI::StarBase& base = load(profile);
    EXPECT_TRUE(mLog->contains("Unsupported reward item detected: '6'!")) << mLog->text();

    Vip& vip = base.getVip();
    ASSERT_TRUE(vip.canCollectLevelUpReward());
    const int32_t crystalsBefore = base.getCrystals();
    EXPECT_TRUE(vip.collectLevelUpReward());
    EXPECT_EQ(base.getCrystals(), crystalsBefore + 10);
    EXPECT_TRUE(mView.called("onCrystalsChange(10,vip_reward)"));
    EXPECT_EQ(base.getResourceWS().getCount(kRedCredits), 4u);
    const std::vector<Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "collect_vip_level_reward");
    EXPECT_EQ(vip.getEarnedCrystals(), 0u);
    EXPECT_EQ(vip.getEarnedResourceWS(kRedCredits), 0u);
    // Other earnings go with the rest: nothing is left to collect a second time.
    EXPECT_EQ(vip.getEarnedResourceWS(kTankCard), 0u);
    EXPECT_FALSE(vip.canCollectLevelUpReward());
    EXPECT_FALSE(vip.collectLevelUpReward());
    EXPECT_TRUE(takeActions().empty());

    // Nothing earned at all: refused.
    mLog->clear();
    Vip& fresh = load(withVip(ownProfile(), 1, 100)).getVip();
    EXPECT_FALSE(fresh.canCollectLevelUpReward());
    EXPECT_FALSE(fresh.collectLevelUpReward());
    EXPECT_TRUE(mLog->asserted("!\"You should not attempt to collect non-existent reward!\""));
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(VipTest, BonusesDivideTimesAndRaiseAmounts) {
    struct BonusCase {
        uint32_t level;
        int32_t bonus;
        int32_t value;
        bool applied;
        int32_t result;
    };
    const BonusCase cases[] = {
        {1, Vip::vbBuildingBuilds, 1000, true, 800},   {1, Vip::vbReceivingRedCredits, 1000, true, 1250},
        {2, Vip::vbResearching, 7, true, 4},           {1, Vip::vbResearching, 1000, false, 1000},     // exactly 0
        {0, Vip::vbBuildingBuilds, 1000, false, 1000}, {1, Vip::vbBuildingTowers, 1000, false, 1000},  // no entry
        {1, Vip::numBonuses, 1000, false, 1000},
        // A raised amount beyond int32 stays at its largest value.
        {1, Vip::vbReceivingRedCredits, 2000000000, true, INT32_MAX},
        {1, Vip::vbReceivingRedCredits, -2000000000, true, INT32_MIN},
    };
    for (const BonusCase& c : cases) {
        const Vip& vip = load(withVip(ownProfile(), c.level, 0)).getVip();
        int32_t value = c.value;
        EXPECT_EQ(vip.applyBonus(value, c.bonus), c.applied) << c.level << "/" << c.bonus;
        EXPECT_EQ(value, c.result) << c.level << "/" << c.bonus;
    }
    // No time bonus in event-own mode; amounts still rise.
    game_logic::profile_data::ProfileData event = withVip(ownProfile(), 1, 100);
    event.set_mode(game_logic::profile_data::MODE_EVENT);
    const Vip& vip = load(event).getVip();
    int32_t time = 1000, credits = 1000;
    EXPECT_FALSE(vip.applyBonus(time, Vip::vbBuildingBuilds));
    EXPECT_TRUE(vip.applyBonus(credits, Vip::vbReceivingRedCredits));
    EXPECT_EQ(time, 1000);
    EXPECT_EQ(credits, 1250);
}

TEST_F(VipTest, TheDocumentReaders) {
    EXPECT_EQ(Vip::getInfo_maxLevel(), 3u);
    EXPECT_EQ(Vip::getInfo_expForLevel(2), 250u);
    EXPECT_EQ(Vip::getInfo_expForLevel(9), 0u);
    EXPECT_TRUE(mLog->asserted("elem.isValid()"));
    EXPECT_EQ(Vip::getInfo_levelUpRewardInCrystals(1), 10);
    EXPECT_EQ(Vip::getInfo_levelUpRewardInResourceWS(2, kBlueCredits), 3);
    EXPECT_EQ(Vip::getInfo_levelUpRewardInResourceWS(2, kTankCard), 1);
    EXPECT_EQ(Vip::getInfo_expForPurchase("pack_1"), 40u);
    EXPECT_EQ(Vip::getInfo_expForPurchase("pack_2"), 0u);
    EXPECT_EQ(Vip::getInfo_abilityMinLevel(Vip::vbResearching), 2);
    EXPECT_EQ(Vip::getInfo_abilityValue(2, Vip::vbResearching), 50);
    EXPECT_EQ(Vip::getInfo_abilityValue(2, Vip::vbBuildingBuilds), 5);  // stored as 4.9999
    EXPECT_EQ(Vip::getInfo_abilityValue(1, Vip::vbResearching), 0);
    EXPECT_EQ(Vip::getInfo_abilityMinLevel(Vip::vbBuildingTowers), Vip::kNeverLevel);
    EXPECT_EQ(Vip::getResourceWSTypeByName("vip_exp"), gameAPI::ResourceWS::rwsVipExp);
    mLog->clear();
    EXPECT_EQ(Vip::getResourceWSTypeByName("red_credit"), 55);
    EXPECT_TRUE(mLog->asserted("!\"Unknown resource name!\""));
    useDocumentText(kVip, plist(""));
    EXPECT_EQ(Vip::getInfo_maxLevel(), 0u);
    EXPECT_EQ(Vip::getInfo_abilityMinLevel(Vip::vbResearching), Vip::kNeverLevel);
}

// ---- artifact protections ----

// Resurrection (type 0) has levels 1 to 3 for 10, 20 and 30 points at headquarters 1, 50
// and 1; clonning (type 1) has no entry. Options: 12 titan, 3 crystals, 7 rare module
// parts, 9 artifact parts, 20 without points, 21 of an unknown resource.
const std::string kProtectionsDocument = plist(
    "<key>upgrade_infos</key><dict><key>resurrection</key><array>"
    "<dict><key>bonus</key><integer>7</integer></dict>"
    "<dict><key>points_required</key><integer>10</integer><key>hq_required</key><integer>1</integer>"
    "<key>bonus</key><integer>5</integer></dict>"
    "<dict><key>points_required</key><integer>20</integer><key>hq_required</key><integer>50</integer>"
    "<key>bonus</key><integer>10</integer></dict>"
    "<dict><key>points_required</key><integer>30</integer><key>hq_required</key><integer>1</integer>"
    "<key>bonus</key><integer>15</integer></dict>"
    "</array></dict>"
    "<key>exchange_options</key><dict>"
    "<key>12</key><dict><key>resource_type</key><string>titan</string><key>count</key><integer>100</integer>"
    "<key>points</key><integer>5</integer></dict>"
    "<key>3</key><dict><key>resource_type</key><string>crystal</string><key>count</key><integer>50</integer>"
    "<key>points</key><integer>10</integer></dict>"
    "<key>7</key><dict><key>module_tier</key><string>rare</string><key>count</key><integer>10</integer>"
    "<key>points</key><integer>4</integer></dict>"
    "<key>9</key><dict><key>artifact</key><true/><key>count</key><integer>13</integer>"
    "<key>points</key><integer>6</integer></dict>"
    "<key>20</key><dict><key>resource_type</key><string>crystal</string><key>count</key><integer>50</integer>"
    "<key>points</key><integer>0</integer></dict>"
    "<key>21</key><dict><key>resource_type</key><string>gold</string><key>count</key><integer>5</integer>"
    "<key>points</key><integer>1</integer></dict>"
    "</dict>");

void addArtifact(game_logic::profile_data::ProfileData& profile, int32_t type, uint32_t parts) {
    auto* a = profile.mutable_star_base()->mutable_modules()->add_artifacts();
    a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
    a->set_level(0);
    a->set_parts_count(parts);
}

void addModule(game_logic::profile_data::ProfileData& profile, int32_t type, int32_t tier, uint32_t parts) {
    auto* m = profile.mutable_star_base()->mutable_modules()->add_modules();
    m->set_type(static_cast<game_logic::modules::ModuleType>(type + 1));
    m->set_tier(static_cast<game_logic::modules::ModuleTier>(tier + 1));
    m->set_level(0);
    m->set_parts_count(parts);
}

game_logic::profile_data::ProfileData withProtections(game_logic::profile_data::ProfileData profile, uint32_t points,
                                                      uint32_t destructionLevel) {
    auto* record = profile.mutable_star_base()->mutable_artifact_protections();
    record->set_amplifying_points(points);
    auto* protection = record->add_protections();
    protection->set_artifact_type(game_logic::modules::ArtifactType(1));
    protection->set_protect_level(destructionLevel);
    record->add_used_exchange_options(12);
    return profile;
}

// The "exchange_amplifying_points" report of the last queued action.
game_logic::artifact_protection::ExchangeAmplifyingPointsData lastReport() {
    game_logic::artifact_protection::ExchangeAmplifyingPointsData report;
    const gs_protocol::KeyValues& batch = gameAPI::protocol::getPendingBatch();
    if (batch.values_size() == 0) return report;
    game_logic::user_actions::StarBaseUserAction action;
    EXPECT_TRUE(action.ParseFromString(batch.values(batch.values_size() - 1).value()));
    EXPECT_EQ(action.name(), "exchange_amplifying_points");
    if (action.args_size() == 1) {
        EXPECT_EQ(action.args(0).name(), "exchange_amplifying_points_data");
        EXPECT_TRUE(report.ParseFromString(action.args(0).data()));
    }
    return report;
}

class ProtectionsTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(kProtections, kProtectionsDocument);
        useDocument(34, "army/modules");
        useDocumentText(21, plist("<key>base_power_indicator</key><dict><key>anti_artifact_rates</key><array>"
                                  "<integer>0</integer><integer>40</integer><integer>80</integer></array></dict>"));
    }
};

TEST_F(ProtectionsTest, TheOwnBaseListsItsOptionsByIdWithoutTheBadOnes) {
    ArtifactProtections& p = load(withProtections(ownProfile(), 25, 1)).getArtifactProtections();
    EXPECT_TRUE(mLog->asserted("!\"Invalid exchange option params!\""));
    EXPECT_EQ(p.getNumAmplifyingPoints(), 25u);
    EXPECT_EQ(p.getProtectLevel(0), 1u);
    ASSERT_EQ(p.getNumExchangeOptions(), 4);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < p.getNumExchangeOptions(); ++i) ids.push_back(p.getExchangeOption(i)->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 7, 9, 12}));
    const ArtifactProtections::ExchangeOption& crystals = *p.getExchangeOption(0);
    EXPECT_EQ(crystals.costType, ArtifactProtections::aptCrystal);
    EXPECT_EQ(crystals.costAmount, 50u);
    EXPECT_EQ(crystals.points, 10u);
    EXPECT_EQ(p.getExchangeOption(1)->costType, ArtifactProtections::aptModule);
    EXPECT_EQ(p.getExchangeOption(1)->moduleTier, gameAPI::Module::tRare);
    EXPECT_EQ(p.getExchangeOption(2)->costType, ArtifactProtections::aptArtifact);
    EXPECT_EQ(p.getExchangeOption(3)->resourceType, gameAPI::resources::rtTitan);
    // Option 12 was used before.
    EXPECT_FALSE(p.isExchangeOptionAvailable(3));
    EXPECT_FALSE(p.canUseExchangeOption(3, nullptr));
    mLog->clear();
    EXPECT_EQ(p.getExchangeOption(4), nullptr);
    EXPECT_TRUE(mLog->asserted("!\"Invalid exchange option index!\""));

    // A guest base keeps levels and points but lists no options.
    game_logic::profile_data::ProfileData guest = withProtections(ownProfile(), 25, 2);
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    *guest.mutable_guest_mode_data()->mutable_player_info() = guest.player_info();
    ArtifactProtections& g = load(guest).getArtifactProtections();
    EXPECT_EQ(g.getProtectLevel(0), 2u);
    EXPECT_EQ(g.getNumAmplifyingPoints(), 25u);
    EXPECT_EQ(g.getNumExchangeOptions(), 0);
}

TEST_F(ProtectionsTest, RaisingALevelSpendsItsPointsAndRecalculatesThePower) {
    gameAPI::StarBase& base = load(withProtections(ownProfile(), 10, 0));
    ArtifactProtections& p = base.getArtifactProtections();
    EXPECT_EQ(ArtifactProtections::getInfo_maxLevel(0), 3u);
    EXPECT_EQ(p.getProtectionValue(0), 0);  // level 0 reads nothing, even a bonus there
    EXPECT_EQ(p.getUpgradeCost(0), 10u);
    ASSERT_TRUE(p.canUpgrade(0));  // exactly the points, headquarters 3 of 1
    const int32_t before = base.getPower().getRecalculations();
    mView.calls.clear();
    EXPECT_TRUE(p.upgrade(0));
    EXPECT_EQ(p.getProtectLevel(0), 1u);
    EXPECT_EQ(p.getNumAmplifyingPoints(), 0u);
    EXPECT_EQ(p.getProtectionValue(0), 5);
    EXPECT_EQ(base.getPower().getRecalculations(), before + 1);
    EXPECT_TRUE(mView.called("onUpdatePower()"));
    const std::vector<Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "upgrade_artifact_protection");
    EXPECT_EQ(actions[0].ints.at("artifact_type"), 1);

    // Level 2 asks for headquarters 50; a type without levels cannot rise; nor one past 21.
    ArtifactProtections& rich = load(withProtections(ownProfile(), 100, 1)).getArtifactProtections();
    EXPECT_FALSE(rich.canUpgrade(0));
    EXPECT_FALSE(rich.canUpgrade(1));
    EXPECT_TRUE(mLog->asserted("!\"Fail to get artifact protection info from config!\""));
    EXPECT_FALSE(rich.upgrade(0));
    EXPECT_TRUE(mLog->asserted("!\"Attemp to impossible protection upgrade!\""));
    mLog->clear();
    EXPECT_FALSE(rich.canUpgrade(22));
    EXPECT_EQ(rich.getProtectLevel(-1), 0u);
    EXPECT_TRUE(mLog->asserted("!\"Invalid artifact type!\""));
    // The highest level cannot rise.
    EXPECT_FALSE(load(withProtections(ownProfile(), 100, 3)).getArtifactProtections().canUpgrade(0));
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(ProtectionsTest, PartsTextsPayInPairs) {
    game_logic::profile_data::ProfileData profile = withProtections(ownProfile(), 0, 0);
    addArtifact(profile, 5, 12);
    addArtifact(profile, 7, 4);
    addModule(profile, 2, gameAPI::Module::tRare, 6);
    addModule(profile, 3, gameAPI::Module::tRare, 6);
    gameAPI::StarBase& base = load(profile);
    ArtifactProtections& p = base.getArtifactProtections();
    const int32_t artifacts = 2, modules = 1;

    // "5" alone names no pair: nothing reaches the cost.
    EXPECT_FALSE(p.canUseExchangeOption(artifacts, "5"));
    EXPECT_FALSE(p.canUseExchangeOption(artifacts, "5|13"));  // more than it holds
    EXPECT_TRUE(p.canUseExchangeOption(artifacts, nullptr));  // 12 + 4 of all artifacts
    EXPECT_TRUE(p.canUseExchangeOption(artifacts, "5|10|7|3"));
    EXPECT_FALSE(p.useExchangeOption(artifacts, ""));
    EXPECT_TRUE(mLog->asserted("!\"Invalid artifact information!\""));

    ASSERT_TRUE(p.useExchangeOption(artifacts, "5|10|7|3"));
    EXPECT_EQ(base.getArtifactList().getArtifactByType(5)->getPartsCount(), 2);
    EXPECT_EQ(base.getArtifactList().getArtifactByType(7)->getPartsCount(), 1);
    EXPECT_EQ(p.getNumAmplifyingPoints(), 6u);
    EXPECT_FALSE(p.isExchangeOptionAvailable(artifacts));
    const auto report = lastReport();
    EXPECT_EQ(report.option_id(), 9u);
    ASSERT_EQ(report.artifacts_size(), 2);
    EXPECT_EQ(report.artifacts(0).artifact_type(), 6);
    EXPECT_EQ(report.artifacts(0).parts_count(), 10u);
    EXPECT_EQ(report.artifacts(1).artifact_type(), 8);
    EXPECT_EQ(report.artifacts(1).parts_count(), 3u);
    // Used once, refused after.
    EXPECT_FALSE(p.useExchangeOption(artifacts, "5|1"));
    EXPECT_TRUE(mLog->asserted("!\"Invalid attempt to use exchange option!\""));

    // Module parts of the option's tier, type + 1 and tier + 1 on the wire.
    EXPECT_FALSE(p.canUseExchangeOption(modules, "2|6"));
    ASSERT_TRUE(p.useExchangeOption(modules, "2|6|3|4"));
    EXPECT_EQ(base.getInventory().getModuleByTypeAndTier(2, gameAPI::Module::tRare)->getPartsCount(), 0);
    EXPECT_EQ(base.getInventory().getModuleByTypeAndTier(3, gameAPI::Module::tRare)->getPartsCount(), 2);
    const auto modulesReport = lastReport();
    ASSERT_EQ(modulesReport.modules_size(), 2);
    EXPECT_EQ(modulesReport.modules(1).module_type(), 4);
    EXPECT_EQ(modulesReport.modules(1).module_tier(), 2);
    EXPECT_EQ(modulesReport.modules(1).parts_count(), 4u);
    EXPECT_EQ(p.getNumAmplifyingPoints(), 10u);
}

TEST_F(ProtectionsTest, ResourcesAndCrystalsPayTheirCost) {
    gameAPI::StarBase& base = load(withProtections(ownProfile(), 0, 0));
    ArtifactProtections& p = base.getArtifactProtections();
    const int32_t crystals = base.getCrystals();
    ASSERT_TRUE(p.useExchangeOption(0, nullptr));
    EXPECT_EQ(base.getCrystals(), crystals - 50);
    EXPECT_TRUE(mView.called("onCrystalsChange(-50,exchange option)"));
    EXPECT_EQ(p.getNumAmplifyingPoints(), 10u);
    EXPECT_EQ(lastReport().option_id(), 3u);
    // Not enough crystals for a second option of the kind: the model refuses.
    game_logic::profile_data::ProfileData poor = withProtections(ownProfile(), 0, 0);
    poor.mutable_player_info()->set_crystals(49);
    EXPECT_FALSE(load(poor).getArtifactProtections().canUseExchangeOption(0, nullptr));
}

// ---- surfaces ----

class SurfacesTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(kBackgrounds, plist("<key>native</key><dict><key>cost</key><integer>0</integer></dict>"
                                            "<key>winter</key><dict><key>cost</key><integer>60</integer></dict>"
                                            "<key>mars</key><dict><key>cost</key><integer>40</integer></dict>"));
    }
};

TEST_F(SurfacesTest, BuyingTakesThePriceAndSelectingNeedsTheSurface) {
    gameAPI::StarBase& base = load(ownProfile());
    Surfaces& s = base.getSurfaces();
    EXPECT_EQ(s.getCurrentSurfaceType(), Surfaces::surfaceDefault);
    EXPECT_TRUE(s.isPurchased(Surfaces::surfaceDefault));
    EXPECT_FALSE(s.canPurchase(Surfaces::surfaceDefault));

    const int32_t crystals = base.getCrystals();
    ASSERT_TRUE(s.canPurchase(Surfaces::surfaceWinter));
    s.purchase(Surfaces::surfaceWinter);
    EXPECT_EQ(base.getCrystals(), crystals - 60);
    EXPECT_TRUE(mView.called("onCrystalsChange(-60,purchase surface)"));
    EXPECT_TRUE(s.isPurchased(Surfaces::surfaceWinter));
    EXPECT_EQ(s.getCurrentSurfaceType(), Surfaces::surfaceDefault);

    s.setCurrentSurfaceType(Surfaces::surfaceLava);
    EXPECT_TRUE(mLog->asserted("can"));
    EXPECT_EQ(s.getCurrentSurfaceType(), Surfaces::surfaceDefault);
    s.purchase(Surfaces::surfaceLava);
    s.setCurrentSurfaceType(Surfaces::surfaceLava);
    EXPECT_EQ(s.getCurrentSurfaceType(), Surfaces::surfaceLava);
    EXPECT_EQ(s.getCurrentSurfaceTypeForLoad(true), Surfaces::surfaceSpace);
    EXPECT_EQ(s.getCurrentSurfaceTypeForLoad(false), Surfaces::surfaceLava);

    const std::vector<Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "purchase_background");
    EXPECT_EQ(actions[0].ints.at("background_id"), 2);
    EXPECT_EQ(actions[1].name, "purchase_background");
    EXPECT_EQ(actions[2].name, "set_background_id");
    EXPECT_EQ(actions[2].ints.at("background_id"), 3);

    // Too dear, unknown or out of range.
    mLog->clear();
    EXPECT_TRUE(s.canPurchase(Surfaces::surfaceCrystals));  // no price entry: reported, and free
    EXPECT_TRUE(mLog->asserted("costElem.isValid()"));
    EXPECT_FALSE(s.canPurchase(6));
    EXPECT_TRUE(mLog->asserted("surfaceType < numSurfaces"));
}

TEST_F(SurfacesTest, NamesAndTheProfile) {
    const std::vector<std::pair<const char*, int32_t>> names = {
        {"landscape_default", 0}, {"landscape_winters", 2}, {"landscape_space", 5}, {"landscape_winter", 6}};
    for (const auto& [name, type] : names) EXPECT_EQ(Surfaces::getTypeByName(name), type) << name;
    EXPECT_EQ(Surfaces::getTypeByName(nullptr), 6);
    EXPECT_TRUE(mLog->asserted("!\"Unknown surface type name!\""));
    EXPECT_STREQ(Surfaces::getTypeName(Surfaces::surfaceDesert), "landscape_default");
    EXPECT_STREQ(Surfaces::getTypeName(6), "");
    EXPECT_EQ(Surfaces::getCost(Surfaces::surfaceDesert), 0);

    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.mutable_star_base()->set_selected_surface(9);
    profile.mutable_star_base()->add_purchased_surfaces(3);
    profile.mutable_star_base()->add_purchased_surfaces(7);
    mLog->clear();
    Surfaces& s = load(profile).getSurfaces();
    EXPECT_TRUE(mLog->asserted("selectedSurface < numSurfaces"));
    EXPECT_TRUE(mLog->asserted("purchasedSurface < numSurfaces"));
    EXPECT_EQ(s.getCurrentSurfaceType(), 0);
    EXPECT_TRUE(s.isPurchased(3));
    // Outside the own base the selection changes locally only.
    game_logic::profile_data::ProfileData guest = ownProfile();
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    *guest.mutable_guest_mode_data()->mutable_player_info() = guest.player_info();
    guest.mutable_star_base()->add_purchased_surfaces(4);
    Surfaces& g = load(guest).getSurfaces();
    EXPECT_FALSE(g.canPurchase(Surfaces::surfaceWinter));
    g.setCurrentSurfaceType(4);
    EXPECT_EQ(g.getCurrentSurfaceType(), 4);
    EXPECT_TRUE(takeActions().empty());
}

// ---- the watched-video record ----

using VideoRecordTest = StarBaseFilesTest;

TEST_F(VideoRecordTest, ARecordIsPendingOnlyAfterTheMinimum) {
    const int64_t t = mClock.getServerTimeCurrent();
    gameAPI::VideoAds::show("video-1");
    EXPECT_EQ(files(), std::vector<std::string>{"video_ads"});  // no temporary file left
    std::ifstream in(mRoot / "documents" / "video_ads", std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "REV3_PBH");

    mClock.setServerTime(t + 15);
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "");
    mClock.setServerTime(t + 16);
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "video-1");

    // A new record replaces the old, time included; an empty id writes nothing.
    gameAPI::VideoAds::show("video-2");
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "");
    gameAPI::VideoAds::show("");
    EXPECT_TRUE(mLog->asserted("videoId && *videoId"));
    mClock.setServerTime(t + 40);
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "video-2");

    // The document's minimum.
    useDocumentText(kAd, plist("<key>min_watch_video_time</key><string>1m</string>"));
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "");
}

TEST_F(VideoRecordTest, TheOwnBaseClearsTheRecordAndBrokenRecordsCountAsNone) {
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "");
    EXPECT_FALSE(gameAPI::VideoAds::removeRecord());

    gameAPI::VideoAds::show("video-1");
    load(ownProfile());
    EXPECT_TRUE(files().empty());

    std::ofstream(mRoot / "documents" / "video_ads", std::ios::binary) << "REV3_PBH\xff\xff";
    mClock.setServerTime(mClock.getServerTimeCurrent() + 100);
    EXPECT_STREQ(gameAPI::VideoAds::getPendingVideoId().c_str(), "");
    EXPECT_TRUE(mLog->assertions().empty());
}

// The load knows when nothing is recorded, but a record shown since, or one in another
// documents folder, is still found and cleared.
TEST_F(VideoRecordTest, ARecordMadeAfterALoadFoundNoneIsClearedByTheNext) {
    load(ownProfile());
    gameAPI::VideoAds::show("video-1");
    load(ownProfile());
    EXPECT_TRUE(files().empty());

    const std::filesystem::path other = mRoot / "other";
    std::filesystem::create_directories(other);
    std::ofstream(other / "video_ads", std::ios::binary) << "REV3_PBH";
    const std::string otherRoot = other.string();
    file::Roots roots;
    roots.data = mRoot.c_str();
    roots.documents = otherRoot.c_str();
    file::shutdown();
    file::init(roots);
    load(ownProfile());
    EXPECT_FALSE(std::filesystem::exists(other / "video_ads"));
}

// ---- the shipped documents ----

std::string shipped(const char* name) {
    std::ifstream in(std::string(KORVESSA_DATA_DIR) + "/configs/logic/" + name + ".plist", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedDocumentsTest : public StarBaseTest {};

TEST_F(ShippedDocumentsTest, ReadWithoutFaults) {
    useDocumentText(kVip, shipped("vip"));
    useDocumentText(kProtections, shipped("artifact_protection"));
    useDocumentText(kBackgrounds, shipped("backgrounds"));
    useDocumentText(kAd, shipped("ad"));
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.mutable_vip_level()->set_exp(0);
    gameAPI::StarBase& base = load(profile);
    mLog->clear();

    Vip& vip = base.getVip();
    EXPECT_EQ(Vip::getInfo_maxLevel(), 3u);
    vip.addExp(300);
    EXPECT_EQ(vip.getLevel(), 2u);
    EXPECT_EQ(vip.getEarnedCrystals(), 60u);
    EXPECT_EQ(vip.getEarnedResourceWS(kRedCredits), 5u);
    int32_t time = 1000;
    EXPECT_TRUE(vip.applyBonus(time, Vip::vbBuildingBuilds));
    EXPECT_EQ(time, 909);

    const ArtifactProtections& p = base.getArtifactProtections();
    EXPECT_EQ(p.getNumExchangeOptions(), 4);
    EXPECT_EQ(ArtifactProtections::getInfo_maxLevel(0), 3u);
    EXPECT_EQ(Surfaces::getCost(Surfaces::surfaceWinter), 300);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->assertions()[0].expression;
}

}  // namespace
}  // namespace starbase_test
