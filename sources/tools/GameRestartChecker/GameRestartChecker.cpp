#include "sources/tools/GameRestartChecker/GameRestartChecker.h"

#include "common/config.h"
#include "common/content.h"
#include "common/resource_loader.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameplay/perf_manager/perf_manager.h"

namespace GameRestartChecker {
namespace {

constexpr int32_t kDefaultThreshold = 5;

int64_t (*gClock)() = nullptr;
void (*gRestart)() = nullptr;
int32_t gThreshold = kDefaultThreshold;
int64_t gLastTime = 0;
bool gWentToBackground = false;
bool gRestartPending = false;
bool gFreshStart = false;
bool gStarted = false;

int64_t now() { return gClock ? gClock() : quv_time::getSecondsSince1970(); }

bool contentBusy() {
    const int32_t state = perf_manager::getState();
    return state == perf_manager::csQuerying || state == perf_manager::csDownloading;
}

void restart() {
    gFreshStart = true;
    runRestartStep();
}

// Nothing of the old session may start or reach the server before the restart.
void prepareRestart(int32_t away) {
    QUV_LOG_INFO("Try to restart game after inactive time '%d' seconds\n", away);
    resource_loader::cancelAsyncProcess();
    int32_t state = perf_manager::getState();
    if (state == perf_manager::csQuerying || state == perf_manager::csDownloading) {
        if (state == perf_manager::csDownloading) {
            content::cancelDownloads();
            state = perf_manager::getState();
        }
        if (state == perf_manager::csQuerying || state == perf_manager::csDownloading) perf_manager::requestCancel();
        else perf_manager::setState(perf_manager::csIdle);
        perf_manager::clearZipLists();
    }
    gRestartPending = true;
    gameAPI::protocol::setActionsDisabled(true);
}

void onActivated(uint8_t, void*) { updateHandler(0.0f); }

}  // namespace

void setClock(int64_t (*localSeconds)()) { gClock = localSeconds; }
void setRestartHandler(void (*restartStep)()) { gRestart = restartStep; }

void runRestartStep() {
    if (gRestart) gRestart();
    else QUV_LOG_WARNING("No restart step is installed; the game goes on\n");
}

void start() {
    if (gStarted) stop();
    gThreshold = config::get(config::ctConfig).getByPath("network.starbase_lifetime_in_bg").getInt(kDefaultThreshold);
    gLastTime = now();
    gWentToBackground = false;
    gRestartPending = false;
    if (gDefaultManager) gDefaultManager->addHandler(&updateHandler, VARY_ROOT_QUEUE);
    EventManager::instance()->registerCallback(EVENT_APP_ACTIVATED, &onActivated);
    gFreshStart = true;
    gStarted = true;
}

void stop() {
    gFreshStart = false;
    if (gDefaultManager) gDefaultManager->removeHandler(&updateHandler);
    EventManager::instance()->unregisterListener(EVENT_APP_ACTIVATED, nullptr, &onActivated);
    gStarted = false;
}

void updateHandler(float) {
    // The time away is measured on the first active update.
    if (!app::isActive()) return;
    const int64_t t = now();
    if (gWentToBackground) {
        if (gRestartPending) {
            if (resource_loader::isProcessingAsync() || contentBusy()) return;
            gRestartPending = false;
            gWentToBackground = false;
            restart();
            gLastTime = t;
            return;
        }
        if (gameAPI::profile::getStarBase()) {
            const int32_t away = static_cast<int32_t>(t - gLastTime);
            if (away >= gThreshold || away < -1) prepareRestart(away);
        }
    }
    gLastTime = t;
}

void setWentToBackground(bool went) { gWentToBackground = went; }
void markActivity() { gLastTime = now(); }
bool isRestartPending() { return gRestartPending; }
int32_t getThreshold() { return gThreshold; }

bool takeFreshStart() {
    const bool fresh = gFreshStart;
    gFreshStart = false;
    return fresh;
}

bool isFreshStart() { return gFreshStart; }

}  // namespace GameRestartChecker

namespace game_tools {

bool GameRestartCaller::update(float) {
    if (!app::isActive()) {
        QUV_LOG_INFO("wait\n");
        return true;
    }
    GameRestartChecker::runRestartStep();
    return false;
}

void GameRestartCaller::onRemovedFromQueue() { delete this; }

}  // namespace game_tools
