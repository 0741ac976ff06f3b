// The restart checker on a manual clock: the time away against the threshold, a clock set
// back, the wait for busy content downloads, and the restart caller.
#include <gtest/gtest.h>

#include <memory>

#include "common/config.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"

namespace {

int64_t gNow = 1700000000;
int gRestarts = 0;

class RestartCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventManager::instance()->setEnabled(true);
        vary::init();
        test::startGameFiles(KORVESSA_DATA_DIR);
        plist::Element* root = plist::createDict("", nullptr);
        plist::Elem(root).addDict("network").addInt("starbase_lifetime_in_bg", 600);
        ASSERT_TRUE(config::set(config::ctConfig, root, simple_string<33>()));

        gNow = 1700000000;
        gRestarts = 0;
        GameRestartChecker::setClock([] { return gNow; });
        GameRestartChecker::setRestartHandler([] { ++gRestarts; });
        app::setActive(true);
        perf_manager::setState(perf_manager::csIdle);
        gameAPI::protocol::setActionsDisabled(false);

        game_logic::profile_data::ProfileData profile;
        profile.set_player_id("player-1");
        auto* info = profile.mutable_player_info();
        info->set_name("Pilot");
        info->set_exp(0);
        info->set_rank(1);
        info->set_trophies(0);
        info->set_is_tutorial(false);
        profile.mutable_star_base()->set_last_uid(1);
        profile.set_mode(game_logic::profile_data::MODE_OWN);
        mBase = std::make_unique<gameAPI::StarBase>(profile);
        gameAPI::gStarBase = mBase.get();
        GameRestartChecker::start();
    }
    void TearDown() override {
        GameRestartChecker::stop();
        GameRestartChecker::setClock(nullptr);
        GameRestartChecker::setRestartHandler(nullptr);
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        gameAPI::protocol::setActionsDisabled(false);
        test::stopGameFiles();
        vary::shutdown();
    }

    // Away for `seconds`: inactive updates do nothing, the return is measured once active.
    void away(int64_t seconds) {
        GameRestartChecker::setWentToBackground(true);
        app::setActive(false);
        gNow += seconds;
        GameRestartChecker::updateHandler(0.1f);
        app::setActive(true);
        EventManager::instance()->sendEvent(EVENT_APP_ACTIVATED, nullptr);
    }

    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(RestartCheckerTest, TheTimeAwayAgainstTheThresholdAndAClockSetBack) {
    EXPECT_EQ(GameRestartChecker::getThreshold(), 600);
    EXPECT_TRUE(GameRestartChecker::takeFreshStart());
    struct Case {
        int64_t away;
        bool restarts;
    };
    const Case cases[] = {{599, false}, {600, true}, {-1, false}, {-2, true}, {3600, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        GameRestartChecker::stop();
        GameRestartChecker::start();
        gRestarts = 0;
        away(c.away);
        EXPECT_EQ(GameRestartChecker::isRestartPending(), c.restarts);
        EXPECT_EQ(gameAPI::protocol::areActionsDisabled(), c.restarts);
        gNow += 1;
        GameRestartChecker::updateHandler(0.01f);  // the next frame restarts
        EXPECT_EQ(gRestarts, c.restarts ? 1 : 0);
        EXPECT_FALSE(GameRestartChecker::isRestartPending());
        if (c.restarts) EXPECT_TRUE(GameRestartChecker::takeFreshStart());
        gameAPI::protocol::setActionsDisabled(false);
    }
}

TEST_F(RestartCheckerTest, AShortAbsenceIsMeasuredFromTheLastActiveFrame) {
    away(400);
    EXPECT_FALSE(GameRestartChecker::isRestartPending());
    gNow += 300;  // active all along: no time away
    GameRestartChecker::updateHandler(0.01f);
    away(400);
    EXPECT_FALSE(GameRestartChecker::isRestartPending());
    EXPECT_EQ(gRestarts, 0);
}

TEST_F(RestartCheckerTest, ARestartWaitsForBusyContentAndIsLoggedOnce) {
    perf_manager::wantZip("pack_a");
    perf_manager::setState(perf_manager::csDownloading);
    test::LogCapture log;
    away(700);
    ASSERT_TRUE(GameRestartChecker::isRestartPending());
    EXPECT_TRUE(perf_manager::isCancelRequested());
    EXPECT_EQ(perf_manager::getNumWantedZips(), 0);
    for (int frame = 0; frame < 3; ++frame) {
        gNow += 1;
        GameRestartChecker::updateHandler(0.01f);
    }
    EXPECT_EQ(gRestarts, 0);
    perf_manager::setState(perf_manager::csCancelled);
    GameRestartChecker::updateHandler(0.01f);
    EXPECT_EQ(gRestarts, 1);
    EXPECT_EQ(log.count("Try to restart game after inactive time '700' seconds"), 1);
}

TEST_F(RestartCheckerTest, NoStarBaseNoRestart) {
    gameAPI::gStarBase = nullptr;
    away(5000);
    EXPECT_FALSE(GameRestartChecker::isRestartPending());
    GameRestartChecker::updateHandler(0.01f);
    EXPECT_EQ(gRestarts, 0);
}

TEST_F(RestartCheckerTest, TheCallerWaitsForTheActiveApplication) {
    app::setActive(false);
    auto* caller = new game_tools::GameRestartCaller();
    ASSERT_TRUE(gDefaultManager->addToQueue(caller, VARY_ROOT_QUEUE));
    test::LogCapture log;
    gDefaultManager->update(0.1f);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gRestarts, 0);
    EXPECT_EQ(log.count("wait"), 2);
    app::setActive(true);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gRestarts, 1);
    gDefaultManager->update(0.1f);  // it has left the queue
    EXPECT_EQ(gRestarts, 1);
}

}  // namespace
