// Binding file of the game session's script globals.

#include "sources/gameplay/game/session_exports.h"

#include "graphics/TextureLoaders/TextureLoader.h"
#include "lua/luaBind.h"
#include "network/chat/chat.h"
#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/profile_documents.h"

namespace {

void gameShutdown() { game::shutdown(); }
void gameUpdate(float dt) { game::update(dt); }
void updateCorporationChatRoomAddress() { game::updateCorporationChatRoomAddress(); }
void gameStartListenInput() { game::startListenInput(); }
void saveProfile() { game::saveProfile(); }

void setCanReceiveDownloadSize(bool can) { game::setCanReceiveDownloadSize(can); }

void registerForPushNotifications() { game::registerForPushNotifications(); }

const char* getDeviceSpecificExtension() {
    const char* extension = TextureLoader::getDeviceTextureExtension();
    return extension && *extension ? extension : nullptr;
}

gameAPI::OfferForAdvisor* getOfferForAdvisor() { return &gameAPI::OfferForAdvisor::instance(); }

int32_t getVideoDisableDurationHours() { return game::getVideoDisableDurationHours(); }
void setDesiredSpaceStarBaseOnNextLoad() { game::setDesiredSpaceStarBase(true); }
bool isDesiredSpaceStarBaseOnNextLoad() { return game::isDesiredSpaceStarBase(); }
bool toggleSpaceStarBase() { return game::toggleSpaceStarBase(); }

constexpr lua::Constant kChatRooms[] = {
    QUV_LUA_CONSTANT_OF(chat, rGlobal),
    QUV_LUA_CONSTANT_OF(chat, rCorporation),
    QUV_LUA_CONSTANT_OF(chat, rTournament),
    QUV_LUA_CONSTANT_OF(chat, rCorporationDonate),
};

}  // namespace

void registerGameSessionExports() {
    lua::addConstants<"GameChatRooms", kChatRooms>();
    lua::addFunction<"toggleSpaceStarBase", &toggleSpaceStarBase>();
    lua::addFunction<"gameShutdown", &gameShutdown>();
    lua::addFunction<"gameUpdate", &gameUpdate>();
    lua::addFunction<"game_updateCorporationChatRoomAddress", &updateCorporationChatRoomAddress>();
    lua::addFunction<"gameStartListenInput", &gameStartListenInput>();
    lua::addFunction<"game_saveProfile", &saveProfile>();
    lua::addFunction<"game_setCanReceiveDownloadSize", &setCanReceiveDownloadSize>();
    lua::addFunction<"tools_registerForPushNotifications", &registerForPushNotifications>();
    lua::addFunction<"game_getDeviceSpecificExtension", &getDeviceSpecificExtension>();
    lua::addClass<gameAPI::OfferForAdvisor>();
    lua::addFunction<"game_getOfferForAdvisor", &getOfferForAdvisor>();
    lua::addFunction<"game_getVideoDisableDurationHours", &getVideoDisableDurationHours>();
    lua::addFunction<"game_setDesiredSpaceStarBaseOnNextLoad", &setDesiredSpaceStarBaseOnNextLoad>();
    lua::addFunction<"game_isDesiredSpaceStarBaseOnNextLoad", &isDesiredSpaceStarBaseOnNextLoad>();
}
