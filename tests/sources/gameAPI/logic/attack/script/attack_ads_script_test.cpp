// AttackInfoAdsHelper as the battle screens use it: the bonuses on an ads helper, the
// class-level methods on the class table, and every watched video received by the local
// HTTPS server as "watch_video" in the action batch of an attack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/profile/profile.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/ModelSides.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

constexpr uint32_t kAd = 37;

const std::string kAttackAdDocument =
    "<plist version=\"1.0\"><dict><key>forced_ads</key><dict><key>battle_ads</key><dict>"
    "<key>power_up_army_ads</key><dict><key>is_enabled</key><true/>"
    "<key>percentage_of_power_up</key><integer>25</integer></dict>"
    "<key>extra_life_for_heroes_ads</key><dict><key>is_enabled</key><true/></dict>"
    "<key>multiplication_of_resources_ads</key><dict><key>is_enabled</key><true/>"
    "<key>increase_percent</key><integer>50</integer><key>cooldown</key><string>15m</string></dict>"
    "<key>multiplication_of_medals_and_points_ads</key><dict><key>is_enabled</key><false/></dict>"
    "</dict></dict></dict></plist>";

struct Watched {
    int32_t type;
    std::string id;
    bool operator==(const Watched&) const = default;
};

class AttackAdsScriptTest : public ServerScriptTest {
protected:
    // The profile hands out the current base, as in the game.
    test_support::InstalledRequests<gameAPI::profile::Requests> mRequests;
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kAd, kAttackAdDocument);
    }

    // The global "ads": the helper of the loaded base's session, installed a day ago.
    void loadWithAds(bool attack) {
        gameAPI::StarBase& base = loadBase(ownProfile());
        ASSERT_TRUE(mHandler.attach(base));
        if (attack) gameAPI::protocol::init(gameAPI::StarBaseModes::modeAttack, false, kApplyActionsPath, 1000, 0);
        base.getAttackInfoPtr()->getAdsHelperPtr()->setInstallTime(
            static_cast<uint32_t>(mClock.getServerTimeCurrent() - 86400));
        ASSERT_TRUE(run("ads = StarBaseHelper:getAttackInfoPtr():getAdsHelperPtr()"));
    }

    // The "watch_video" actions the server received, in order.
    std::vector<Watched> watched() const {
        std::vector<Watched> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kApplyActionsPath) continue;
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction action;
                if (!action.ParseFromString(value) || action.name() != "watch_video") continue;
                Watched w{-1, "?"};
                for (const auto& arg : action.args()) {
                    if (arg.name() == "video_type") w.type = arg.int_value();
                    if (arg.name() == "video_id") w.id = arg.string_value();
                }
                out.push_back(w);
            }
        }
        return out;
    }
};

TEST_F(AttackAdsScriptTest, BonusesAndOffersThroughTheHelper) {
    loadWithAds(false);
    check({
        {"ads:canEnablePowerUp()", "true", ""},
        {"ads:isPowerUpEnabled()", "false", ""},
        {"ads:getPowerUpMultiplier()", "1", ""},
        {"ads:canEnableResources()", "true", ""},
        {"ads:calcBonusResource(1000)", "0", ""},
        {"ads:canEnableMedalsAndPoints()", "false", ""},
        {"ads:canUseFastConstruction()", "false", ""},
        {"ads:canUseHeroesRestore()", "true", ""},
        {"ads:getHeroesRestoreState(0)", "0", ""},
        {"ads:getHeroesRestoreState(3)", "2", "heroType < Hero::Type::numTypes"},
        {"AttackInfoAdsHelper:getInfo_PowerUpPercent()", "25", ""},
        {"AttackInfoAdsHelper:getInfo_ResourcesAdsMultiplicator()", "1.5", ""},
        {"AttackInfoAdsHelper:getInfo_MedalsAndPointsAdsMultiplicator()", "1", ""},
        {"AttackInfoAdsHelper.hrsCantUse", "2", ""},
        {"(AttackInfoAdsHelper:isPowerUpEnabled())", "nil", "needs an object"},
    });
    ASSERT_TRUE(run("ads:enablePowerUp() ads:enableResources() ads:markHeroAsRestored(2)"));
    check({
        {"ads:isPowerUpEnabled()", "true", ""},
        {"ads:getPowerUpMultiplier()", "1.25", ""},
        {"ads:isResourcesEnabled()", "true", ""},
        {"ads:calcBonusResource(101)", "50", ""},
        {"ads:calcBonusResource(-5)", "0", ""},
        {"ads:getHeroesRestoreState(2)", "1", ""},
    });
    EXPECT_EQ(lua_gettop(L), 0);

    // A helper kept past its base's session is refused, not read. The old base lives on
    // until the check: freed at once, its block could hold the new base, and the old
    // handle would then be the new session's helper.
    std::unique_ptr<gameAPI::StarBase> old = std::move(mBase);
    loadBase(ownProfile());
    check({{"ads:isPowerUpEnabled()", "false", "not the current attack session"}});
    old.reset();
}

TEST_F(AttackAdsScriptTest, EveryWatchedVideoReachesTheServerInAnAttack) {
    startClient();
    loadWithAds(true);
    const std::string id63(63, 'v');
    ASSERT_TRUE(
        run("ads:enablePowerUp() ads:markHeroAsRestored(0) ads:enableResources() ads:enableMedalsAndPoints() "
            "AttackInfoAdsHelper:useFastConstruction() AttackInfoAdsHelper:useForceVideoAfterBattle('" +
            id63 + "')"));
    ASSERT_TRUE(pump([&] { return watched().size() >= 6; }));
    EXPECT_EQ(watched(), (std::vector<Watched>{{5, ""}, {6, ""}, {2, ""}, {3, ""}, {4, ""}, {1, id63}}));
    EXPECT_EQ(calls(), "onUnitsRecreationFinish(true)");

    // An id too long for its argument is refused with a logged error; the action goes without it.
    mLog->clear();
    ASSERT_TRUE(run("AttackInfoAdsHelper:useForceVideoAfterBattle('" + std::string(64, 'w') +
                    "') AttackInfoAdsHelper:useForceVideoAfterBattle('after')"));
    ASSERT_TRUE(pump([&] { return watched().size() >= 8; }));
    const std::vector<Watched> all = watched();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[6], (Watched{1, "?"}));
    EXPECT_EQ(all[7], (Watched{1, "after"}));
    EXPECT_TRUE(mLog->contains("String for UniParam is too long (64), max len is 63")) << mLog->text();
    EXPECT_TRUE(mLog->asserted("!\"Unknown param type!\"")) << mLog->text();
}

TEST_F(AttackAdsScriptTest, OutsideAnAttackNothingIsQueuedButTheBaseIsTold) {
    startClient();
    loadWithAds(false);
    ASSERT_TRUE(run("AttackInfoAdsHelper:useFastConstruction() ads:enableResources()"));
    EXPECT_EQ(calls(), "onUnitsRecreationFinish(true)");
    EXPECT_EQ(eval("ads:isResourcesEnabled()"), "true");
    ASSERT_TRUE(pump([] { return gameAPI::protocol::getNumBatchesInFlight() == 0; }));
    EXPECT_TRUE(watched().empty());
    for (const std::string& name : actionNames()) EXPECT_NE(name, "watch_video");
}

}  // namespace
}  // namespace lua_support_test
