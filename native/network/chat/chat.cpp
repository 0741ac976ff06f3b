#include "network/chat/chat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Vary.h"
#include "core/app_state.h"
#include "core/containers/simple_array.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/chat/Xmpp.h"
#include "network/chat/impl/XMPPImpl_native.h"
#include "network/chat/private/chat_private.h"

namespace chat {

namespace {

constexpr const char* kCredentialsPath = "proto_gs_api/chat/get_credentials";
constexpr const char* kHistoryPath = "proto_gs_api/chat/get_chat_history";
constexpr int kNoState = 8;
constexpr float kRejoinDelay = 0.2f;
constexpr int kMaxPort = 65535;
constexpr int kMaxRuntimeTimeout = 60000;  // ms
// Failed connections in a row wait longer each time, twice as long as the one before, from
// the configured delay up to this.
constexpr float kMaxReconnectDelay = 300.0f;

simple_array<ChatRoom, numChatRooms> gChatRooms;
Xmpp* gXmpp = nullptr;
GSRequest* gRequestCredentialsHandle = GS_HANDLE_INVALID;
int gCachedState = kNoState;
int gPreviousState = kNoState;  // the cached state before the last change
simple_string<32> gCountry;
simple_string<64> gUserId;
simple_string<64> gDisplayName;
simple_string<512> gConnectionUrl;
simple_string<128> gOwnJid;
simple_string<64> gPassword;  // never logged
simple_string<64> gGroupChatDomain;
simple_string<64> gPrivateChatDomain;
simple_string<128> gSystemJid;
simple_string<128> gGlobalChatJid;
int gPort = 0;
int gRuntimeTimeout = 0;
simple_string<1025> gStatus;
int64_t gBackgroundSince = 0;
float gLifetimeInBackground = 5.0f;
float gReconnectAfterBackground = 2.0f;
float gReconnectOnError = 3.0f;
float gReconnectTimer = 0.0f;
int gFailuresInARow = 0;  // failed connections since the last one that came up
float gHistoryRetryTimer = 0.0f;
bool gConnectionError = false;
bool gDisconnectRequested = false;
bool gRejoin = false;
int gGlobalUnavailable = 1;
task::CriticalSection* gLock = nullptr;
ConfigSource gConfigSource = nullptr;

bool validRoom(int index) { return index >= 0 && index < static_cast<int>(gChatRooms.size()); }

void resetRoom(ChatRoom& room) { room = ChatRoom(); }

// A missing key keeps the value; a value of another type gives the default.
void readSeconds(plist::Elem root, const char* key, bool integer, float def, float& value) {
    plist::Elem e = root.getByPath(key);
    if (e.isNull()) return;
    if (integer) value = e.getType() == plist::tInt ? static_cast<float>(e.getInt(0)) : def;
    else value = e.getType() == plist::tFloat ? e.getFloat(def) : def;
}

void readConfig() {
    if (!gConfigSource) return;
    plist::Elem root = gConfigSource();
    if (root.isNull()) return;
    readSeconds(root, "network.chat_lifetime_in_bg", true, 5.0f, gLifetimeInBackground);
    readSeconds(root, "network.chat_reconnect_on_disconnected_in_background_timeout", false, 2.0f,
                gReconnectAfterBackground);
    readSeconds(root, "network.chat_reconnect_on_error_timeout", true, 3.0f, gReconnectOnError);
}

bool connecting() { return gRequestCredentialsHandle != GS_HANDLE_INVALID || gCachedState == xsConnecting; }

void postEvent(uint8_t id, void* data) { EventManager::instance()->sendEvent(id, data); }

// Whether a received message really comes from the sender it names: a room message
// from the room's occupant whose nickname is the claimed user id, anything else from
// the claimed jid itself.
bool senderMatchesClaim(const AbstractMessageResponse& r) {
    const char* from = r.senderJID.c_str();
    const char* slash = strchr(from, '/');
    const size_t bareLength = slash ? static_cast<size_t>(slash - from) : strlen(from);
    if (!bareLength) return false;
    if (validRoom(r.roomIndex)) {
        const ChatRoom& room = gChatRooms[static_cast<unsigned>(r.roomIndex)];
        if (slash && room.jid.length() == bareLength && strncmp(from, room.jid.c_str(), bareLength) == 0)
            return !r.userId.empty() && r.userId == slash + 1;
    }
    if (r.userJID.empty()) return false;
    return r.userJID == from ||
           (r.userJID.length() == bareLength && strncmp(from, r.userJID.c_str(), bareLength) == 0);
}

void requestAutoHistories() {
    for (unsigned i = 0; i < gChatRooms.size(); ++i)
        if (!gChatRooms[i].jid.empty() && gChatRooms[i].autoHistory) getChatRoomHistory(static_cast<int>(i));
}

void onCredentials(const GSResponseInfo& info) {
    if (info.status != sCompleted || !info.info) {
        onConnectionError();
        return;
    }
    _takeCredentials(plist::Elem(info.info));
    onGotCredentials();
}

void onHistory(int index, const GSResponseInfo& info) {
    ChatRoom& room = gChatRooms[static_cast<unsigned>(index)];
    room.historyRequest = GS_HANDLE_INVALID;
    if (info.status != sCompleted) {
        gHistoryRetryTimer = gReconnectOnError;
        return;
    }
    plist::Elem entries(info.info);
    for (int i = 0; i < entries.getNumElems(); ++i) {
        AbstractMessageResponse record;
        if (readHistoryEntry(entries.getAt(i), index, record)) onNewMessageIn(record, false);
    }
    // A handler of the messages above may have changed the rooms.
    ChatRoom& now = gChatRooms[static_cast<unsigned>(index)];
    if (!now.jid.empty() && gXmpp) {
        gXmpp->sendPresence(now.jid.c_str(), 0);
        now.unavailable = 0;
    }
    now.historyReceived = true;
    postEvent(EVENT_CHAT_ROOM_HISTORY, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
}

}  // namespace

void _takeCredentials(plist::Elem body) {
    auto text = [&](const char* key) { return body.get(key).getString(""); };
    auto store = [](auto& to, const char* from) {
        to.clear();
        to.append(from, static_cast<unsigned>(strnlen(from, to.capacity - 1)));
    };
    store(gConnectionUrl, text("web_socket_connection_url"));
    store(gOwnJid, text("jid"));
    store(gPassword, text("password"));
    store(gGroupChatDomain, text("group_chat_domain"));
    store(gPrivateChatDomain, text("client_domain"));
    // The connection takes a 16-bit port; anything else would name another one.
    gPort = body.get("custom_port").getInt(0);
    if (gPort < 0 || gPort > kMaxPort) {
        QUV_LOG_ERROR("Chat credentials name port %d; the library's default is used\n", gPort);
        gPort = 0;
    }
    store(gSystemJid, text("system_chat"));
    store(gGlobalChatJid, text("global_chat"));
    plist::Elem timeout = body.get("chat_runtime_timeout");
    if (!timeout.isNull()) {
        const int value = timeout.getInt(gRuntimeTimeout);
        // The worker waits this long in every step: a wait without bound would stall it.
        if (value < 0 || value > kMaxRuntimeTimeout)
            QUV_LOG_ERROR("Chat credentials name a runtime timeout of %d ms; %d ms is kept\n", value, gRuntimeTimeout);
        else
            gRuntimeTimeout = value;
    }
}

ConnectParams _connectParams() {
    ConnectParams params;
    params.url = gConnectionUrl;
    params.userId = gUserId;
    params.displayName = gDisplayName;
    params.jid = gOwnJid;
    params.systemJid = gSystemJid;
    params.password = gPassword;
    params.status = gStatus;
    params.port = gPort;
    params.runtimeTimeout = gRuntimeTimeout;
    return params;
}

void setConfigSource(ConfigSource source) { gConfigSource = source; }

void init(const char* userId, const char* displayName) {
    // The presence is the player's: the game publishes it as the records load, which is
    // before it starts the chat, so a new chat carries it. Only shutdown forgets it.
    const simple_string<1025> status = gStatus;
    shutdown();
    readConfig();
    gBackgroundSince = quv_time::getTicks();
    gLock = task::createCriticalSection();
    gChatRooms.resize(numChatRooms);
    for (ChatRoom& room : gChatRooms) resetRoom(room);
    gRequestCredentialsHandle = GS_HANDLE_INVALID;
    gUserId = userId ? userId : "";
    gDisplayName = displayName ? displayName : "";
    gStatus = status;
    gReconnectTimer = 0.0f;
    gHistoryRetryTimer = 0.0f;
    gConnectionError = false;
    gDisconnectRequested = false;
    gRejoin = false;
    gGlobalUnavailable = 1;
    if (gDefaultManager) gDefaultManager->addHandler(update, ENGINE_VARY_APP_QUEUE);
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, onEvent);
    EventManager::instance()->registerCallback(EVENT_APP_BACKGROUND, onEvent);
    gXmpp = new XMPPImpl_native();
    gCachedState = kNoState;
    gPreviousState = kNoState;
}

void shutdown() {
    if (gFailuresInARow > 1) QUV_LOG_WARNING("Chat: %d connection attempts failed in a row\n", gFailuresInARow);
    gFailuresInARow = 0;
    if (gXmpp) {
        task::ScopedLock guard(gLock);
        EventManager::instance()->unregisterListener(EVENT_APP_BACKGROUND, nullptr, onEvent);
        EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, onEvent);
        if (gDefaultManager) gDefaultManager->removeHandler(update);
        for (ChatRoom& room : gChatRooms) resetRoom(room);
        gConnectionUrl.clear();
        gUserId.clear();
        gDisplayName.clear();
        gOwnJid.clear();
        gSystemJid.clear();
        gPassword.clear();
        gStatus.clear();
        gPort = 0;
        // A credentials request in flight runs on, but its answer has no listener left:
        // kept, its handle would make the chat count as connecting until the next init.
        gRequestCredentialsHandle = GS_HANDLE_INVALID;
        gXmpp->destroySelf();
        gXmpp = nullptr;
        gCachedState = kNoState;
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

bool connect(const char* country) {
    const bool connected = gCachedState == xsConnected;
    if (connected || connecting()) {
        QUV_LOG_WARNING("is already connected (%d) or in connecting (%d)!\n", connected ? 1 : 0, connecting() ? 1 : 0);
        return true;
    }
    if (!gXmpp) return false;
    bool countryChanged = false;
    if (country && *country) {
        countryChanged = gCountry != country;
        gCountry = country;
    }
    gConnectionError = false;
    gReconnectTimer = 0.0f;
    if (!gOwnJid.empty() && !gPassword.empty() && !countryChanged) return onGotCredentials();

    gs_protocol::KeyValues params;
    if (!gCountry.empty()) gs_protocol::add(params, "country", gCountry.c_str());
    gRequestCredentialsHandle = GSProtocol::makeRequestImpl(kCredentialsPath, params, GSProtocol::getDefaultQueue());
    if (gRequestCredentialsHandle == GS_HANDLE_INVALID) {
        QUV_ASSERT(gRequestCredentialsHandle != GS_HANDLE_INVALID);
        onConnectionError();
        return false;
    }
    return true;
}

bool onGotCredentials() {
    if (!gXmpp) {
        QUV_ASSERT(gXmpp);
        QUV_LOG_ERROR("Failed to try to connect, xmpp not initialized!\n");
        return false;
    }
    return gXmpp->connect(_connectParams());
}

float reconnectDelay(float base, int failures) {
    if (!(base > 0.0f)) return base;
    float delay = base;
    for (int i = 1; i < failures && delay < kMaxReconnectDelay; ++i) delay *= 2.0f;
    return std::min(delay, std::max(base, kMaxReconnectDelay));
}

float onConnectionError() {
    task::ScopedLock guard(gLock);
    gConnectionError = true;
    // One line for the whole run of failures: the next ones are counted, and the count is
    // logged when the chat comes up or goes.
    if (++gFailuresInARow == 1)
        QUV_LOG_WARNING("Chat: cannot connect; trying again after growing pauses, the first of %.1f s\n",
                        static_cast<double>(gReconnectOnError));
    postEvent(EVENT_CHAT_CONNECTION, nullptr);
    if (!(gReconnectTimer > 0.0f)) gReconnectTimer = reconnectDelay(gReconnectOnError, gFailuresInARow);
    return gReconnectTimer;
}

int getFailuresInARow() { return gFailuresInARow; }

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_APP_BACKGROUND) {
        gBackgroundSince = quv_time::getTicks();
        return;
    }
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    const GSResponseInfo& info = *static_cast<const GSResponseInfo*>(data);
    if (info.request == GS_HANDLE_INVALID) return;
    if (info.request == gRequestCredentialsHandle) {
        // Cleared first: a handler of the events below may ask again.
        gRequestCredentialsHandle = GS_HANDLE_INVALID;
        onCredentials(info);
        return;
    }
    for (unsigned i = 0; i < gChatRooms.size(); ++i)
        if (gChatRooms[i].historyRequest == info.request) onHistory(static_cast<int>(i), info);
}

void update(float dt) {
    if (gXmpp && app::isBackground() && (gCachedState == xsConnected || connecting())) {
        const double passedMs = static_cast<double>(quv_time::ticksToMicroseconds(quv_time::getTicks() - gBackgroundSince)) / 1000.0;
        if (passedMs >= gLifetimeInBackground * 1000.0) {
            QUV_LOG_INFO("Disconnecting chat in background, %f seconds passed\n", static_cast<double>(gLifetimeInBackground));
            disconnect();
            if (!(gReconnectTimer > 0.0f)) gReconnectTimer = gReconnectAfterBackground;
        }
    }
    if (gReconnectTimer > 0.0f && app::isActive()) {
        gReconnectTimer -= dt;
        if (gReconnectTimer <= 0.0f) {
            gReconnectTimer = 0.0f;
            connect(nullptr);
        }
    }
    if (gHistoryRetryTimer > 0.0f) {
        gHistoryRetryTimer -= dt;
        if (gHistoryRetryTimer <= 0.0f) {
            gHistoryRetryTimer = 0.0f;
            for (unsigned i = 0; i < gChatRooms.size(); ++i) {
                const ChatRoom& room = gChatRooms[i];
                if (!room.jid.empty() && room.autoHistory && !room.historyReceived &&
                    room.historyRequest == GS_HANDLE_INVALID)
                    getChatRoomHistory(static_cast<int>(i));
            }
        }
    }
    if (!gXmpp) return;
    const int state = gXmpp->getState();
    if (state != gCachedState) {
        gPreviousState = gCachedState;
        gCachedState = state;
        onStateChanged(state);
    }
    if (state != xsConnected) return;
    AbstractMessageResponse record;
    while (gXmpp && gXmpp->popIncomingMessage(record)) {
        record.roomIndex = roomOfSender(record.senderJID.c_str());
        onNewMessageIn(record, true);
    }
}

int roomOfSender(const char* senderJid) {
    if (!senderJid || !*senderJid) return -1;
    for (unsigned i = 0; i < gChatRooms.size(); ++i) {
        const ChatRoom& room = gChatRooms[i];
        if (!room.jid.empty() && strncmp(senderJid, room.jid.c_str(), room.jid.length()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void onStateChanged(int state) {
    switch (state) {
        case xsError:
            if (gDisconnectRequested) {
                // Asked to go down, and down it is, if not cleanly.
                gDisconnectRequested = false;
                postEvent(EVENT_CHAT_DISCONNECTED, nullptr);
            } else if (gPreviousState == xsConnected) {
                // A live connection broke: back into the rooms as after a loss.
                QUV_LOG_WARNING("Chat connection lost with an error, reconnecting\n");
                if (!(gReconnectTimer > 0.0f)) gReconnectTimer = kRejoinDelay;
                gRejoin = true;
            } else if (!gConnectionError) {
                onConnectionError();
            }
            break;
        case xsConnected:
            if (gFailuresInARow > 0) QUV_LOG_INFO("Chat: connected after %d failed attempts\n", gFailuresInARow);
            gFailuresInARow = 0;
            gDisconnectRequested = false;
            if (gRejoin) {
                // Back after a loss: into the same rooms again, without telling anyone.
                gRejoin = false;
                if (gGlobalUnavailable == 0) gXmpp->sendPresence(nullptr, 0);
                for (const ChatRoom& room : gChatRooms) {
                    if (room.jid.empty() || room.unavailable != 0) continue;
                    gXmpp->sendPresence(room.jid.c_str(), 1);
                    gXmpp->sendPresence(room.jid.c_str(), 0);
                }
            } else {
                if (gGlobalUnavailable != 0) {
                    gXmpp->sendPresence(nullptr, 0);
                    gGlobalUnavailable = 0;
                }
                requestAutoHistories();
                postEvent(EVENT_CHAT_CONNECTION, nullptr);
            }
            break;
        case xsDisconnected:
            if (!gDisconnectRequested) {
                if (!(gReconnectTimer > 0.0f)) gReconnectTimer = kRejoinDelay;
                gRejoin = true;
            } else {
                gDisconnectRequested = false;
                postEvent(EVENT_CHAT_DISCONNECTED, nullptr);
            }
            break;
        default:
            break;
    }
}

bool disconnect() {
    if (gRequestCredentialsHandle != GS_HANDLE_INVALID) {
        GSRequest* request = gRequestCredentialsHandle;
        GSProtocol::cancelRequest(request);  // reported at once through event 80
        gRequestCredentialsHandle = GS_HANDLE_INVALID;
    }
    if (!gXmpp) return false;
    if (gCachedState == xsConnected) setPresence(1);
    gDisconnectRequested = true;
    return gXmpp->disconnect();
}

void setPresence(int unavailable) {
    if (!gXmpp) {
        QUV_ASSERT(gXmpp);
        return;
    }
    if (unavailable != gGlobalUnavailable) {
        gXmpp->sendPresence(nullptr, unavailable);
        gGlobalUnavailable = unavailable;
    }
    for (ChatRoom& room : gChatRooms) {
        if (room.jid.empty()) continue;
        if (!room.autoHistory && unavailable == 0) continue;
        gXmpp->sendPresence(room.jid.c_str(), unavailable);
        room.unavailable = unavailable;
    }
}

void refreshRooms() {
    if (!gXmpp || gCachedState != xsConnected) return;
    setPresence(0);
    requestAutoHistories();
}

bool setChatRoom(const char* jid, int index, bool autoHistory) {
    if (!validRoom(index)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < gChatRooms.size()");
        return false;
    }
    if (!gXmpp) {
        QUV_ASSERT(gXmpp);
        QUV_LOG_ERROR("Failed to set chat room, xmpp not initialized!\n");
        return false;
    }
    if (!jid) jid = "";
    ChatRoom& room = gChatRooms[static_cast<unsigned>(index)];
    if (room.jid == jid) return true;
    const bool connected = gCachedState == xsConnected;
    if (connected && !room.jid.empty()) {
        gXmpp->sendPresence(room.jid.c_str(), 1);
        room.unavailable = 1;
    }
    room.historyRequest = GS_HANDLE_INVALID;
    room.historyReceived = false;
    room.jid = jid;
    room.autoHistory = autoHistory;
    room.unavailable = 1;
    if (connected && !room.jid.empty()) {
        if (!autoHistory && !room.historyPending) return true;
        getChatRoomHistory(index);
        gChatRooms[static_cast<unsigned>(index)].historyPending = false;
    }
    return true;
}

const char* getChatRoom(int index) {
    if (!validRoom(index)) return nullptr;
    return gChatRooms[static_cast<unsigned>(index)].jid.c_str();
}

bool getChatRoomHistory(int roomIndex) {
    if (!validRoom(roomIndex)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "roomIndex >= 0 && roomIndex < gChatRooms.size()");
        return false;
    }
    ChatRoom& room = gChatRooms[static_cast<unsigned>(roomIndex)];
    if (room.jid.empty()) {
        room.historyPending = true;
        return false;
    }
    room.historyRequest = GS_HANDLE_INVALID;
    room.historyReceived = false;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "chat_jid", room.jid.c_str());
    room.historyRequest = GSProtocol::makeRequestImpl(kHistoryPath, params, GSProtocol::getDefaultQueue());
    if (room.historyRequest == GS_HANDLE_INVALID) {
        QUV_ASSERT(gChatRooms[roomIndex].historyRequest != GS_HANDLE_INVALID);
        QUV_LOG_ERROR("couldn't get chat history for room '%s', room number: %d\n", room.jid.c_str(), roomIndex);
        return false;
    }
    return true;
}

void setRoomAvailable(int roomId, bool withHistory) {
    if (!(validRoom(roomId) && gXmpp)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "roomId >= 0 && roomId < gChatRooms.size() && gXmpp");
        return;
    }
    ChatRoom& room = gChatRooms[static_cast<unsigned>(roomId)];
    if (gCachedState != xsConnected || room.jid.empty()) return;
    gXmpp->sendPresence(room.jid.c_str(), 0);
    room.unavailable = 0;
    if (withHistory) getChatRoomHistory(roomId);
}

void onNewMessageIn(AbstractMessageResponse& record, bool live) {
    if (record.type == "system") {
        // A live one must come from the system's account (any of its resources) or from
        // a room itself, never from an occupant; without a sender it comes from nowhere.
        bool fromSystem = false;
        if (!(live && record.senderJID.empty())) {
            fromSystem = record.senderJID == gSystemJid;
            if (live && !gSystemJid.empty() && record.senderJID.startsWith(gSystemJid.c_str()) &&
                record.senderJID[gSystemJid.length()] == '/')
                fromSystem = true;
            for (const ChatRoom& room : gChatRooms) fromSystem = fromSystem || record.senderJID == room.jid;
        }
        if (!fromSystem) {
            QUV_LOG_ERROR("got system message from non-system jid! sender jid is: '%s'\n", record.senderJID.c_str());
            return;
        }
        postEvent(EVENT_CHAT_MESSAGE, &record);
        return;
    }
    if (live && !senderMatchesClaim(record)) {
        QUV_LOG_ERROR("got message from '%s' that claims to come from '%s' ('%s'), dropped\n", record.senderJID.c_str(),
                      record.userJID.c_str(), record.userId.c_str());
        return;
    }
    if (decryptMessage(record)) postEvent(EVENT_CHAT_MESSAGE, &record);
}

bool readHistoryEntry(plist::Elem entry, int roomIndex, AbstractMessageResponse& out) {
    PlistMessage message(entry.get("body"));
    if (!out.setup(message, gOwnJid.c_str(), gSystemJid.c_str())) return false;
    const char* stamp = message.getAttribute("utc_timestamp");
    if (stamp && *stamp) out.time = static_cast<int32_t>(strtoll(stamp, nullptr, 10));
    out.roomIndex = roomIndex;
    out.history = true;
    return true;
}

char* encryptMessage(const char* text, uint32_t* outLength) {
    return _encryptFor(gUserId.c_str(), gOwnJid.c_str(), gDisplayName.c_str(), text, outLength);
}

bool sendRoomMessage(int roomId, const char* type, const char* text) {
    if (!(validRoom(roomId) && gXmpp)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "roomId >= 0 && roomId < gChatRooms.size() && gXmpp");
        return false;
    }
    simple_string<1025> filtered(_checkForLengthAndSwearing(text));
    if (filtered.empty()) return true;
    const ChatRoom& room = gChatRooms[static_cast<unsigned>(roomId)];
    // A message without an address would be the server's to guess.
    if (room.jid.empty()) {
        QUV_LOG_ERROR("Couldn't send a message to room %d, it has no jid!\n", roomId);
        return false;
    }
    uint32_t length = 0;
    char* payload = encryptMessage(filtered.c_str(), &length);
    if (!payload) return false;
    const bool sent = gXmpp->sendMessage(room.jid.c_str(), type ? type : "", payload, length);
    free(payload);
    return sent;
}

bool sendPrivateMessage(const char* targetJid, const char* type, const char* text) {
    if (!gXmpp) return false;
    if (!targetJid || !*targetJid) {
        QUV_LOG_ERROR("Couldn't send a private message without a target jid!\n");
        return false;
    }
    if (!type) type = "";
    uint32_t length = 0;
    char* payload = encryptMessage(text, &length);
    if (!payload) return false;
    const bool sent = gXmpp->sendMessage(targetJid, type, payload, length);
    if (sent) {
        // The player sees his own message as if it had come back.
        AbstractMessageResponse record;
        record.setup(gUserId.c_str(), gOwnJid.c_str(), gDisplayName.c_str(), targetJid, type,
                     static_cast<int32_t>(quv_time::getSecondsSince1970()), payload, length, false, gStatus.c_str());
        onNewMessageIn(record, false);
    }
    free(payload);
    return sent;
}

void setNickname(const char* name) {
    gDisplayName.clear();
    if (name) gDisplayName.append(name, static_cast<unsigned>(strnlen(name, 63)));
}

void setStatusParam(const char* key, const char* value) {
    if (!key) key = "";
    simple_string<1025> text = gStatus;
    if (*key && !text.empty()) {
        const int pos = text.find(key);
        if (pos >= 0) {
            const int comma = text.findChar(',', static_cast<unsigned>(pos));
            text.erase(static_cast<unsigned>(pos), comma >= 0 ? static_cast<unsigned>(comma) : text.length() - 1);
        }
    }
    if (value && *value) {
        if (!text.empty() && !text.endsWith(",")) text += ",";
        text += key;
        text += "=";
        text += value;
        text += ",";
    }
    gStatus = text;
    if (gXmpp) gXmpp->setStatus(gStatus.c_str());
}

bool isConnected() { return gCachedState == xsConnected; }
bool isConnecting() { return connecting(); }
bool hasConnectionError() { return gConnectionError; }

bool isBusy() {
    if (connecting()) return true;
    for (const ChatRoom& room : gChatRooms)
        if (!room.jid.empty() && room.autoHistory && (room.historyRequest != GS_HANDLE_INVALID || !room.historyReceived))
            return true;
    return false;
}

bool isRoomReady(int roomId) {
    if (!validRoom(roomId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "roomId >= 0 && roomId < gChatRooms.size()");
        return false;
    }
    const ChatRoom& room = gChatRooms[static_cast<unsigned>(roomId)];
    return gCachedState == xsConnected && !room.jid.empty() && room.historyReceived;
}

bool isChatRoomAvailable(int index) {
    if (!validRoom(index)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < gChatRooms.size()");
        return false;
    }
    const ChatRoom& room = gChatRooms[static_cast<unsigned>(index)];
    return !room.jid.empty() && room.unavailable == 0;
}

const char* getUserJID() { return gOwnJid.c_str(); }
const char* getSystemJID() { return gSystemJid.c_str(); }
const char* getGlobalChatJID() { return gGlobalChatJid.c_str(); }
const char* getGroupChatDomain() { return gGroupChatDomain.c_str(); }
const char* getPrivateChatDomain() { return gPrivateChatDomain.c_str(); }
int getNumRooms() { return static_cast<int>(gChatRooms.size()); }

const ChatRoom& getRoom(int index) {
    static const ChatRoom kNone;
    return validRoom(index) ? gChatRooms[static_cast<unsigned>(index)] : kNone;
}

Xmpp* getXmpp() { return gXmpp; }
const char* _getStatus() { return gStatus.c_str(); }

}  // namespace chat
