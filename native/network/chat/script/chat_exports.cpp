// Binding file of the chat.

#include "network/chat/script/chat_exports.h"

#include "lua/luaBind.h"
#include "network/chat/chat.h"

QUV_LUA_DECLARE_CLASS(chat_lua::LentMessage);

namespace {

using chat_lua::LentMessage;

const char* userId(const LentMessage& m) { return m.record().userId.c_str(); }
const char* userJID(const LentMessage& m) { return m.record().userJID.c_str(); }
const char* displayName(const LentMessage& m) { return m.record().displayName.c_str(); }
const char* targetJID(const LentMessage& m) { return m.record().targetJID.c_str(); }
int32_t timeSeconds(const LentMessage& m) { return m.record().time; }
const char* type(const LentMessage& m) { return m.record().type.c_str(); }
bool isHistory(const LentMessage& m) { return m.record().history; }
int32_t roomIndex(const LentMessage& m) { return m.record().roomIndex; }
const char* customInfo(const LentMessage& m) { return m.record().customInfo.c_str(); }

// The text keeps every byte it has, a zero byte too.
int message(lua_State* L) {
    LentMessage* self = lua::checkSelf<LentMessage>(L);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<LentMessage>());
    const auto& body = self->record().messageBody;
    lua_pushlstring(L, body.c_str(), body.length());
    return 1;
}

void describeMessage(LuaMethodTable& t) {
    t.add("getUserId", lua::method<LentMessage, &userId>);
    t.add("getUserJID", lua::method<LentMessage, &userJID>);
    t.add("getUserDisplayName", lua::method<LentMessage, &displayName>);
    t.add("getTargetJID", lua::method<LentMessage, &targetJID>);
    t.add("getMessageTimeSeconds", lua::method<LentMessage, &timeSeconds>);
    t.add("getType", lua::method<LentMessage, &type>);
    t.add("getMessage", &message);
    t.add("isHistoryMessage", lua::method<LentMessage, &isHistory>);
    t.add("getChatroomId", lua::method<LentMessage, &roomIndex>);
    t.add("getCustomInfo", lua::method<LentMessage, &customInfo>);
}

// Scripts name a room by its jid and index; its history always comes with it.
bool setChatRoom(const char* jid, int index) { return chat::setChatRoom(jid, index, true); }

}  // namespace

QUV_LUA_CLASS(chat_lua::LentMessage, "chat_AbstractMessageResponse", void, describeMessage)

void registerChatExports() {
    lua::addClass<LentMessage>();
    lua::addFunction<"chat_sendRoomMessage", &chat::sendRoomMessage>();
    lua::addFunction<"chat_setRoomAvailable", &chat::setRoomAvailable>();
    lua::addFunction<"chat_sendPrivateMessage", &chat::sendPrivateMessage>();
    lua::addFunction<"chat_isConnected", &chat::isConnected>();
    lua::addFunction<"chat_hasConnectionError", &chat::hasConnectionError>();
    lua::addFunction<"chat_isConnecting", &chat::isConnecting>();
    lua::addFunction<"chat_setChatRoom", &setChatRoom>();
    lua::addFunction<"chat_getChatRoom", &chat::getChatRoom>();
    lua::addFunction<"chat_getUserJID", &chat::getUserJID>();
    lua::addFunction<"chat_getSystemJID", &chat::getSystemJID>();
    lua::addFunction<"chat_getGlobalChatJID", &chat::getGlobalChatJID>();
    lua::addFunction<"chat_getChatRoomHistory", &chat::getChatRoomHistory>();
    lua::addFunction<"chat_isChatRoomAvailable", &chat::isChatRoomAvailable>();
    lua::addFunction<"chat_isBusy", &chat::isBusy>();
    lua::addFunction<"chat_isRoomReady", &chat::isRoomReady>();
    lua::addFunction<"chat_getGroupChatDomain", &chat::getGroupChatDomain>();
    lua::addFunction<"chat_getPrivateChatDomain", &chat::getPrivateChatDomain>();
    lua::addFunction<"chat_setAvailable", &chat::refreshRooms>();
}
