#pragma once
// The module's inner steps, for the tests and the fuzz targets.

#include <cstdint>

#include "core/plist/plist.h"
#include "network/chat/ChatMessageResponse.h"
#include "network/chat/Xmpp.h"
#include "network/chat/chat.h"

namespace chat {

// Length limit and swear-word filter of an outgoing room text; the result lives in a
// per-thread buffer until the next conversion.
const char* _checkForLengthAndSwearing(const char* text);
// The payload of chat::encryptMessage signed for the given sender.
char* _encryptFor(const char* userId, const char* jid, const char* name, const char* text, uint32_t* outLength);

// `live`: the record came from the connection, so its claimed sender must be the
// stanza's sender. History and the own private echo come from elsewhere.
void onNewMessageIn(AbstractMessageResponse& record, bool live);
void onStateChanged(int state);
float onConnectionError();
// The pause before the next attempt after `failures` failed connections in a row (1: the
// configured `base`), doubling up to five minutes.
float reconnectDelay(float base, int failures);
int getFailuresInARow();
// The room whose jid starts the sender jid, or -1.
int roomOfSender(const char* senderJid);

// One history answer entry ("body" dictionary) as the module reads it into a record.
bool readHistoryEntry(plist::Elem entry, int roomIndex, AbstractMessageResponse& out);

// The credentials answer's body as the module stores it (bounded texts, port and
// runtime timeout), and the connect parameters the stored values make.
void _takeCredentials(plist::Elem body);
ConnectParams _connectParams();

const ChatRoom& getRoom(int index);
Xmpp* getXmpp();
const char* _getStatus();

}  // namespace chat
