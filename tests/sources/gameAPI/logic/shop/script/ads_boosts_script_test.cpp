// MiniBoostsHelper, UnlocksHelper and the video_ads_ globals on a fixture base: the boosts'
// wire types, keys and names, boosts bought, extended and refused, the unlock states'
// range, and rewarded videos through fake ad hooks with the start of a video sent to the
// local server.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/platform_callbacks.h"
#include "core/random.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"
#include "sources/gameplay/script/script_args.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelSides.h"
#include "tests/support/Restore.h"

namespace lua_support_test {
namespace {

using gameAPI::Building;

constexpr uint32_t kMiniBoostsDocument = 41;
constexpr uint32_t kAdDocument = 37;

// The capacity boost lasts "1d 2h" (20 crystals, then 30), the light-robot damage boost
// 5,400 s, the titan production boost one day; no other boost is configured.
const std::string kMiniBoosts =
    std::string(kPlistHead) +
    "<dict><key>boosts</key><dict>"
    "<key>ADDITIONAL_UNIT_PLACES</key><dict><key>duration</key><string>1d 2h</string><key>level_info</key><array>"
    "<dict><key>value</key><integer>10</integer><key>crystals_price</key><integer>20</integer></dict>"
    "<dict><key>value</key><integer>15</integer><key>crystals_price</key><integer>30</integer></dict></array></dict>"
    "<key>UNITS_HELICOPTER</key><dict><key>duration</key><string>1h</string><key>level_info</key><array>"
    "<dict><key>value</key><integer>2</integer><key>crystals_price</key><integer>5</integer></dict></array></dict>"
    "<key>DAMAGE_LIGHT_ROBOT</key><dict><key>duration</key><string>5400s</string><key>level_info</key><array>"
    "<dict><key>value</key><integer>7</integer><key>crystals_price</key><integer>500</integer></dict></array></dict>"
    "<key>PROD_TITAN</key><dict><key>duration</key><string>1d</string><key>level_info</key><array>"
    "<dict><key>value</key><integer>25</integer></dict></array></dict>"
    "</dict><key>mini_boost_min_hq_level</key><integer>4</integer></dict></plist>\n";

class MiniBoostsScript : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(kMiniBoostsDocument, kMiniBoosts);
        mClock.setServerTime(100000);
    }
    game_logic::profile_data::ProfileData withPort() {
        return profileWith({{21, Building::btStarPort, 1}});
    }
    int32_t portCapacity() {
        auto* port = dynamic_cast<gameAPI::StarPort*>(mBase->findBuilding(21));
        return port ? port->getUnitProducer()->getTotalCapacity() : -1;
    }
};

TEST_F(MiniBoostsScript, TheDocumentsValuesInWholeHours) {
    loadBase(withPort());
    check({
        {"MiniBoostsHelper:config_getBoostDuration(MiniBoost.mbpCapacity, -1)", "26", ""},
        {"MiniBoostsHelper:config_getBoostDuration(MiniBoost.mbpDamageUnit, 3)", "1", ""},
        {"MiniBoostsHelper:config_getBoostDuration(MiniBoost.mbpResourceProduce, 0)", "24", ""},
        {"MiniBoostsHelper:config_getBoostValue(MiniBoost.mbpCapacity, -1)", "10", ""},
        {"MiniBoostsHelper:getBoostPrice(MiniBoost.mbpCapacity, -1)", "20", ""},
        {"MiniBoostsHelper:getBoostPrice(MiniBoost.mbpResourceProduce, 0)", "0", ""},
        {"MiniBoostsHelper:config_getMinHQLevel()", "4", ""},
        // A boost the document lacks: its assertions and 0.
        {"MiniBoostsHelper:config_getBoostValue(MiniBoost.mbpDamageBuild, 16)", "0", "attr.isValid()"},
        {"MiniBoostsHelper:config_getBoostDuration(MiniBoost.mbpDamageBuild, 16)", "0", "attr.isValid()"},
        {"MiniBoostsHelper:getBoostValue(MiniBoost.mbpCapacity, -1)", "0", ""},
        {"MiniBoostsHelper:getBoostEndTimestamp(MiniBoost.mbpCapacity, -1)", "0", ""},
    });
    useDocumentText(kMiniBoostsDocument, std::string(kPlistHead) + "<dict/></plist>\n");
    check({{"MiniBoostsHelper:config_getMinHQLevel()", "1", ""}});
}

TEST(MiniBoostKeys, WireTypesKeysAndNamesRoundTrip) {
    using gameAPI::MiniBoost;
    using Key = gameAPI::MiniBoosts::Key;
    for (int32_t type = 1; type <= 23; ++type) {
        Key key{7, -1};
        ASSERT_TRUE(MiniBoost::fromProtoType(type, key)) << type;
        EXPECT_EQ(MiniBoost::toProtoType(key), type) << type;
        EXPECT_NE(*MiniBoost::getName(type), '\0') << type;
    }
    EXPECT_STREQ(MiniBoost::getName(17), "DAMAGE_GATTLING_TOWER");
    // A type without a target keeps the key's; the reverse ignores it.
    Key capacity{5, 3};
    ASSERT_TRUE(MiniBoost::fromProtoType(1, capacity));
    EXPECT_TRUE((capacity == Key{0, 3}));
    EXPECT_EQ(MiniBoost::toProtoType(capacity), 1);
    EXPECT_EQ(MiniBoost::toProtoType(Key{6, 9}), 23);

    const Key outside[] = {{2, 2}, {4, 10}, {5, 15}, {5, 22}, {7, -1}, {-1, 0}};
    for (const Key& key : outside) {
        test::LogCapture log;
        EXPECT_EQ(MiniBoost::toProtoType(key), -1) << key.paramType << "," << key.subType;
        EXPECT_TRUE(log.asserted("false"));
    }
    for (int32_t type : {0, 24, -3}) {
        test::LogCapture log;
        Key key{3, 1};
        EXPECT_FALSE(MiniBoost::fromProtoType(type, key));
        EXPECT_TRUE((key == Key{3, 1}));
        EXPECT_STREQ(MiniBoost::getName(type), "");
        EXPECT_TRUE(log.asserted("false"));
    }
}

TEST_F(MiniBoostsScript, BuyingAddsThenExtendsByOneDurationAndReportsTheWireType) {
    loadBase(withPort());
    const int32_t before = portCapacity();
    mView.calls.clear();
    check({
        {"(MiniBoostsHelper:onBuy(MiniBoost.mbpCapacity, -1))", "nil", ""},
        {"MiniBoostsHelper:getBoostValue(MiniBoost.mbpCapacity, -1)", "10", ""},
        {"MiniBoostsHelper:getBoostEndTimestamp(MiniBoost.mbpCapacity, -1)", "193600", ""},  // + 93,600
        {"StarBaseHelper:getCrystals()", "80", ""},
    });
    EXPECT_EQ(portCapacity(), before + 10);  // the star port counts the places at once
    EXPECT_GE(mView.indexOf("onChangeResourcesCount"), 0);
    EXPECT_TRUE(mView.called("onBuyMiniboost(0,-1)"));

    // Active: one more duration, the value kept, and the price of the count it keeps.
    check({
        {"(MiniBoostsHelper:onBuy(MiniBoost.mbpCapacity, -1))", "nil", ""},
        {"MiniBoostsHelper:getBoostEndTimestamp(MiniBoost.mbpCapacity, -1)", "287200", ""},
        {"StarBaseHelper:getCrystals()", "50", ""},
        {"(MiniBoostsHelper:onBuy(MiniBoost.mbpCapacity, -1))", "nil", ""},
        {"MiniBoostsHelper:getBoostEndTimestamp(MiniBoost.mbpCapacity, -1)", "380800", ""},
        {"StarBaseHelper:getCrystals()", "20", ""},
        {"MiniBoostsHelper:getBoostValue(MiniBoost.mbpCapacity, -1)", "10", ""},
    });
    EXPECT_EQ(mBase->getMiniBoosts().getEntries().size(), 1u);
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 3u);
    for (const starbase_test::Action& a : actions) {
        EXPECT_EQ(a.name, "mini_boost_buy");
        EXPECT_EQ(a.ints.at("mini_boost_type"), 1);
    }

    // The helicopter boost is paid for but sends nothing; a boost too dear changes nothing.
    mView.calls.clear();
    check({{"(MiniBoostsHelper:onBuy(MiniBoost.mbpHelicopters, -1))", "nil", ""},
           {"StarBaseHelper:getCrystals()", "15", ""},
           {"(MiniBoostsHelper:onBuy(MiniBoost.mbpDamageUnit, 3))", "nil", "newCrystals >= 0"},
           {"MiniBoostsHelper:getBoostValue(MiniBoost.mbpDamageUnit, 3)", "0", ""},
           {"StarBaseHelper:getCrystals()", "15", ""}});
    EXPECT_TRUE(takeActions().empty());
    EXPECT_EQ(mView.count("onBuyMiniboost"), 2);
    EXPECT_EQ(mView.count("onChangeResourcesCount"), 1);

    // onFinish recounts the star ports for the capacity boost only.
    mBase->getMiniBoosts().getEntries().clear();
    check({{"(MiniBoostsHelper:onFinish(MiniBoost.mbpDamageUnit, 3))", "nil", ""}});
    EXPECT_EQ(portCapacity(), before + 10);
    check({{"(MiniBoostsHelper:onFinish(MiniBoost.mbpCapacity, 0))", "nil", ""}});
    EXPECT_EQ(portCapacity(), before);
}

// A new boost the full list cannot hold used to be paid for and then dropped.
TEST_F(MiniBoostsScript, ABoostTheFullListCannotHoldIsNotPaidFor) {
    auto profile = withPort();
    for (int i = 0; i < 33; ++i) {
        auto* boost = profile.add_mini_boosts();
        boost->set_type(game_logic::mini_boosts::MiniBoostType(10));
        boost->set_level(0);
        boost->set_value(7);
        boost->set_end_timestamp(200000);
    }
    loadBase(profile);
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    ASSERT_EQ(mBase->getMiniBoosts().getEntries().size(), 32u);
    mView.calls.clear();
    check({{"(MiniBoostsHelper:onBuy(MiniBoost.mbpCapacity, -1))", "nil", "canAdd()"},
           {"StarBaseHelper:getCrystals()", "100", ""},
           {"MiniBoostsHelper:getBoostValue(MiniBoost.mbpCapacity, -1)", "0", ""}});
    EXPECT_TRUE(takeActions().empty());
    EXPECT_TRUE(mView.called("onBuyMiniboost(0,-1)"));
    EXPECT_EQ(mView.count("onChangeResourcesCount"), 0);
    // An active one still extends.
    check({{"(MiniBoostsHelper:onBuy(MiniBoost.mbpDamageUnit, 3))", "nil", ""},
           {"MiniBoostsHelper:getBoostEndTimestamp(MiniBoost.mbpDamageUnit, 3)", "205400", ""}});
}

TEST_F(MiniBoostsScript, WithoutABaseTheHelpersAssertAndGiveZero) {
    mBase.reset();
    check({{"MiniBoostsHelper:getBoostValue(MiniBoost.mbpCapacity, -1)", "0", "gStarBase != nullptr"},
           {"MiniBoostsHelper:getBoostEndTimestamp(MiniBoost.mbpCapacity, -1)", "0", "gStarBase != nullptr"},
           {"(MiniBoostsHelper:onBuy(MiniBoost.mbpCapacity, -1))", "nil", "gStarBase != nullptr"},
           {"MiniBoostsHelper:config_getBoostDuration(MiniBoost.mbpCapacity, -1)", "26", ""},
           {"type(debug.getregistry().luaL_MiniBoosts)", "table", ""},
           {"MiniBoosts.__gc ~= nil", "true", ""}});
}

TEST_F(MiniBoostsScript, UnlockStatesWithTheirRange) {
    auto profile = ownProfile();
    auto* unlock = profile.mutable_player_info()->add_unlocks();
    unlock->set_type(game_logic::unlocks::UNLOCK_QUESTS);
    unlock->set_state(game_logic::unlocks::UNLOCK_STATE_TUTORIAL);
    unlock = profile.mutable_player_info()->add_unlocks();
    unlock->set_type(game_logic::unlocks::UNLOCK_MISSIONS);
    unlock->set_state(game_logic::unlocks::UNLOCK_STATE_LOCKED);
    loadBase(profile);
    check({
        {"UnlocksHelper:isUnlockedState(0)", "true", "Unlock type( 0 ) incorrect! Valide range[ 1: 16 ]"},
        {"UnlocksHelper:getState(0)", "0", "Unlock type( 0 ) incorrect!"},
        {"UnlocksHelper:getState(17)", "0", "Unlock type( 17 ) incorrect!"},
        {"UnlocksHelper:getState(UnlockType.QUESTS)", "2", ""},
        {"UnlocksHelper:isUnlockedState(UnlockType.QUESTS)", "true", ""},
        {"UnlocksHelper:isUnlockedState(UnlockType.MISSIONS)", "false", ""},
        {"(UnlocksHelper:openState(UnlockType.MISSIONS))", "nil", ""},
        {"UnlocksHelper:getState(UnlockType.MISSIONS)", "3", ""},
        {"UnlocksHelper:isUnlockedState(UnlockType.MISSIONS)", "true", ""},
    });
}

// ---- video ads ----

struct FakeAds {
    static inline std::vector<std::string> ready;  // "service:placement"
    static inline std::vector<std::string> shown;
    static inline std::vector<std::string> commands;
    static bool isAdLoaded(int32_t service, const char* placement) {
        const std::string key = std::to_string(service) + ":" + placement;
        for (const std::string& r : ready)
            if (r == key) return true;
        return false;
    }
    static void showAd(int32_t service, const char* placement, void (*)(int32_t, bool)) {
        shown.push_back(std::to_string(service) + ":" + placement);
    }
    static void adCommand(int32_t service, const char* command) {
        commands.push_back(std::to_string(service) + ":" + command);
    }
};

class VideoAdsGlobals : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        FakeAds::ready.clear();
        FakeAds::shown.clear();
        FakeAds::commands.clear();
        gPlatformCallbacks.isAdLoaded = &FakeAds::isAdLoaded;
        gPlatformCallbacks.showAd = &FakeAds::showAd;
        video_ads::setRemainingVideos(-1);
        video_ads::setCurrent(video_ads::numVideoAdTypes, 0);
        // Units: AdMob then Unity in that order, two random ones behind them.
        useDocumentText(kAdDocument,
                        std::string(kPlistHead) +
                            "<dict><key>videoAdBuildingSpeedUpPercent</key><integer>25</integer>"
                            "<key>videoAdSpeedupMinrank</key><integer>1</integer>"
                            "<key>video</key><dict><key>android</key><dict><key>units</key><array>"
                            "<dict><key>type</key><string>AdMob</string><key>id</key><string>a</string></dict>"
                            "<dict><key>type</key><string>Nowhere</string><key>id</key><string>n</string></dict>"
                            "<dict><key>type</key><string>Yandex</string><key>id</key><string>r1</string>"
                            "<key>random</key><true/></dict>"
                            "<dict><key>type</key><string>Unity</string><key>id</key><string>b</string></dict>"
                            "<dict><key>type</key><string>Yandex</string><key>id</key><string>r2</string>"
                            "<key>random</key><true/></dict>"
                            "</array></dict></dict></dict></plist>\n");
    }
    void TearDown() override {
        gPlatformCallbacks.isAdLoaded = nullptr;
        gPlatformCallbacks.showAd = nullptr;
        gPlatformCallbacks.adCommand = nullptr;
        gPlatformCallbacks.loadAd = nullptr;
        video_ads::setRemainingVideos(-1);
        video_ads::setCurrent(video_ads::numVideoAdTypes, 0);
        ServerScriptTest::TearDown();
    }
    struct CountedPauses : gameAPI::NullAppShell {
        void pauseMusic() override { ++pauses; }
        int pauses = 0;
    };
    test_support::InstalledSide<CountedPauses, &gameAPI::setAppShell> mShell;
};

TEST_F(VideoAdsGlobals, TheFirstReadyFixedPlacementWinsAndRandomOnesFollowTheGenerator) {
    startClient();  // a start is sent at once
    loadBase(ownProfile());
    FakeAds::ready = {"0:b", "1:a", "5:r1", "5:r2", "6:n"};
    check({{"video_ads_hasVideoAd('units')", "true", ""},
           {"video_ads_showVideoAdForUnitsProductionSpeedUp(21)", "true", ""}});
    EXPECT_EQ(FakeAds::shown, std::vector<std::string>{"1:a"});
    EXPECT_EQ(mShell.pauses, 1);  // the app pauses the music while the video shows
    EXPECT_EQ(video_ads::getCurrentType(), video_ads::vatUnits);
    EXPECT_EQ(video_ads::getCurrentParam(), 21);
    EXPECT_TRUE(video_ads::isShowing());

    // Only random placements ready: the generator decides, the same seed the same one.
    FakeAds::ready = {"5:r1", "5:r2"};
    std::vector<std::string> picks;
    for (uint64_t seed : {1u, 1u, 2u, 3u, 4u, 5u}) {
        quv_random::Generator generator(seed);
        quv_random::Generator* previous = quv_random::setDefaultGenerator(&generator);
        FakeAds::shown.clear();
        EXPECT_EQ(eval("video_ads_showVideoAdForLuckyWheel()"), "false");  // no placement of that kind
        EXPECT_EQ(eval("video_ads_showVideoAdForUnitsProductionSpeedUp(21)"), "true");
        quv_random::setDefaultGenerator(previous);
        ASSERT_EQ(FakeAds::shown.size(), 1u);
        picks.push_back(FakeAds::shown[0]);
    }
    EXPECT_EQ(picks[0], picks[1]);
    EXPECT_NE(std::count(picks.begin(), picks.end(), "5:r1"), 0);
    EXPECT_NE(std::count(picks.begin(), picks.end(), "5:r2"), 0);

    // An unknown service is never shown; nothing ready, nothing shown.
    FakeAds::ready = {"6:n"};
    check({{"video_ads_hasVideoAd('units')", "false", ""},
           {"video_ads_hasVideoAd('nothing')", "false", "Unknown video ad type name!"},
           {"video_ads_showVideoAdForUnitsProductionSpeedUp(21)", "false", ""}});
}

TEST_F(VideoAdsGlobals, TheLastVideoLeftIsShownOnceAndTheStartReachesTheServer) {
    startClient();
    auto profile = ownProfile();
    profile.set_video_ads_left(1);
    loadBase(profile);
    EXPECT_EQ(video_ads::getRemainingVideos(), 1);
    FakeAds::ready = {"0:b"};
    check({{"video_ads_videoAdState()", "0", ""},
           {"video_ads_showVideoAdForUnitsProductionSpeedUp(7)", "true", ""},
           {"video_ads_showVideoAdForUnitsProductionSpeedUp(7)", "false", ""},
           {"video_ads_hasVideoAd('units')", "false", ""},
           {"video_ads_videoAdState()", "1", ""}});
    EXPECT_EQ(eval("video_ads_videoAdState() == video_ads.vasNeedBanner"), "true");
    EXPECT_EQ(FakeAds::shown.size(), 1u);
    EXPECT_EQ(video_ads::getRemainingVideos(), 0);
    // The start is sent at once, before the video plays.
    ASSERT_TRUE(pump([&] { return !sentActions().empty(); }));
    EXPECT_EQ(sentActions(), std::vector<std::string>{"start_watch_video"});
}

TEST_F(VideoAdsGlobals, WithoutThePlatformsShowNothingStartsAndTheMusicPlaysOn) {
    loadBase(ownProfile());
    FakeAds::ready = {"1:a"};
    gPlatformCallbacks.showAd = nullptr;
    check({{"video_ads_showVideoAdForUnitsProductionSpeedUp(21)", "false", "cannot show video ads"}});
    EXPECT_TRUE(takeActions().empty());
    EXPECT_EQ(video_ads::getCurrentType(), video_ads::numVideoAdTypes);
    EXPECT_EQ(video_ads::getRemainingVideos(), -1);
}

TEST_F(VideoAdsGlobals, ModesRanksSpeedUpsAndTheDebugger) {
    loadBase(ownProfile());
    check({
        {"video_ads_isSupported()", "true", ""},
        {"video_ads_isEnabled()", "true", ""},
        // 25 % with at least ten minutes, never more than the whole upgrade.
        {"video_ads_getBuildingSpeedUpSeconds(3600)", "900", ""},
        {"video_ads_getBuildingSpeedUpSeconds(1200)", "600", ""},
        {"video_ads_getBuildingSpeedUpSeconds(300)", "300", ""},
        {"video_ads_getBuildingSpeedUpSeconds(-1)", "-1", ""},
        {"video_ads_isVideoAdForSpeedupAvailable()", "true", ""},
        {"video_ads_isVideoAdForCrystalsAvailable()", "false", ""},  // rank 1 below 10
    });
    ASSERT_TRUE(run("video_ads_showApplovinDebugger()"));  // no network commands: nothing
    gPlatformCallbacks.adCommand = &FakeAds::adCommand;
    ASSERT_TRUE(run("video_ads_showApplovinDebugger()"));
    EXPECT_EQ(FakeAds::commands, std::vector<std::string>{"4:show_mediation_debugger"});
    EXPECT_EQ(eval("video_ads.vasOk .. video_ads.vasNeedBanner .. video_ads.vasLocked .. video_ads.numVideoAdStates"),
              "0123");

    FakeAds::ready = {"1:a"};
    auto guest = ownProfile();
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    loadBase(guest);
    check({{"video_ads_hasVideoAd('units')", "false", ""}});
    mBase.reset();
    check({{"video_ads_isVideoAdForSpeedupAvailable()", "false", ""},
           {"video_ads_hasVideoAd('units')", "true", ""},
           {"video_ads_videoAdState()", "0", "gStarBase != nullptr"}});

    // Below the configured rank, only the event's base offers speed-up videos.
    useDocumentText(kAdDocument, std::string(kPlistHead) +
                                     "<dict><key>videoAdSpeedupMinrank</key><integer>5</integer></dict></plist>\n");
    loadBase(ownProfile());
    check({{"video_ads_isVideoAdForSpeedupAvailable()", "false", ""}});
    auto event = ownProfile();
    event.set_mode(game_logic::profile_data::MODE_EVENT);
    loadBase(event);
    ASSERT_TRUE(mBase->isEventOwnMode());
    check({{"video_ads_isVideoAdForSpeedupAvailable()", "true", ""}});
}

std::vector<std::string> gLoads;
void recordLoad(int32_t service, const char* placement, void (*)(int32_t, const char*, bool)) {
    gLoads.push_back(std::to_string(service) + ":" + placement);
}

TEST_F(VideoAdsGlobals, TheEndOfAVideoReportsRewardsAndReloadsItsService) {
    auto profile = profileWith({{20, Building::btAcademy, 1}, {21, Building::btStarPort, 1}});
    loadBase(profile);
    const test::Restore globalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
    ASSERT_TRUE(run("gui = {} GUICallbackCenter = setmetatable({}, {__index = function(_, name) "
                    "return function(...) gui[#gui + 1] = name .. '(' .. table.concat({...}, ',') .. ')' end end})"));
    gLoads.clear();
    gPlatformCallbacks.loadAd = &recordLoad;
    FakeAds::ready = {"1:a"};
    auto finish = [&](int32_t type, int32_t uid, int32_t service, int32_t amount) {
        video_ads::setCurrent(type, uid);
        mView.calls.clear();
        mLog->clear();
        video_ads::onShowFinished(mBase.get(), service, amount, nullptr);
        EXPECT_FALSE(video_ads::isShowing());
    };

    // A units video for a building that produces no units used to call the handler as
    // if it had sped something up.
    finish(video_ads::vatUnits, 20, 0, 1);
    EXPECT_EQ(eval("#gui"), "0");
    EXPECT_TRUE(mLog->contains("No production of building 20"));
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "finish_watch_video");
    EXPECT_EQ(actions[0].texts.at("label"), "troop_acceleration");
    // Service 0's placements that are not ready load again, the others' stay.
    EXPECT_EQ(gLoads, std::vector<std::string>{"0:b"});

    // A building video without a running upgrade changes nothing.
    finish(video_ads::vatBuildings, 21, 1, 1);
    EXPECT_EQ(eval("#gui"), "0");
    // With one, the screens hear how much time it took off.
    ASSERT_TRUE(mBase->findBuilding(21)->startUpgrade(false));
    finish(video_ads::vatBuildings, 21, 1, 1);
    EXPECT_EQ(eval("#gui"), "1");
    EXPECT_EQ(eval("gui[1]:match('^%a+%(%d+%)$')"), eval("gui[1]"));
    EXPECT_EQ(eval("gui[1]:match('^%a+')"), "onSpeedUpUpgradeForVideoAd");

    // The wheel and the debriefing hear of a zero, the battle's kinds of everything.
    struct Row {
        int32_t type, amount;
        const char* call;  // "" for none
    } rows[] = {
        {video_ads::vatFortune, 0, "onVideoForLuckyWheelCallback(0)"},
        {video_ads::vatFortuneForce, 3, "onVideoForLuckyWheelCallback(3)"},
        {video_ads::vatDebriefingForce, 0, "onForceDebriefingVideoCallback(0)"},
        {video_ads::vatFreeModules, 0, ""},
        {video_ads::vatFreeModules, 2, "onVideoForFreeModulesCallback(2)"},
        {video_ads::vatPowerUpArmyInBattle, -1, "onVideoForPowerUpArmyInBattleCallback(-1)"},
        {video_ads::vatRestoreHeroesInBattle, 0, "onVideoForRestoreHeroesInBattleCallback(0)"},
        {video_ads::vatFastConstruction, -1, ""},
    };
    for (const Row& r : rows) {
        finish(r.type, 0, 1, r.amount);
        if (*r.call)
            EXPECT_TRUE(mView.called(r.call)) << r.call;
        else
            EXPECT_TRUE(mView.calls.empty()) << r.type << " " << r.amount;
    }

    // With the tutorial's videos off a watched video is still paid; only the reload waits.
    mBase->getTutorial().setVideoAdsDisabled(true);
    gLoads.clear();
    finish(video_ads::vatFreeModules, 0, 0, 2);
    EXPECT_TRUE(mView.called("onVideoForFreeModulesCallback(2)"));
    EXPECT_TRUE(gLoads.empty());
    mBase->getTutorial().setVideoAdsDisabled(false);

    // Service -1: the report only, with the label of the kind that ran.
    gLoads.clear();
    takeActions();
    finish(video_ads::vatFortune, 0, -1, 1);
    EXPECT_TRUE(mView.calls.empty());
    EXPECT_TRUE(gLoads.empty());
    actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].texts.at("label"), "");
}

}  // namespace
}  // namespace lua_support_test
