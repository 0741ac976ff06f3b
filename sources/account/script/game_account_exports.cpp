// Binding file of the game account.

#include "sources/account/script/game_account_exports.h"

#include "lua/luaBind.h"
#include "sources/account/game_account.h"

void registerGameAccountExports() {
    lua::addFunction<"game_account_hasServiceAwaiting", &game_account::hasServiceAwaiting>();
    lua::addFunction<"game_account_isServiceConnectedBaseNewEmpty", &game_account::isServiceConnectedBaseNewEmpty>();
    lua::addFunction<"game_account_getServiceConnectedBaseRank", &game_account::getServiceConnectedBaseRank>();
    lua::addFunction<"game_account_getServiceConnectedBaseName", &game_account::getServiceConnectedBaseName>();
    lua::addFunction<"game_account_cancelServiceAwaiting", &game_account::cancelServiceAwaiting>();
    lua::addFunction<"game_account_changeBase", &game_account::changeBase>();
    lua::addFunction<"game_account_isFacebookConnected", &game_account::isFacebookConnected>();
    lua::addFunction<"game_account_signinFacebook", &game_account::signinFacebook>();
    lua::addFunction<"game_account_signoutFacebook", &game_account::signoutFacebook>();
    lua::addFunction<"game_account_showAchievementsUI", &game_account::showAchievementsUI>();
    lua::addFunction<"game_account_loginGameCenter", &game_account::loginGameCenter>();
    lua::addFunction<"game_account_isGameCenterConnected", &game_account::isGameCenterConnected>();
}
