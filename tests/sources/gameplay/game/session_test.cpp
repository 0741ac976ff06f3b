// The game session on a fixture base: the deferred start, the resource and content
// steps, the loading time-out of an attack, the script events, the switch between the
// planet and the space base, the shutdown and the session's script globals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/input_event.h"
#include "gs_protocol.pb.h"
#include "network/chat/chat.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/session.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "tests/sources/gameplay/game/SessionFixture.h"
#include "tests/support/BattleMap.h"

namespace session_test {
namespace {

using Calls = std::vector<std::string>;

int32_t gFlag = 0;
void sendLoadingFinished(int32_t flag) {
    gFlag = flag;
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &gFlag);
}

int indexOf(const Calls& calls, const std::string& call) {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

TEST_F(SessionTest, TheDeferredStartWaitsForTheActiveWindowAndStartsOnce) {
    loadSessionBase(ownProfile());
    app::setActive(false);
    game::listenForStarBase();
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, gameAPI::gStarBase);
    EXPECT_FALSE(game::isListeningForStarBase());
    frame();
    frame();
    frame();
    // Logged once however long the window stays away.
    EXPECT_EQ(mLog->count("wait\n"), 1);
    EXPECT_FALSE(game::isStarted());
    EXPECT_TRUE(takeCalls().empty());

    app::setActive(true);
    frame();
    EXPECT_TRUE(game::isStarted());
    const Calls calls = takeCalls();
    EXPECT_EQ(calls, (Calls{"GameLogicInit", "check:userdata", "finishDownloading", "load:userdata"}));
    // The caller left its queue: nothing starts a second time.
    frame();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(mLog->count("wait\n"), 1);
}

TEST_F(SessionTest, LoadingFinishedOnlyWithFlagZeroLoadsTheSceneAndPostsEvent131) {
    gameAPI::StarBase& base = loadSessionBase(ownProfile());
    arrive();
    ASSERT_TRUE(game::isStarted());
    takeCalls();

    int32_t percent = 40;
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_PROGRESS, &percent);
    EXPECT_EQ(takeCalls(), Calls{"loading:40"});

    // A cancelled load: the listeners go, the scene does not load.
    sendLoadingFinished(1);
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_PROGRESS, &percent);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(base.isStarted());

    game::startSceneLoading();
    takeCalls();
    sendLoadingFinished(0);
    const Calls calls = takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "onResourcesLoaded");
    EXPECT_LT(indexOf(calls, "onLoadProfile"), indexOf(calls, "handler"));
    EXPECT_LT(indexOf(calls, "handler"), indexOf(calls, "placed:headquarters"));
    EXPECT_EQ(calls.back(), "onAfterSceneLoaded");
    EXPECT_TRUE(base.isStarted());
    EXPECT_EQ(base._getQueue(), VARY_GAME_API_QUEUE);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), EVENT_SCENE_LOADED), 1);
    // The second finish of the same load is not heard.
    sendLoadingFinished(0);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SessionTest, ContentThatMustBeDownloadedFirstAsksThePlayer) {
    loadSessionBase(ownProfile());
    run("needDownload = true");
    arrive();
    EXPECT_EQ(takeCalls(), (Calls{"GameLogicInit", "check:userdata", "confirm"}));
    sendLoadingFinished(0);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SessionTest, AnAttackWatchedOnlyThatLoadedTooLongGoesBackWithoutItsScene) {
    setConfig(config::ctConfig, "<dict><key>game</key><dict><key>max_loading_time</key><integer>60</integer></dict></dict>");
    struct Case {
        int serverMode;
        bool viewOnly;
        double loading;
        bool timedOut;
    };
    for (const Case c : {Case{3, true, 61, true}, Case{3, true, 60, false}, Case{3, false, 61, false},
                         Case{1, true, 61, false}}) {
        SCOPED_TRACE(std::to_string(c.serverMode) + (c.viewOnly ? " view-only " : " ") + std::to_string(c.loading));
        gameAPI::StarBase& base = loadSessionBase(ownProfile(), c.serverMode);
        base.setViewOnly(c.viewOnly);
        game::setLoadingTimedOut(false);
        arrive();
        takeCalls();
        mClock.advance(c.loading);
        sendLoadingFinished(0);
        EXPECT_EQ(game::isLoadingTimedOut(), c.timedOut);
        EXPECT_EQ(noted("onResourcesLoaded"), !c.timedOut);
        EXPECT_EQ(base.isStarted(), !c.timedOut);
        game::shutdown();
        takeCalls();
    }
}

TEST_F(SessionTest, ContentInformationAndDownloadBranches) {
    loadSessionBase(ownProfile());
    arrive();
    takeCalls();

    // Information received: the download starts and its progress is heard.
    perf_manager::setState(perf_manager::csUpdateAvailable);
    EventManager::instance()->sendEvent(EVENT_CONTENT_QUERY_FINISHED, nullptr);
    EXPECT_EQ(takeCalls(), Calls{"startDownloading:0"});
    EXPECT_EQ(perf_manager::getState(), perf_manager::csDownloading);
    EXPECT_EQ(perf_manager::getProgress(), 0);
    perf_manager::setProgress(37);
    EventManager::instance()->sendEvent(EVENT_CONTENT_PROGRESS_CHANGED, nullptr);
    perf_manager::setState(perf_manager::csIdle);
    EventManager::instance()->sendEvent(EVENT_CONTENT_PROGRESS_CHANGED, nullptr);
    EXPECT_EQ(takeCalls(), (Calls{"progress:37", "progress:-1"}));

    // Downloaded without the starter content: the resource check runs on the next active frame.
    perf_manager::setState(perf_manager::csDownloaded);
    bool starter = false;
    app::setActive(false);
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_FINISHED, &starter);
    frame();
    EXPECT_EQ(mLog->count("wait\n"), 1);
    EXPECT_TRUE(takeCalls().empty());
    app::setActive(true);
    frame();
    EXPECT_EQ(takeCalls(), (Calls{"check:userdata", "finishDownloading", "load:userdata"}));
    EXPECT_EQ(restarts, 0);
    // The download's listeners went with it.
    EventManager::instance()->sendEvent(EVENT_CONTENT_PROGRESS_CHANGED, nullptr);
    EXPECT_TRUE(takeCalls().empty());

    struct Case {
        int queryState;    // state at event 139, -1 for none
        int finishState;   // state at event 140, -1 for none
        bool starter;
        bool nullPayload;
        int restarts;
        const char* alert;
    };
    const Case cases[] = {
        {perf_manager::csQueryFailed, -1, false, false, 1, "Error|Error has occurred while requesting content info!"},
        {perf_manager::csUpdateAvailable, perf_manager::csDownloaded, true, false, 1, ""},
        {perf_manager::csUpdateAvailable, perf_manager::csDownloaded, false, true, 0, ""},
        {perf_manager::csUpdateAvailable, perf_manager::csDownloadFailed, false, true, 1,
         "Error|Error has occurred while downloading content info!"},
        {perf_manager::csCancelled, -1, false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.queryState) + "/" + std::to_string(c.finishState));
        restarts = 0;
        alerts.clear();
        perf_manager::setState(c.queryState);
        EventManager::instance()->sendEvent(EVENT_CONTENT_QUERY_FINISHED, nullptr);
        if (c.finishState >= 0) {
            perf_manager::setState(c.finishState);
            bool flag = c.starter;
            EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_FINISHED, c.nullPayload ? nullptr : &flag);
        }
        frame();
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(alerts, *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        takeCalls();
    }
}

TEST_F(SessionTest, TheContentSizeGoesToItsReceiverOnlyWhenOneIsSet) {
    loadSessionBase(ownProfile());
    arrive();
    takeCalls();
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_SIZE, reinterpret_cast<void*>(uintptr_t(1234)));
    EXPECT_TRUE(takeCalls().empty());
    run("game_setCanReceiveDownloadSize(true)");
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_SIZE, reinterpret_cast<void*>(uintptr_t(1234)));
    run("game_setCanReceiveDownloadSize(false)");
    EventManager::instance()->sendEvent(EVENT_CONTENT_DOWNLOAD_SIZE, reinterpret_cast<void*>(uintptr_t(99)));
    EXPECT_EQ(takeCalls(), Calls{"size:1234"});
}

TEST_F(SessionTest, ScriptEventsWhileTheSessionRuns) {
    loadSessionBase(ownProfile());
    arrive();
    takeCalls();
    // The window's deactivation saves the profiles only once the base runs.
    EventManager::instance()->sendEvent(EVENT_APP_DEACTIVATED, nullptr);
    EXPECT_TRUE(takeCalls().empty());
    sendLoadingFinished(0);
    takeCalls();
    EventManager::instance()->sendEvent(EVENT_APP_DEACTIVATED, nullptr);
    EXPECT_EQ(takeCalls(), Calls{"onSaveProfile"});
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(documentsRoot()) / "profile.plist"));

    gameAPI::profile::PlayerFound found;
    found.playerId = "p-7";
    found.online = true;
    gameAPI::profile::PlayerFound none;
    none.playerId = "";
    EventManager* events = EventManager::instance();
    events->sendEvent(EVENT_APP_BACKGROUND, nullptr);
    events->sendEvent(EVENT_APP_FOREGROUND, nullptr);
    events->sendEvent(EVENT_PLAYER_FOUND, &found);
    events->sendEvent(EVENT_PLAYER_FOUND, &none);
    events->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    events->sendEvent(EVENT_CHAT_CONNECTION, nullptr);
    events->sendEvent(EVENT_CHAT_DISCONNECTED, nullptr);
    events->sendEvent(EVENT_CHAT_ROOM_HISTORY, reinterpret_cast<void*>(intptr_t(2)));
    events->sendEvent(EVENT_CHAT_MESSAGE, nullptr);
    EXPECT_EQ(takeCalls(), (Calls{"onAppDeactivate", "onAppActivate", "found:p-7:true", "found:nil:false",
                                  "onAttackStatusChanged", "onChatNotConnected", "onChatDisconnected",
                                  "onChatRoomConnected:2", "message:nil"}));

    // A script error in a handler is logged as a warning and the session goes on.
    run("function onAttackStatusChanged() error('broken handler') end");
    events->sendEvent(EVENT_ATTACK_STATUS_CHANGED, nullptr);
    EXPECT_TRUE(mLog->contains("onAttackStatusChanged"));
    EXPECT_TRUE(mLog->contains("broken handler"));
    EXPECT_TRUE(game::isStarted());

    // After the shutdown none of them is heard.
    game::shutdown();
    takeCalls();
    events->sendEvent(EVENT_APP_BACKGROUND, nullptr);
    events->sendEvent(EVENT_CHAT_DISCONNECTED, nullptr);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SessionTest, MapTouchesReachTheBattleInputOnceTheScriptsListen) {
    loadSessionBase(ownProfile());
    arrive();
    sendLoadingFinished(0);
    run("tapTarget = 'headquarters'");
    takeCalls();
    app::InputEvent touch;
    touch.numPoints = 1;
    touch.points[0] = {100.0f, 100.0f};
    auto tap = [&touch] {
        touch.kind = app::ikPressBegan;
        EventManager::instance()->sendEvent(EVENT_BATTLE_INPUT, &touch);
        touch.kind = app::ikPressEnded;
        EventManager::instance()->sendEvent(EVENT_BATTLE_INPUT, &touch);
    };
    tap();
    EXPECT_FALSE(noted("tapped:headquarters"));

    posted.clear();
    run("gameStartListenInput()");
    EXPECT_EQ(posted, std::vector<uint8_t>{EVENT_GAME_LISTENS_TO_INPUT});
    tap();
    EventManager::instance()->sendEvent(EVENT_BATTLE_INPUT, nullptr);
    EXPECT_EQ(takeCalls(), (Calls{"tapped:headquarters", "selected:headquarters:true"}));
}

TEST_F(SessionTest, ChatStartsOnlyForTheOwnBaseOutsideItsEventMode) {
    // Without a game server the credentials request cannot be made: its assertion shows a connect.
    struct Case {
        int serverMode;
        bool connects;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{7, false}}) {
        SCOPED_TRACE(c.serverMode);
        mLog->clear();
        gameAPI::StarBase& base = loadSessionBase(ownProfile(), c.serverMode);
        if (c.serverMode == 7) ASSERT_TRUE(base.isEventOwnMode());
        arrive();
        ASSERT_TRUE(game::isStarted());
        EXPECT_EQ(mLog->contains("gRequestCredentialsHandle"), c.connects);
        game::shutdown();
        chat::shutdown();
    }
}

TEST_F(SessionTest, ShutdownCallsTheScriptsSavesAndPostsEvent148) {
    loadSessionBase(ownProfile());
    arrive();
    sendLoadingFinished(0);
    takeCalls();
    posted.clear();
    const std::filesystem::path profileFile = std::filesystem::path(documentsRoot()) / "profile.plist";
    ASSERT_FALSE(std::filesystem::exists(profileFile));

    run("gameShutdown()");
    EXPECT_EQ(takeCalls(), (Calls{"onBeforeShutdownGame", "onSaveProfile", "onShutdownGame"}));
    EXPECT_TRUE(std::filesystem::exists(profileFile));
    EXPECT_EQ(posted, std::vector<uint8_t>{EVENT_GAME_SHUTDOWN});
    EXPECT_FALSE(game::isStarted());
    EXPECT_FALSE(map::isLoaded());
    EXPECT_FALSE(gDefaultManager->hasQueue(GAME_LUA_OBJECTS_VARY_QUEUE));

    // Not started: nothing but the listeners of the loading and of the next base go.
    game::listenForStarBase();
    run("gameShutdown()");
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(posted.size() == 1);
    EXPECT_FALSE(game::isListeningForStarBase());
}

TEST_F(SessionTest, TheSpaceSwitchPosts149ThenTheBaseAgainAndRebuildsTheScene) {
    gameAPI::StarBase& base = loadSessionBase(ownProfile());
    arrive();
    sendLoadingFinished(0);
    ASSERT_TRUE(base.isStarted());
    takeCalls();
    posted.clear();

    run("toggleSpaceStarBase()");
    EXPECT_EQ(std::count(posted.begin(), posted.end(), EVENT_BASE_SIDE_SWITCHED), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), EVENT_STAR_BASE_READY), 1);
    EXPECT_EQ(base.getState(), gameAPI::StarBase::stateSpace);
    EXPECT_FALSE(base.isStarted());
    EXPECT_TRUE(game::isStarted());
    EXPECT_TRUE(takeCalls().empty());  // no script call, no save
    frame();
    const Calls calls = takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "GameLogicInit");
    EXPECT_EQ(calls.back(), "load:userdata");
}

TEST_F(SessionTest, TheSpaceWishOpensThePlayersSpaceBaseInstead) {
    auto profile = ownProfile();
    profile.mutable_space_star_base()->set_last_uid(100);
    gameAPI::StarBase& base = loadSessionBase(profile);
    ASSERT_TRUE(base.hasSpaceStarBase());
    run("game_setDesiredSpaceStarBaseOnNextLoad()");
    arrive();
    // The planet base's start turned into the switch, whose arrival started the space base's
    // scene once; the wish is spent.
    EXPECT_EQ(base.getState(), gameAPI::StarBase::stateSpace);
    EXPECT_FALSE(game::isDesiredSpaceStarBase());
    frame();
    const Calls calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GameLogicInit"), 1);
    EXPECT_TRUE(game::isStarted());
    EXPECT_TRUE(std::count(posted.begin(), posted.end(), EVENT_BASE_SIDE_SWITCHED) == 1);
}

TEST_F(SessionTest, BattleSpeedSetsTheSixBattleQueues) {
    ASSERT_TRUE(test::makeMapObjectQueue());
    game::setBattleSpeed(3);
    for (int queue : {VARY_GAME_API_QUEUE, GAME_LUA_OBJECTS_VARY_QUEUE, VARY_GAME_EFFECTS_QUEUE, GAME_IDLES_VARY_QUEUE,
                      GAME_ATTACK_LOG_QUEUE, VARY_GAME_TOOLS_QUEUE})
        EXPECT_FLOAT_EQ(vary::getQueueSpeed(queue), 3.0f) << queue;
    EXPECT_FLOAT_EQ(vary::getQueueSpeed(VARY_ROOT_QUEUE), 1.0f);
}

TEST_F(SessionTest, GameTimeFollowsQueue16) {
    loadSessionBase(ownProfile());
    arrive();
    const double start = game::getGameTime();
    game::setBattleSpeed(2);
    frame(0.1f);
    EXPECT_NEAR(game::getGameTime() - start, 0.2, 1e-6);
    // A new session starts its time again.
    game::shutdown();
    arrive();
    EXPECT_LT(game::getGameTime(), 0.1);
}

// A running battle's clock takes each frame at the session's battle speed, before the
// map objects step; without a battle nothing advances.
TEST_F(SessionTest, BattleClockRunsOnTheSessionFrame) {
    loadSessionBase(ownProfile());
    arrive();
    frame(0.1f);
    EXPECT_EQ(battle::stepCount(), -1);
    battle::Battle fight;
    fight.begin(7);
    game::setBattleSpeed(2);
    frame(0.1f);
    EXPECT_EQ(fight.clock().getStepCount(), 6u);
    game::setBattleSpeed(1);
    frame(0.1f);
    EXPECT_EQ(fight.clock().getStepCount(), 9u);
    fight.end();
    // The session's end takes the handler away with the grid.
    game::shutdown();
    fight.begin(7);
    frame(0.1f);
    EXPECT_EQ(fight.clock().getStepCount(), 0u);
    fight.end();
}

TEST_F(SessionTest, VideoDisableDurationInHours) {
    struct Case {
        const char* text;
        int hours;
    };
    for (const Case c : {Case{"7d", 168}, Case{"1w2d", 216}, Case{"36h", 36}, Case{"90m", 1}, Case{"", 0},
                         Case{"2D", 48}, Case{"1w 3h", 171}, Case{"45s", 0}, Case{"x", 0}}) {
        setConfig(config::ctPlayerSettings,
                  std::string("<dict><key>video_disable_duration</key><string>") + c.text + "</string></dict>");
        EXPECT_EQ(game::getVideoDisableDurationHours(), c.hours) << c.text;
    }
    EXPECT_EQ(eval("game_getVideoDisableDurationHours()"), "0");
    // Without the setting, a week.
    setConfig(config::ctPlayerSettings, "<dict/>");
    EXPECT_EQ(game::getVideoDisableDurationHours(), 168);
}

TEST_F(SessionTest, ScriptGlobalsOfTheSession) {
    EXPECT_EQ(eval("GameChatRooms.rGlobal .. GameChatRooms.rCorporation .. GameChatRooms.rTournament .. "
                   "GameChatRooms.rCorporationDonate"),
              "0123");
    EXPECT_EQ(eval("game_isDesiredSpaceStarBaseOnNextLoad()"), "false");
    run("game_setDesiredSpaceStarBaseOnNextLoad()");
    EXPECT_EQ(eval("game_isDesiredSpaceStarBaseOnNextLoad()"), "true");
    // The one advisor offer, the same object on every call.
    EXPECT_EQ(eval("getmetatable(game_getOfferForAdvisor()) == OfferForAdvisor"), "true");
    EXPECT_EQ(eval("game_getOfferForAdvisor():getNeedShow()"), "0");
    run("game_getOfferForAdvisor():setNeedShow(3)");
    EXPECT_EQ(eval("game_getOfferForAdvisor():getNeedShow()"), "3");
    run("game_getOfferForAdvisor():setNeedShow(0)");

}

}  // namespace
}  // namespace session_test
