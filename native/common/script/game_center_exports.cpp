// Binding file of the game center.

#include "common/script/game_center_exports.h"

#include "common/game_center.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"

namespace {

// No platform sign-in exists here: the game center never has a player.
bool isLoggedIn() { return false; }

const char* playerName() {
    QUV_LOG_WARNING("Request Player Name without logged in!\n");
    return game_center::getPlayerName();
}

}  // namespace

void registerGameCenterExports() {
    lua::addFunction<"GameCenter_login", &game_center::login>();
    lua::addFunction<"GameCenter_isLoggedIn", &isLoggedIn>();
    lua::addFunction<"GameCenter_showAchievementsUI", &game_center::showAchievementsUI>();
    lua::addFunction<"GameCenter_getPlayerName", &playerName>();
}
