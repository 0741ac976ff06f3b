// The premium and special advisors, the advisor offer, the drone bonuses and the
// resources shop: the level coefficients of "advisor_premium", the exchange and the
// purchases reaching the local HTTPS server, the offer's delays and saved state, and the
// script faces with their refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform_callbacks.h"
#include "core/plist/elements.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/DroneBonusesHelper.h"
#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/ResourcesShop.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

using gameAPI::PremiumAdvisor;
namespace res = gameAPI::resources;

constexpr uint32_t kAdvisorPremium = 23, kResourcePackShop = 24, kResourceCrystals = 28, kOfferDoc = 43;
constexpr int64_t kAdvisorNow = 1700000000;

std::string advisorPlist(const std::string& body) { return std::string(kPlistHead) + body + "</plist>"; }

std::string level(const char* ratio, const char* mining, const char* loot, bool exchange = true) {
    return std::string("<dict><key>exchange_resources</key>") + (exchange ? "<true/>" : "<false/>") +
           "<key>exchange_ratio</key>" + ratio + "<key>mining_ratio</key>" + mining +
           "<key>units_build_time_speedup_percent</key><real>12.345</real><key>loot_increase_coeff</key>" + loot +
           "<key>daily_crystals</key><integer>15</integer><key>daily_resources_without_storage</key><dict><key>" +
           gameAPI::ResourceWS::getResourceTypeName(0) + "</key><integer>4</integer></dict></dict>";
}

// level_1 divides by 3, level_2 by 0.5, level_3 by 12; the special levels exchange nothing.
const std::string kAdvisor = advisorPlist(
    "<dict><key>buy_extend_time</key><string>10d</string><key>can_buy_until_timestamp</key><integer>" +
    std::to_string(kAdvisorNow + 50) + "</integer>"
    "<key>drones</key><array><dict/><dict/><dict><key>build_time_speedup_percent</key><integer>7</integer>"
    "<key>build_cost_decrease_percent</key><integer>3</integer><key>units_upgrade_time_speedup_percent</key>"
    "<integer>9</integer></dict></array>"
    "<key>level_1</key>" + level("<integer>3</integer>", "<real>1.0001</real>", "<real>0.125</real>") +
    "<key>level_2</key>" + level("<real>0.5</real>", "<real>1.001</real>", "<real>0</real>") +
    "<key>level_3</key>" + level("<integer>12</integer>", "<real>1</real>", "<real>0</real>") +
    "<key>special_1</key>" + level("<integer>1</integer>", "<real>1</real>", "<real>0</real>", false) +
    "<key>special_2</key>" + level("<integer>1</integer>", "<real>1</real>", "<real>0</real>", false) + "</dict>");

class AdvisorShopTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kAdvisorPremium, kAdvisor);
        mClock.setServerTime(kAdvisorNow);
        gameAPI::OfferForAdvisor::instance().reset();
    }
    void TearDown() override {
        gameAPI::OfferForAdvisor::instance().reset();
        ServerScriptTest::TearDown();
    }

    // The own base with the premium advisor enabled at `premiumLevel` (0: disabled) and
    // no finish time.
    gameAPI::StarBase& loadWithAdvisor(uint32_t premiumLevel, uint32_t finish = 0) {
        game_logic::profile_data::ProfileData p = profileWith({});
        auto* premium = p.mutable_advisers()->mutable_premium_adviser();
        premium->set_enabled(premiumLevel != 0);
        premium->set_level(premiumLevel);
        premium->set_finish_timestamp(finish);
        return loadBase(p);
    }

    PremiumAdvisor& premium() { return mBase->getPremiumAdvisor(); }

    // A store purchase that the server validated, as event 67 hands it to the game.
    static void purchased(const char* item, const char* transaction) {
        purchase::PurchaseResult r;
        r.result = purchase::rPurchased;
        r.itemName = item;
        r.transactionId = transaction;
        gameAPI::profile::onItemPurchased(r);
    }

    std::vector<game_logic::user_actions::StarBaseUserAction> sendAndReceive(size_t count) {
        gameAPI::protocol::sendActions(true);
        EXPECT_TRUE(pump([&] { return sentActionRecords().size() >= count; }));
        return sentActionRecords();
    }
};

TEST_F(AdvisorShopTest, LevelCoefficientsAreRoundedToTwoDecimals) {
    loadWithAdvisor(1);
    EXPECT_EQ(premium().getTimeLeft(), PremiumAdvisor::kNoFinishTime);
    EXPECT_FALSE(premium().hasFinishTime());
    EXPECT_TRUE(mView.called("onHireAdvisor(0)"));
    struct Row {
        const char* item;
        double coeff;
    };
    // Changing level through a paid purchase reads the level again.
    for (const Row& r : {Row{"advisor", 0.33}, Row{"advisor_chief", 2.0}, Row{"advisor_high", 0.5}}) {
        if (premium().getLevel() != PremiumAdvisor::alLevel1 || std::string(r.item) != "advisor")
            ASSERT_TRUE(premium().buy("tx", true, r.item)) << r.item;
        EXPECT_DOUBLE_EQ(premium().getExchangeCoeff(), r.coeff) << r.item;
    }
    EXPECT_FALSE(mBase->getSpecialAdvisor().isActive());
    EXPECT_DOUBLE_EQ(mBase->getSpecialAdvisor().getExchangeCoeff(), 1.0);
}

TEST_F(AdvisorShopTest, ExchangeCreditsTheDestinationAndReachesTheServer) {
    startClient();
    loadWithAdvisor(1);
    mBase->addResource(res::rtTitan, 500, true);
    const int32_t titan = mBase->getResource(res::rtTitan), energy = mBase->getResource(res::rtEnergy);
    ASSERT_GE(titan, 100);
    ASSERT_GE(mBase->getResourceFreeSpace(res::rtEnergy), 33);
    ASSERT_TRUE(run("adv = StarBaseHelper:getPremiumAdvisor()"));
    const std::string tooMany =
        "adv:canExchangeResource(resources.rtTitan, " + std::to_string(titan + 1) + ", resources.rtEnergy)";
    check({
        {"adv:canExchangeResource(resources.rtTitan, 100, resources.rtEnergy)", "true", ""},
        {"adv:canExchangeResource(resources.rtTitan, 0, resources.rtEnergy)", "false", ""},
        {tooMany.c_str(), "false", ""},
        {"adv:exchangeResource(resources.rtTitan, 100, resources.rtEnergy)", "true", ""},
        {"adv:getNumDestResourceAfterExchange(resources.rtTitan, resources.rtEnergy, 100)", "33", ""},
        {"adv:getNumDestResourceAfterExchange(resources.rtTitan, resources.rtTitan, 100)", "0",
         "resourceTypeSrc != resourceTypeDest"},
        {"adv:getMaxNumResourceForExchange(3, resources.rtEnergy)", "0",
         "resourceTypeSrc < gameAPI::resources::numResourceTypes && resourceTypeDest < "
         "gameAPI::resources::numResourceTypes"},
        {"adv:exchangeResource(resources.rtTitan, -1, resources.rtEnergy)", "false", "can"},
    });
    EXPECT_EQ(mBase->getResource(res::rtTitan), titan - 100);
    EXPECT_EQ(mBase->getResource(res::rtEnergy), energy + 33);
    const auto actions = sendAndReceive(1);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name(), "financial_adviser_resource_exchange");
    ASSERT_EQ(actions[0].args_size(), 3);
    EXPECT_EQ(actions[0].args(0).name(), "from_resource_type");
    EXPECT_EQ(actions[0].args(0).int_value(), 1);
    EXPECT_EQ(actions[0].args(1).name(), "from_resource_count");
    EXPECT_EQ(actions[0].args(1).int_value(), 100);
    EXPECT_EQ(actions[0].args(2).name(), "to_resource_type");
    EXPECT_EQ(actions[0].args(2).int_value(), 2);
}

TEST_F(AdvisorShopTest, ScriptFaceReadsTheLevelsAndTheActiveBonuses) {
    loadWithAdvisor(2);  // level_2: exchange 2.0, mining 1.001
    mBase->addResource(res::rtTitan, 1000000, true);
    ASSERT_TRUE(run("adv = StarBaseHelper:getPremiumAdvisor() sp = StarBaseHelper:getSpecialAdvisor()"));
    const int32_t room = mBase->getResourceFreeSpace(res::rtEnergy);
    const int32_t stored = mBase->getResource(res::rtTitan);
    const int32_t most = static_cast<int32_t>(stored * 2.0) > room ? room / 2 : stored;
    check({
        {"adv:getLevel()", "1", ""},
        {"adv:getExchangeRatio()", "2", ""},
        {"adv:getMaxNumResourceForExchange(resources.rtTitan, resources.rtEnergy)", std::to_string(most).c_str(), ""},
        {"adv:getNumDestResourceAfterExchange(resources.rtTitan, resources.rtEnergy, 3)", "6", ""},
        {"adv:isActiveBonus(PremiumAdvisor.btDron)", "true", ""},
        {"adv:isActiveBonus(PremiumAdvisor.btMining)", "true", ""},
        {"adv:isActiveBonus(PremiumAdvisor.btLoot)", "false", ""},
        {"adv:isActiveBonus(0)", "false", ""},
        {"adv:isHasFinishTime()", "false", ""},
        {"adv:getFullTime()", "864000", ""},
        {"PremiumAdvisor:getInfo_MiningRation(PremiumAdvisor.alLevel1)", "1", ""},
        {"string.format('%.3f', PremiumAdvisor:getInfo_LootIncreaseCoeff(PremiumAdvisor.alLevel1))", "0.130", ""},
        {"string.format('%.3f', PremiumAdvisor:getInfo_UnitsBuildTimeModifier(PremiumAdvisor.alLevel1))", "12.350", ""},
        {"PremiumAdvisor:getInfo_ExchangeResourcesEnbaled(PremiumAdvisor.alSpecial1)", "false", ""},
        {"PremiumAdvisor:getInfo_DailyCrystalsCount(PremiumAdvisor.alLevel3)", "15", ""},
        {"PremiumAdvisor:getInfo_DailyResourceWSCount(PremiumAdvisor.alLevel2, 0)", "4", ""},
        {"PremiumAdvisor:getInfo_DailyCrystalsCount(5)", "0", "level < numAdvisorLevels"},
        // The special advisor is inactive: every reader gives 0 or false.
        {"sp:getExchangeRatio()", "0", ""},
        {"sp:isActiveBonus(PremiumAdvisor.btDron)", "false", ""},
        {"sp:getNumDestResourceAfterExchange(resources.rtTitan, resources.rtEnergy, 3)", "0", ""},
        {"PremiumAdvisor.btLoot + BaseAdvisor.atNum + PremiumAdvisor.numAdvisorLevels", "12", ""},
        {"adv.alSpecial2", "4", ""},
    });
    // A handle kept past its base reads nothing.
    mBase->getPremiumAdvisor();
    gameAPI::gStarBase = nullptr;
    EXPECT_EQ(eval("adv:getAdvisorTimeLeft()"), "0");
    EXPECT_TRUE(mLog->contains("PremiumAdvisor: the handle is not an advisor of the current star base"));
}

TEST_F(AdvisorShopTest, MiningBonusNeedsMoreThanTheThreshold) {
    loadWithAdvisor(1);  // level_1: mining exactly 1.0001
    EXPECT_FALSE(premium().isActiveBonus(PremiumAdvisor::btMining));
    EXPECT_TRUE(premium().isActiveBonus(PremiumAdvisor::btLoot));
    EXPECT_TRUE(premium().isActiveBonus(PremiumAdvisor::btExchange));
}

TEST_F(AdvisorShopTest, DebugBuyOfTheSpecialAdvisor) {
    loadWithAdvisor(0);
    ASSERT_TRUE(run("sp = StarBaseHelper:getSpecialAdvisor()"));
    mView.calls.clear();
#if KORVESSA_DEVELOPER_TOOLS
    EXPECT_EQ(eval("sp:debugBuy(PremiumAdvisor.alSpecial1)"), "true");
    EXPECT_EQ(eval("sp:getAdvisorTimeLeft()"), "120");
    EXPECT_EQ(eval("sp:getLevel()"), "3");
    EXPECT_TRUE(mView.called("onHireAdvisor(1)"));
    EXPECT_EQ(mView.count("onSpawnAdditionalDron"), 1);
    // The premium item is no special level: refused, nothing changes.
    mView.calls.clear();
    EXPECT_EQ(eval("sp:debugBuy(PremiumAdvisor.alLevel1)"), "false");
    EXPECT_TRUE(mLog->asserted("!\"Invalid purchase item for Special Advisor!\""));
    EXPECT_EQ(eval("sp:getAdvisorTimeLeft()"), "120");
    EXPECT_FALSE(mView.called("onHireAdvisor(1)"));
#else
    EXPECT_EQ(eval("sp:debugBuy(PremiumAdvisor.alSpecial1)"), "false");
    EXPECT_TRUE(mLog->contains("exists only with the developer tools"));
#endif
}

// A paid purchase of the level held, active or run out, buys more time and is reported;
// the subscription items of the store reach the advisor as the first level.
TEST_F(AdvisorShopTest, PaidPurchasesOfTheHeldLevelExtend) {
    startClient();
    loadWithAdvisor(1, static_cast<uint32_t>(kAdvisorNow + 100));
    ASSERT_EQ(premium().getTimeLeft(), 100);
    purchased("advisor", "tx-1");
    EXPECT_EQ(premium().getTimeLeft(), 100 + 864000);
    premium().update(864100.0f);
    EXPECT_FALSE(premium().isActive());
    EXPECT_TRUE(mView.called("onFinishAdvisor(0)"));
    purchased("advisor_premium", "tx-2");
    EXPECT_EQ(premium().getTimeLeft(), 864000);
    // Without a transaction (the developer purchase) the level held adds nothing.
    EXPECT_TRUE(premium().buy(nullptr, true, "advisor"));
    EXPECT_EQ(premium().getTimeLeft(), 864000);
    const auto actions = sendAndReceive(2);
    ASSERT_EQ(actions.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(actions[i].name(), "extend_premium_adviser");
        ASSERT_EQ(actions[i].args_size(), 2);
        EXPECT_EQ(actions[i].args(0).name(), "subscription_transaction");
        EXPECT_EQ(actions[i].args(0).string_value(), i == 0 ? "tx-1" : "tx-2");
        EXPECT_EQ(actions[i].args(1).name(), "purchase_key");
        EXPECT_EQ(actions[i].args(1).string_value(), "advisor");
    }
}

TEST_F(AdvisorShopTest, NewPurchaseReplacesTheTimeAndSpawnsADrone) {
    startClient();
    loadWithAdvisor(0);
    mView.calls.clear();
    EXPECT_FALSE(premium().buy("tx", false, "advisor_special_1"));
    EXPECT_TRUE(mLog->asserted("!\"Invalid purchase item for Premium Advisor!\""));
    EXPECT_FALSE(mBase->getSpecialAdvisor().buy("tx", true, "advisor_special_1"));
    EXPECT_TRUE(mLog->asserted("!\"Fail to extend special adviser!\""));
    ASSERT_TRUE(premium().buy("tx-3", false, "advisor_high"));
    EXPECT_EQ(premium().getTimeLeft(), 864000);
    EXPECT_EQ(mView.count("onHireAdvisor"), 2);
    EXPECT_EQ(mView.count("onSpawnAdditionalDron"), 1);
    EXPECT_TRUE(mLog->contains("Activating advisor with level 'level_3'...\n"));
    const auto actions = sendAndReceive(1);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name(), "buy_premium_adviser");
}

TEST_F(AdvisorShopTest, ProfileStatesOfTheAdvisor) {
    // Run out before the load: finished, then hired, and inactive.
    loadWithAdvisor(1, static_cast<uint32_t>(kAdvisorNow - 5));
    EXPECT_FALSE(premium().isActive());
    EXPECT_LT(mView.indexOf("onFinishAdvisor(0)"), mView.indexOf("onHireAdvisor(0)"));
    // Disabled with the buy flag: open until "can_buy_until_timestamp" while the store
    // sells subscriptions.
    purchase::StoreHooks hooks;
    hooks.subscriptionsSupported = [] { return true; };
    purchase::setStoreHooks(hooks);
    game_logic::profile_data::ProfileData p = profileWith({});
    p.mutable_advisers()->mutable_premium_adviser()->set_enabled(false);
    p.mutable_advisers()->mutable_premium_adviser()->set_can_buy(true);
    loadBase(p);
    EXPECT_TRUE(premium().canBuy());
    EXPECT_EQ(premium().canBuyTimeLeft(), 50);
    purchase::setStoreHooks({});
    // A countdown of 2.7 s removes 2 s and keeps the rest.
    loadWithAdvisor(1, static_cast<uint32_t>(kAdvisorNow + 10));
    premium().update(2.7f);
    EXPECT_EQ(premium().getTimeLeft(), 8);
    premium().update(0.3f);
    EXPECT_EQ(premium().getTimeLeft(), 7);
}

// ---- the advisor offer ----

TEST_F(AdvisorShopTest, OfferDelaysRepeatTheLastAndTheShownFlagBlocksAll) {
    using O = gameAPI::OfferForAdvisor;
    O& offer = O::instance();
    std::string delays;
    for (int i = 0; i < 25; ++i) delays += "<real>0.5</real>";
    useDocumentText(kOfferDoc, advisorPlist("<dict><key>delay</key><array>" + delays + "</array></dict>"));
    offer.readConfig();
    EXPECT_TRUE(mLog->asserted("canAdd()"));  // 25 delays: the first 20 kept
    useDocumentText(kOfferDoc, advisorPlist("<dict><key>is_enabled</key><integer>1</integer><key>delay</key><array>"
                                       "<real>1</real><integer>3</integer><real>7</real></array>"
                                       "<key>onscreen_time</key><integer>8</integer></dict>"));
    offer.readConfig();
    EXPECT_TRUE(offer.isEnabled());
    EXPECT_EQ(offer.getOnScreenTime(), 8);
    EXPECT_TRUE(offer.isActive(O::oatMine));
    for (int32_t seconds : {86400, 259200, 604800, 604800}) {
        offer.setCountdown(O::oatUnits);
        EXPECT_EQ(offer.getCountdown(O::oatUnits), kAdvisorNow + seconds);
    }
    // The shown flag: no kind is offered again in this run, even after its countdown.
    mClock.setServerTime(kAdvisorNow + 700000);
    EXPECT_FALSE(offer.isActive(O::oatDron));
    EXPECT_FALSE(offer.isActive(7));
    EXPECT_TRUE(mLog->asserted("index < mNumElems"));

    mClock.setServerTime(kAdvisorNow);
    offer.clearCountdowns();
    EXPECT_EQ(offer.getCountdown(O::oatUnits), kAdvisorNow + 86400);  // shortened to the first delay
    EXPECT_EQ(offer.getCountdown(O::oatDron), 0);              // none set: stays 0
    EXPECT_FALSE(offer.isActive(O::oatDron));                  // still shown in this run
    EXPECT_EQ(offer.getDelayIndex(O::oatUnits), 0);

    // Saved and loaded through the profile's dictionary; a missing kind reads 0.
    plist::Element* root = plist::createDict("", nullptr);
    plist::Elem dict(root);
    EXPECT_FALSE(offer.save(plist::Elem()));
    ASSERT_TRUE(offer.save(dict));
    O copy;
    ASSERT_TRUE(copy.load(dict));
    EXPECT_EQ(copy.getCountdown(O::oatUnits), kAdvisorNow + 86400);
    EXPECT_FALSE(copy.load(dict.get("oatUnits").get("countdown")));
    plist::Element* partial = plist::createDict("", nullptr);
    plist::Elem units = plist::Elem(partial).addDict("oatUnits");
    units.addInt("countdown", 9);
    units.addInt("delayIndex", 2);
    ASSERT_TRUE(copy.load(plist::Elem(partial)));
    EXPECT_EQ(copy.getDelayIndex(O::oatUnits), 2);
    EXPECT_EQ(copy.getCountdown(O::oatMine), 0);
    delete partial;
    delete root;
}

TEST_F(AdvisorShopTest, OfferWithoutDelaysComesBackNextRun) {
    using O = gameAPI::OfferForAdvisor;
    O& offer = O::instance();
    useDocumentText(kOfferDoc, advisorPlist("<dict/>"));
    offer.readConfig();
    EXPECT_FALSE(offer.isEnabled());
    offer.setCountdown(O::oatResouces);
    EXPECT_EQ(offer.getCountdown(O::oatResouces), kAdvisorNow);
    EXPECT_FALSE(offer.isActive(O::oatResouces));
    offer.reset();  // the next program run
    mClock.setServerTime(kAdvisorNow + 1);
    plist::Element* root = plist::createDict("", nullptr);
    plist::Elem(root).addDict("oatResouces").addInt("countdown", static_cast<int>(kAdvisorNow));
    offer.load(plist::Elem(root));
    EXPECT_TRUE(offer.isActive(O::oatResouces));
    delete root;
}

// ---- drone bonuses and the resources shop ----

TEST_F(AdvisorShopTest, DroneBonusesFollowTheDronePods) {
    loadWithAdvisor(0);
    const size_t pods = mBase->getBuildings(gameAPI::Building::btDronPod).size();
    check({
        {"DroneBonusesHelper:getBuildingUpgradeTimeBonus(2)", "7", ""},
        {"DroneBonusesHelper:getBuildingUpgradeCostBonus(2)", "3", ""},
        {"DroneBonusesHelper:getUnitResearchTimeBonus(2)", "9", ""},
        {"DroneBonusesHelper:getUnitResearchCostBonus(2)", "0", ""},
        {"DroneBonusesHelper:getBuildingUpgradeTimeBonus(-1)", "0", ""},
        {"DroneBonusesHelper:getBuildingUpgradeTimeBonus(3)", "0", ""},
    });
    EXPECT_EQ(eval("DroneBonusesHelper:getCurrentBuildingUpgradeTimeBonus()"),
              eval("DroneBonusesHelper:getBuildingUpgradeTimeBonus(" + std::to_string(pods) + ")"));
    mBase->setSpaceState(true);
    EXPECT_EQ(eval("DroneBonusesHelper:getBuildingUpgradeTimeBonus(2)"), "0");
    mBase->setSpaceState(false);
    gameAPI::gStarBase = nullptr;
    mLog->clear();
    EXPECT_EQ(eval("DroneBonusesHelper:getCurrentUnitResearchTimeBonus()"), "0");
    EXPECT_TRUE(mLog->asserted("gStarBase != nullptr"));
}

TEST_F(AdvisorShopTest, ResourcePacksAndCrystalPacks) {
    useDocumentText(kResourcePackShop,
                    advisorPlist("<dict><key>titan_pack</key><dict><key>resource</key><string>titan</string>"
                            "<key>size</key><integer>10</integer></dict></dict>"));
    useDocumentText(kResourceCrystals,
                    advisorPlist("<dict><key>resource_crystals</key><array><dict><key>resource_count</key><integer>0"
                            "</integer><key>crystal_cost</key><integer>"
                            "100</integer></dict></array></dict>"));
    loadWithAdvisor(0);
    mBase->addResource(res::rtTitan, -mBase->getResource(res::rtTitan), false);
    const int32_t crystals = mBase->getPlayerInfo().getCrystals();
    ASSERT_GE(crystals, 100);
    mBase->addCrystals(100 - crystals, "test");  // exactly the price
    gPlatformCallbacks.getNetworkType = [] { return int32_t(1); };
    check({
        {"ResourcesShop:getShopItemResourceType('titan_pack')", "0", ""},
        {"ResourcesShop:getShopItemCrystalCost('titan_pack')", "100", ""},
        {"ResourcesShop:canBuyResource('titan_pack')", "true", ""},
        {"ResourcesShop:canBuyResource('crys500')", "true", ""},
        {"ResourcesShop:getInAppPurchasePrice('nothing')", "", ""},
        {"ResourcesShop:getInAppPurchaseAmount('nothing')", "0", ""},
        {"ResourcesShop:getCrystalTypeName()", "crystals", ""},
        {"ResourcesShop:getResourceTypeByName('crystals')", "3", "Unknown resource name!"},
        // A name that is no pack gives -1: nothing is bought or sold.
        {"ResourcesShop:buyResource('advisor')", "false", "gives nothing to buy"},
        {"ResourcesShop:buyResource('titan_pack')", "true", ""},
        {"ResourcesShop:canBuyResource('titan_pack')", "false", ""},
    });
    EXPECT_GT(mBase->getResource(res::rtTitan), 0);
    EXPECT_EQ(mBase->getPlayerInfo().getCrystals(), 0);
    gPlatformCallbacks.getNetworkType = [] { return int32_t(0); };
    EXPECT_EQ(eval("ResourcesShop:canBuyResource('crys500')"), "false");
    gPlatformCallbacks.getNetworkType = nullptr;
    // Outside the own base a pack cannot be bought.
    game_logic::profile_data::ProfileData guest = profileWith({});
    guest.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(2));
    guest.mutable_guest_mode_data();
    loadBase(guest);
    ASSERT_EQ(mBase->getMode(), gameAPI::StarBase::modeGuest);
    EXPECT_EQ(eval("ResourcesShop:canBuyResource('titan_pack')"), "false");
}

}  // namespace
}  // namespace lua_support_test
