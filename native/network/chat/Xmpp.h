#pragma once
// The chat's transport: one XMPP connection that runs on a thread of its own. The main
// thread hands it connect parameters, outgoing messages and presences, and reads its
// state and the received messages; every operation copies under the object's lock.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "network/chat/ChatMessageResponse.h"

namespace chat {

// Connection states; stored and compared as numbers.
enum XmppState : int {
    xsNone = 0,            // no library context yet
    xsCreateContext = 1,   // the worker creates the context
    xsConnecting = 2,      // connect started
    xsConnected = 3,       // stream open, queues flushed every step
    xsDisconnecting = 4,   // disconnect asked of the library
    xsDisconnected = 5,    // closed cleanly (or lost without an error)
    xsError = 6,           // the connection failed
    xsDestroyed = 7,       // context freed; the worker ends and deletes the object
};

struct ConnectParams {
    simple_string<512> url;  // carried, not used by this transport
    simple_string<64> userId;
    simple_string<64> displayName;
    simple_string<128> jid;
    simple_string<128> systemJid;
    simple_string<64> password;
    simple_string<1025> status;
    int port = 0;            // 0: the library's default
    int runtimeTimeout = 0;  // milliseconds the worker waits in the library per step
};

class Xmpp {
public:
    // Ends the object; it deletes itself (at once or on its own thread).
    virtual void destroySelf() = 0;
    virtual bool connect(const ConnectParams& params) = 0;
    virtual bool disconnect() = 0;
    virtual int getState() = 0;
    virtual bool sendMessage(const char* targetJid, const char* type, const void* data, uint32_t size) = 0;
    // jid null: the global presence; unavailable 0 or 1.
    virtual bool sendPresence(const char* jid, int unavailable) = 0;
    virtual void setDisplayName(const char* text) = 0;
    virtual void setStatus(const char* text) = 0;
    virtual bool popIncomingMessage(AbstractMessageResponse& out) = 0;

protected:
    virtual ~Xmpp() = default;
};

}  // namespace chat
