#pragma once
// The game's text chat: four group rooms and private messages over one XMPP connection
// (chat::Xmpp, on a thread of its own), credentials and room histories from the game
// server, presence, reconnection after a loss, an error or the background, and the text
// rules every message passes (length, swear-word filter, signature and encryption).
// Module state is process-wide and touched on the main thread only; what happens is
// reported as events 110 to 113.
//
// The signature (a CRC-32 of the sender's fields) and the exclusive-or body are the
// wire format the other clients speak: they keep honest clients apart, not attackers.
// The chat message key is the data key of the encryption module (a setting).

#include <cstdint>

#include "core/event.h"
#include "core/plist/plist.h"
#include "network/chat/ChatMessageResponse.h"

struct GSRequest;

// The module's events (110 to 113, declared in core/event_ids.h) are posted on the main
// thread.

namespace chat {

class Xmpp;

// Room indices (the scripts' GameChatRooms).
enum GameChatRoom : int32_t {
    rGlobal = 0,
    rCorporation = 1,
    rTournament = 2,
    rCorporationDonate = 3,
    numChatRooms = 4,
};

struct ChatRoom {
    simple_string<128> jid;  // empty: the slot is free
    GSRequest* historyRequest = nullptr;  // the history request in flight
    bool historyReceived = false;
    bool autoHistory = true;  // history and join on every connect
    int unavailable = 1;      // 0 once an available presence went to the room
    bool historyPending = false;  // asked for while the jid was empty
};

// The settings document the module reads at init ("purchases"); installed by the
// settings layer. Without it the built-in values hold.
using ConfigSource = plist::Elem (*)();
void setConfigSource(ConfigSource source);

// A new chat keeps the presence parameters set before it; shutdown forgets them.
void init(const char* userId, const char* displayName);
void shutdown();
// Replaces the swear-word filter from the root of the document "swearing".
void loadSwearingConfig(plist::Elem root);

bool connect(const char* country);
bool onGotCredentials();
bool disconnect();
void setPresence(int unavailable);
void refreshRooms();
bool setChatRoom(const char* jid, int index, bool autoHistory);
const char* getChatRoom(int index);
bool getChatRoomHistory(int index);
void setRoomAvailable(int index, bool withHistory);
bool sendRoomMessage(int index, const char* type, const char* text);
bool sendPrivateMessage(const char* targetJid, const char* type, const char* text);
void setStatusParam(const char* key, const char* value);
// The own player's name after a rename (at most 63 characters), used from the next message on.
void setNickname(const char* name);
void update(float dt);
void onEvent(uint8_t id, void* data);

// Queries of the scripts.
bool isConnected();
bool isConnecting();
bool hasConnectionError();
bool isBusy();
bool isRoomReady(int index);
bool isChatRoomAvailable(int index);
const char* getUserJID();
const char* getSystemJID();
const char* getGlobalChatJID();
const char* getGroupChatDomain();
const char* getPrivateChatDomain();
int getNumRooms();

// Text rules. The payload is signed with the own user id, jid and display name, then
// encrypted; the caller frees it with free(). Null (logged) when it cannot be built.
char* encryptMessage(const char* text, uint32_t* outLength);
// Decrypts the record's body in place and checks its signature against the record's
// sender fields; false (logged) leaves the record unusable.
bool decryptMessage(AbstractMessageResponse& record);

}  // namespace chat
