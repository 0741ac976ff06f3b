// Vip, ArtifactProtections, Surfaces and VideoAds as the scripts see them: reached
// through the star base and its helper, their documents on the class tables, wrong
// arguments logged and read as their fallback, and their user actions received by the
// local HTTPS server, which also serves the profile that carries the VIP level and the
// protections.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "artifact_protection.pb.h"
#include "core/file/file.h"
#include "modules.pb.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"
#include "sources/gameAPI/protocol/request.h"
#include "sources/gameAPI/script/vip_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/GameFiles.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

constexpr uint32_t kBackgrounds = 36, kVip = 57, kProtections = 60;
constexpr const char* kOwnPath = "proto_gs_api/star_base/owner";

std::string plist(const std::string& body) { return "<plist version=\"1.0\"><dict>" + body + "</dict></plist>"; }

// Levels at 0, 100 and 250 (level 1 gives 10 crystals); "researching" from level 2.
const std::string kVipDocument = plist(
    "<key>levels</key><array>"
    "<dict><key>exp_required</key><integer>0</integer><key>rewards</key><array/></dict>"
    "<dict><key>exp_required</key><integer>100</integer><key>rewards</key><array>"
    "<dict><key>crystals</key><integer>10</integer></dict></array></dict>"
    "<dict><key>exp_required</key><integer>250</integer><key>rewards</key><array/></dict>"
    "</array>"
    "<key>bonuses</key><array><dict/><dict><key>researching</key><integer>0</integer></dict>"
    "<dict><key>researching</key><real>4.9999</real></dict></array>"
    "<key>vip_exp_for_purchase</key><dict><key>pack_1</key><integer>40</integer></dict>");

// Resurrection (type 0) has five levels; one crystal option keyed 3.
const std::string kProtectionsDocument = plist(
    "<key>upgrade_infos</key><dict><key>resurrection</key><array>"
    "<dict><key>bonus</key><integer>9</integer></dict>"
    "<dict><key>points_required</key><integer>10</integer><key>hq_required</key><integer>1</integer>"
    "<key>bonus</key><integer>5</integer></dict>"
    "<dict/><dict/><dict/><dict/></array></dict>"
    "<key>exchange_options</key><dict>"
    "<key>3</key><dict><key>resource_type</key><string>crystal</string><key>count</key><integer>20</integer>"
    "<key>points</key><integer>10</integer></dict></dict>");

class VipScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kVip, kVipDocument);
        useDocumentText(kProtections, kProtectionsDocument);
        useDocumentText(kBackgrounds, plist("<key>winter</key><dict><key>cost</key><integer>60</integer></dict>"));
    }

    game_logic::profile_data::ProfileData profile() {
        game_logic::profile_data::ProfileData p = ownProfile();
        p.mutable_vip_level()->set_level(0);
        p.mutable_vip_level()->set_exp(90);
        p.mutable_star_base()->mutable_artifact_protections()->set_amplifying_points(0);
        return p;
    }

    void loadWithGlobals(const game_logic::profile_data::ProfileData& p) {
        gameAPI::StarBase& base = loadBase(p);
        ASSERT_TRUE(mHandler.attach(base));
        ASSERT_TRUE(
            run("vip = StarBaseHelper:getVip() ap = StarBaseHelper:getArtifactProtections() "
                "surfaces = StarBaseHelper:getSurfacesPtr()"));
    }

    // The actions the server received, in order.
    std::vector<game_logic::user_actions::StarBaseUserAction> received() const {
        std::vector<game_logic::user_actions::StarBaseUserAction> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kApplyActionsPath) continue;
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction action;
                if (action.ParseFromString(value)) out.push_back(action);
            }
        }
        return out;
    }
};

TEST_F(VipScriptTest, VipReadsTheLevelAndTheDocument) {
    loadWithGlobals(profile());
    check({
        {"vip:getLevel()", "0", ""},
        {"vip:getExp()", "90", ""},
        {"vip:getExpToNextLevel()", "100", ""},
        {"vip:canCollectLevelUpReward()", "false", ""},
        {"vip:collectLevelUpReward()", "false", "You should not attempt to collect non-existent reward!"},
        {"vip:getEarnedRewardInResourceWS({})", "0", "function must return a int"},
        {"Vip:getAbilityTypeName(Vip.atResearchingSpeedup)", "researching", ""},
        {"Vip:getAbilityTypeName(10)", "", ""},
        {"Vip:getInfo_maxLevel()", "2", ""},
        {"Vip:getInfo_expForLevel(2)", "250", ""},
        {"Vip:getInfo_expForLevel(7)", "0", "elem.isValid()"},
        {"Vip:getInfo_abilityValue(2, Vip.atResearchingSpeedup)", "5", ""},
        {"Vip:getInfo_abilityMinLevel(Vip.atResearchingSpeedup)", "2", ""},
        {"Vip:getInfo_abilityMinLevel(0)", "123", ""},
        {"Vip:getInfo_levelUpRewardInCrystals(1)", "10", ""},
        {"Vip:getInfo_levelUpRewardInResourceWS(1, 39)", "0", ""},
        {"Vip:getInfo_expForPurchase('pack_1')", "40", ""},
        {"Vip:getInfo_expForPurchase(nil)", "0", "function must return a const char*"},
        {"(Vip:getLevel())", "nil", "needs an object"},
    });
    // Experience from a purchase raises the level and tells the scripts.
    mBase->getVip().addExp(gameAPI::Vip::getInfo_expForPurchase("pack_1"));
    EXPECT_EQ(eval("vip:getLevel()"), "1");
    EXPECT_EQ(eval("vip:getEarnedRewardInCrystals()"), "10");
    EXPECT_NE(calls().find("onVipLevelUp()"), std::string::npos) << calls();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(VipScriptTest, ProtectionsAndSurfacesAnswerWithTheirFallbacks) {
    loadWithGlobals(profile());
    check({
        {"ap:getNumAmplifyingPoints()", "0", ""},
        {"ap:getProtectLevel(0)", "0", ""},
        {"ap:getProtectLevel(22)", "0", "Invalid artifact type!"},
        {"ap:getProtectionValue(0)", "0", ""},
        {"ap:getUpgradeCost(0)", "10", ""},
        {"ap:canUpgrade(0)", "false", ""},
        {"ap:getNumExchangeOptions()", "1", ""},
        {"ap:getExchangeOptionCostType(0)", "1", ""},
        {"ap:getExchangeOptionCostType(ap:getNumExchangeOptions())", "4", "Invalid exchange option index!"},
        {"ap:getExchangeOptionResourceType(1)", "3", "Invalid exchange option index!"},
        {"ap:getExchangeOptionModuleTier(0)", "3", ""},
        {"ap:getExchangeOptionPointsAmount(0)", "10", ""},
        {"ap:isExchangeOptionAvailable(5)", "false", "Invalid exchange option index!"},
        {"ap:canUseExchangeOption('x', nil)", "true", "function must return a int"},
        {"ArtifactProtections:getInfo_maxLevel(0)", "5", ""},
        {"ArtifactProtections:getInfo_protectionValue(0, 1)", "5", ""},
        {"ArtifactProtections:getInfo_minHQLevel(0, 9)", "0", "Fail to get artifact protection info from config!"},
        {"ArtifactProtections.aptArtifact", "3", ""},
        {"Surfaces.surfaceWinter", "2", ""},
        {"surfaces:getCurrentSurfaceType()", "0", ""},
        {"surfaces:canPurchase(Surfaces.surfaceDefault)", "false", ""},
        {"surfaces:isPurchased(6)", "false", "surfaceType < numSurfaces"},
        {"surfaces:getCurrentSurfaceTypeForLoad(true)", "5", ""},
        {"surfaces:getInfo_isNewYear()", "false", ""},
        {"Surfaces:getTypeName(Surfaces.surfaceLava)", "landscape_mars", ""},
        {"Surfaces:getTypeByName('landscape_default')", "0", ""},
        {"Surfaces:getTypeByName('landscape_winter')", "6", "Unknown surface type name!"},
        {"Surfaces:getInfo_costCrystalsCount(Surfaces.surfaceWinter)", "60", ""},
        {"(Surfaces:canPurchase(2))", "nil", "needs an object"},
        {"rawequal(StarBaseHelper:getStarBase():getSurfacesPtr(), nil)", "false", ""},
        {"getmetatable(StarBaseHelper:getStarBase():getVideoAdsPtr()) == VideoAds", "true", ""},
    });
    // The exchange: points grow, the option is spent.
    EXPECT_EQ(eval("ap:useExchangeOption(0, '')"), "true");
    EXPECT_EQ(eval("ap:getNumAmplifyingPoints()"), "10");
    EXPECT_EQ(eval("ap:isExchangeOptionAvailable(0)"), "false");
    // A handle kept across a reload of the base is refused.
    ASSERT_TRUE(run("kept = surfaces"));
    loadBase(profile());
    mLog->clear();
    EXPECT_NE(eval("kept:getCurrentSurfaceType()").find("object was already destroyed"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(VipScriptTest, TheServerReceivesTheActionsAndServesTheRecords) {
    startClient();
    // The profile the server serves carries the VIP level and the protections.
    game_logic::profile_data::ProfileData served = profile();
    served.mutable_vip_level()->set_level(1);
    served.mutable_vip_level()->set_exp(120);
    auto* reward = served.mutable_vip_level()->add_level_up_rewards()->add_items();
    reward->set_type(game_logic::rewards::CRYSTALS);
    reward->set_count(10);
    auto* protections = served.mutable_star_base()->mutable_artifact_protections();
    protections->set_amplifying_points(10);
    server->setAnswer(kOwnPath, {.body = served.SerializeAsString()});
    gameAPI::protocol::Request request("mRequestHandle");
    std::string body;
    bool answered = false;
    ASSERT_TRUE(request.start(kOwnPath, gs_protocol::KeyValues(), [&](const GSResponseInfo& info) {
        answered = true;
        if (info.data) body.assign(reinterpret_cast<const char*>(info.data), info.dataSize);
    }));
    ASSERT_TRUE(pump([&] { return answered; }));
    game_logic::profile_data::ProfileData answer;
    ASSERT_TRUE(answer.ParseFromString(body));
    loadWithGlobals(answer);
    EXPECT_EQ(eval("vip:getLevel()"), "1");
    EXPECT_EQ(eval("vip:getEarnedRewardInCrystals()"), "10");
    EXPECT_EQ(eval("ap:getNumAmplifyingPoints()"), "10");

    ASSERT_TRUE(
        run("vip:collectLevelUpReward() ap:upgrade(0) ap:useExchangeOption(0, nil) "
            "surfaces:purchase(Surfaces.surfaceWinter) surfaces:setCurrentSurfaceType(Surfaces.surfaceLava) "
            "surfaces:setCurrentSurfaceType(Surfaces.surfaceWinter)"));
    EXPECT_TRUE(mLog->asserted("can"));  // lava was never bought
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return received().size() >= 5; }));

    const auto actions = received();
    std::vector<std::string> names;
    for (const auto& a : actions) names.push_back(a.name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"collect_vip_level_reward", "upgrade_artifact_protection",
                                        "exchange_amplifying_points", "purchase_background", "set_background_id"}));
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].args_size(), 0);
    ASSERT_EQ(actions[1].args_size(), 1);
    EXPECT_EQ(actions[1].args(0).name(), "artifact_type");
    EXPECT_EQ(actions[1].args(0).int_value(), 1);
    ASSERT_EQ(actions[2].args_size(), 1);
    game_logic::artifact_protection::ExchangeAmplifyingPointsData report;
    ASSERT_TRUE(report.ParseFromString(actions[2].args(0).data()));
    EXPECT_EQ(report.option_id(), 3u);
    for (int i : {3, 4}) {
        ASSERT_EQ(actions[i].args_size(), 1);
        EXPECT_EQ(actions[i].args(0).name(), "background_id");
        EXPECT_EQ(actions[i].args(0).int_value(), 2);
    }
}

class VideoAdsScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        // The fixture's file roots, with a documents folder of the test's own.
        file::shutdown();
        mDocuments = test::startTestFiles(".").documents;
        loadBase(ownProfile());
        ASSERT_TRUE(run("ads = StarBaseHelper:getStarBase():getVideoAdsPtr()"));
        gPlatformCallbacks.isAdLoaded = nullptr;
        gPlatformCallbacks.showAd = nullptr;
        video_ads::setCurrent(video_ads::numVideoAdTypes, 0);
    }
    void TearDown() override {
        gPlatformCallbacks.isAdLoaded = nullptr;
        gPlatformCallbacks.showAd = nullptr;
        ServerScriptTest::TearDown();
    }
    bool recorded() const { return std::filesystem::exists(mDocuments / "video_ads"); }

    std::filesystem::path mDocuments;
};

int gShown = 0;
bool adLoaded(int32_t service, const char* placement) {
    return service == 1 && placement && std::string(placement) == "debrief";
}
void showAd(int32_t, const char*, void (*)(int32_t, bool)) { ++gShown; }

TEST_F(VideoAdsScriptTest, ShowRecordsTheVideoAndAsksForTheDebriefingAd) {
    // No ad ready: the record is written all the same, the current kind stays.
    EXPECT_EQ(eval("ads:show('video-1')"), "false");
    EXPECT_TRUE(recorded());
    EXPECT_EQ(video_ads::getCurrentType(), video_ads::numVideoAdTypes);

    useDocumentText(37,
                    plist("<key>video</key><dict><key>android</key><dict><key>debriefing_force</key><array>"
                          "<dict><key>type</key><string>Nowhere</string><key>id</key><string>debrief</string></dict>"
                          "<dict><key>type</key><string>AdMob</string><key>id</key><string>debrief</string></dict>"
                          "</array></dict></dict>"));
    gPlatformCallbacks.isAdLoaded = &adLoaded;
    gPlatformCallbacks.showAd = &showAd;
    gShown = 0;
    mLog->clear();
    EXPECT_EQ(eval("ads:show('')"), "true");  // no record, but the video runs
    EXPECT_TRUE(mLog->asserted("videoId && *videoId"));
    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(video_ads::getCurrentType(), video_ads::vatDebriefingForce);
    EXPECT_EQ(video_ads::getCurrentParam(), 0);
    std::vector<std::string> names;
    for (const starbase_test::Action& a : takeActions()) names.push_back(a.name);
    EXPECT_EQ(names, std::vector<std::string>{"start_watch_video"});

    // The end of the video removes the record; without one nothing visible happens.
    ASSERT_TRUE(run("ads:onVideoFinished()"));
    EXPECT_FALSE(recorded());
    EXPECT_TRUE(run("ads:onVideoFinished()"));
    gPlatformCallbacks.isAdLoaded = nullptr;
    check({{"ads:show(nil)", "false", "videoId && *videoId"}, {"(VideoAds:show('x'))", "nil", "needs an object"}});
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace lua_support_test
