#include "common/game_center.h"

#include "core/containers/simple_string.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"

namespace game_center {
namespace {

bool gLoggingIn = false;
bool gLoggedIn = false;
simple_string<128> gPlayerName;

}  // namespace

bool login() {
    bool ok = false;
    if (gPlatformCallbacks.gameCenterLogin) {
        gLoggingIn = true;
        ok = gPlatformCallbacks.gameCenterLogin();
        gLoggingIn = false;
    }
    if (!ok) QUV_LOG_ERROR("Fail to login to Game Center! Unknown error!\n");
    gLoggedIn = ok;
    return ok;
}

bool isLoggingIn() { return gLoggingIn; }

bool isLoggedIn() { return gLoggedIn; }

bool showAchievementsUI() {
    QUV_LOG_WARNING("To show achievements UI you must login first!\n");
    return false;
}

void logout() {
    if (!gLoggedIn) {
        QUV_LOG_WARNING("Attempt to logout was ignored, because player is not logged in.\n");
        return;
    }
    gLoggedIn = false;
    gPlayerName.clear();
}

const char* getPlayerName() { return gPlayerName.c_str(); }

void setPlayerName(const char* name) { gPlayerName = name ? name : ""; }

void shutdown() {
    gLoggingIn = false;
    gLoggedIn = false;
    gPlayerName.clear();
}

}  // namespace game_center
