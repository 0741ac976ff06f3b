// The battle video-ad rules on the model: which offers the "ad" document, the payer flag,
// the ads segment and the cool-downs allow, the bonuses taken, and the last-watch times a
// finish answer brings. The "watch_video" report itself is checked on the local server
// by the script tests.

#include <gtest/gtest.h>

#include <string>

#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "video.pb.h"

namespace starbase_test {
namespace {

using gameAPI::AttackInfoAdsHelper;

constexpr uint32_t kAdsDocument = 37;
constexpr int64_t kMinute = 60;

std::string adDocument(const std::string& forcedAds, const std::string& bySegments = "") {
    return "<plist version=\"1.0\"><dict><key>forced_ads</key><dict>" + forcedAds + "</dict>" +
           (bySegments.empty() ? "" : "<key>forced_ads_by_segments</key><array>" + bySegments + "</array>") +
           "</dict></plist>";
}

std::string battleAds(const std::string& sections) { return "<key>battle_ads</key><dict>" + sections + "</dict>"; }

std::string section(const char* name, const std::string& keys) {
    return std::string("<key>") + name + "</key><dict>" + keys + "</dict>";
}

const std::string kOn = "<key>is_enabled</key><true/>";

struct PlayerState {
    static inline bool payer = false;
    static inline int32_t segment = -1;
    static bool isPayer() { return payer; }
    static int32_t adsSegment() { return segment; }
};

class AdsHelperTest : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        PlayerState::payer = false;
        PlayerState::segment = -1;
        AttackInfoAdsHelper::setPlayerSource({&PlayerState::isPayer, &PlayerState::adsSegment, &gameAPI::currentBase});
        // Installed a day before now: the default cool-down from install has passed.
        mAds.setInstallTime(static_cast<uint32_t>(now() - 24 * 60 * kMinute));
    }
    void TearDown() override {
        AttackInfoAdsHelper::setPlayerSource({});
        StarBaseTest::TearDown();
    }
    int64_t now() { return mClock.getServerTimeCurrent(); }

    AttackInfoAdsHelper mAds;
};

TEST_F(AdsHelperTest, OffersFollowTheSectionPayerAndCooldowns) {
    struct Row {
        const char* what;
        std::string keys;
        bool payer;
        int64_t installedAgo, watchedAgo;  // watchedAgo 0: never
        bool offered;
    };
    const std::string cooldown15 = "<key>cooldown</key><string>15m</string>";
    const Row rows[] = {
        {"enabled", kOn, false, 86400, 0, true},
        {"is_enabled false", "<key>is_enabled</key><false/>", false, 86400, 0, false},
        {"is_enabled not a boolean", "<key>is_enabled</key><integer>1</integer>", false, 86400, 0, false},
        {"no is_enabled", "", false, 86400, 0, false},
        {"payer without is_enabled_for_payers", kOn, true, 86400, 0, false},
        {"payer allowed", kOn + "<key>is_enabled_for_payers</key><true/>", true, 86400, 0, true},
        {"installed 30 minutes ago, default 1h", kOn, false, 30 * kMinute, 0, false},
        {"installed exactly 1h ago", kOn, false, 60 * kMinute, 0, true},
        {"own cooldown from install", kOn + "<key>cooldown_from_install</key><string>10m</string>", false, 30 * kMinute,
         0, true},
        {"watched 10 minutes ago, cooldown 15m", kOn + cooldown15, false, 86400, 10 * kMinute, false},
        {"watched 15 minutes ago, cooldown 15m", kOn + cooldown15, false, 86400, 15 * kMinute, true},
        {"watched 10 minutes ago, no cooldown", kOn, false, 86400, 10 * kMinute, true},
    };
    for (const Row& r : rows) {
        useDocumentText(kAdsDocument, adDocument(battleAds(section(AttackInfoAdsHelper::kResourcesSection, r.keys))));
        PlayerState::payer = r.payer;
        mAds.setInstallTime(static_cast<uint32_t>(now() - r.installedAgo));
        const int64_t lastWatch = r.watchedAgo ? now() - r.watchedAgo : 0;
        EXPECT_EQ(mAds.isAdEnabled(AttackInfoAdsHelper::kResourcesSection, lastWatch), r.offered) << r.what;
    }
    // Another section, and no document at all, offer nothing.
    EXPECT_FALSE(mAds.canEnablePowerUp());
    useDocumentText(kAdsDocument, "<plist version=\"1.0\"><dict/></plist>");
    EXPECT_FALSE(mAds.canEnableResources());
}

TEST_F(AdsHelperTest, TheSegmentsOwnForcedAdsWinWhenTheyExist) {
    const std::string common = battleAds(section(AttackInfoAdsHelper::kPowerUpSection, kOn));
    const std::string segment1 =
        "<dict/><dict>" + battleAds(section(AttackInfoAdsHelper::kMedalsSection, kOn)) + "</dict>";
    useDocumentText(kAdsDocument, adDocument(common, segment1));
    EXPECT_TRUE(mAds.canEnablePowerUp());
    EXPECT_FALSE(mAds.canEnableMedalsAndPoints());
    PlayerState::segment = 1;
    EXPECT_FALSE(mAds.canEnablePowerUp());
    EXPECT_TRUE(mAds.canEnableMedalsAndPoints());
    // A segment past the list takes the common ones.
    PlayerState::segment = 5;
    EXPECT_TRUE(mAds.canEnablePowerUp());
}

TEST_F(AdsHelperTest, BonusesComeFromTheConfiguredPercents) {
    useDocumentText(
        kAdsDocument,
        adDocument(battleAds(
            section(AttackInfoAdsHelper::kPowerUpSection, "<key>percentage_of_power_up</key><integer>25</integer>") +
            section(AttackInfoAdsHelper::kResourcesSection, "<key>increase_percent</key><integer>50</integer>") +
            section(AttackInfoAdsHelper::kMedalsSection, ""))));
    EXPECT_EQ(AttackInfoAdsHelper::getPowerUpPercent(), 25);
    EXPECT_FLOAT_EQ(AttackInfoAdsHelper::getResourcesAdsMultiplicator(), 1.5f);
    EXPECT_FLOAT_EQ(AttackInfoAdsHelper::getMedalsAndPointsAdsMultiplicator(), 1.0f);

    EXPECT_EQ(mAds.calcBonusResource(1000), 0);  // not taken yet
    mAds.enablePowerUp();
    mAds.enableResources();
    mAds.enableMedalsAndPoints();
    EXPECT_TRUE(mAds.isPowerUpEnabled());
    EXPECT_FLOAT_EQ(mAds.getPowerUpMultiplier(), 1.25f);
    EXPECT_EQ(mAds.calcBonusResource(1000), 500);
    EXPECT_EQ(mAds.calcBonusResource(101), 50);
    EXPECT_EQ(mAds.calcBonusResource(-5), 0);
    // No "increase_percent": the bonus is nothing, not the whole amount.
    EXPECT_TRUE(mAds.isMedalsAndPointsEnabled());
    EXPECT_EQ(mAds.calcBonusMedalsAndPoints(1000), 0);

    // Without the sections: factor 1, percent 0.
    useDocumentText(kAdsDocument, adDocument(""));
    AttackInfoAdsHelper other;
    other.enablePowerUp();
    EXPECT_FLOAT_EQ(other.getPowerUpMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(AttackInfoAdsHelper::getResourcesAdsMultiplicator(), 1.0f);
}

TEST_F(AdsHelperTest, HeroesRestoreStatesNeedTheOfferAndAValidType) {
    useDocumentText(kAdsDocument, adDocument(battleAds(section(AttackInfoAdsHelper::kHeroesRestoreSection, kOn))));
    mAds.markHeroAsRestored(1);
    EXPECT_EQ(mAds.getHeroesRestoreState(0), AttackInfoAdsHelper::hrsCanUse);
    EXPECT_EQ(mAds.getHeroesRestoreState(1), AttackInfoAdsHelper::hrsAlreadyUsed);
    EXPECT_TRUE(mLog->assertions().empty());

    for (int32_t bad : {3, -1}) {
        mLog->clear();
        mAds.markHeroAsRestored(bad);
        EXPECT_EQ(mAds.getHeroesRestoreState(bad), AttackInfoAdsHelper::hrsCantUse);
        EXPECT_TRUE(mLog->asserted("heroType < Hero::Type::numTypes")) << bad;
    }
    EXPECT_EQ(mAds.getHeroesRestoreState(2), AttackInfoAdsHelper::hrsCanUse);

    // With the offer off every type answers "can't use", whatever was marked.
    useDocumentText(kAdsDocument, adDocument(""));
    for (int32_t type = 0; type < 3; ++type)
        EXPECT_EQ(mAds.getHeroesRestoreState(type), AttackInfoAdsHelper::hrsCantUse);
}

TEST_F(AdsHelperTest, TheFinishAnswerSetsTheLastWatchTimes) {
    useDocumentText(kAdsDocument, adDocument(battleAds(section(AttackInfoAdsHelper::kResourcesSection,
                                                      kOn + "<key>cooldown</key><string>1h</string>"))));
    game_logic::pvp_match::PVPMatch match;
    mAds.takeMatchVideos(match);  // no offer: nothing changes
    EXPECT_EQ(mAds.getResourcesLastWatch(), 0);
    EXPECT_TRUE(mAds.canEnableResources());

    auto add = [&](game_logic::video::VideoType type, uint32_t time) {
        auto* v = match.mutable_video()->add_videos();
        v->set_type(type);
        v->set_last_watch_timestamp(time);
    };
    const uint32_t t = static_cast<uint32_t>(now() - 5 * kMinute);
    add(game_logic::video::VIDEO_MULTIPLICATION_OF_RESOURCES, t - 100);
    add(game_logic::video::VIDEO_MULTIPLICATION_OF_RESOURCES, t);  // the later entry holds
    add(game_logic::video::VIDEO_MULTIPLICATION_OF_MEDALS_AND_POINTS, t + 1);
    add(game_logic::video::VIDEO_INSTANT_TRAINING, t + 2);
    add(game_logic::video::VIDEO_POWER_UP_ARMY, t + 3);  // ignored
    mAds.takeMatchVideos(match);
    EXPECT_EQ(mAds.getResourcesLastWatch(), t);
    EXPECT_EQ(mAds.getMedalsLastWatch(), t + 1);
    EXPECT_EQ(mAds.getTrainingLastWatch(), t + 2);
    EXPECT_FALSE(mAds.canEnableResources());
}

TEST_F(AdsHelperTest, InstallTimeComesWithTheAttackDataAndFastConstructionTellsTheBase) {
    game_logic::profile_data::AttackModeData data;
    data.mutable_attacker_info()->set_account_creation_time(1234);
    mAds.loadAttackModeData(data);
    EXPECT_EQ(mAds.getInstallTime(), 1234u);

    load(ownProfile());
    // A stopped queue: the report has nowhere to go, the base is told anyway.
    gameAPI::protocol::init(gameAPI::StarBaseModes::modeDeveloper, false, "proto_gs_api/test/drain", 0, 0);
    gameAPI::protocol::shutdown();
    mView.calls.clear();
    AttackInfoAdsHelper::useFastConstruction();
    EXPECT_EQ(mView.calls, std::vector<std::string>{"onUnitsRecreationFinish(true)"});
    // Only the base the source hands out is told.
    mView.calls.clear();
    AttackInfoAdsHelper::setPlayerSource({&PlayerState::isPayer, &PlayerState::adsSegment});
    AttackInfoAdsHelper::useFastConstruction();
    EXPECT_TRUE(mView.calls.empty());
}

}  // namespace
}  // namespace starbase_test
