#pragma once
// The chat's message record and the views it is filled from: the body of a received
// message stanza (the connection) or one entry of a room's history (the module).

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/plist/plist.h"

namespace chat {

// Version of the message body; a body of another version is not read.
constexpr int ENGINE_CHAT_VERSION = 1;

// A received message element: its text and its attributes.
class Message {
public:
    virtual ~Message() = default;
    // The body's text, or null.
    virtual const char* getText() = 0;
    // The attribute's text, or null.
    virtual const char* getAttribute(const char* name) = 0;
    virtual bool isHistory() const { return false; }
};

// One history entry's "body" dictionary: the text under "#text", attributes under
// "@name". A missing key gives the empty text, never null.
class PlistMessage : public Message {
public:
    explicit PlistMessage(plist::Elem body) : mBody(body) {}
    const char* getText() override;
    const char* getAttribute(const char* name) override;
    bool isHistory() const override { return true; }

private:
    plist::Elem mBody;
};

// One chat message, every field of fixed capacity. `messageBody` is binary-safe (the
// bytes after base64 decoding, after decryption the text) and keeps its length.
struct AbstractMessageResponse {
    simple_string<64> userId;
    simple_string<128> userJID;
    simple_string<64> displayName;
    simple_string<128> targetJID;
    simple_string<128> senderJID;  // the stanza's "from"; empty for history and local messages
    int32_t time = 0;              // seconds since 1970
    int32_t roomIndex = -1;
    simple_string<64> type;
    simple_string<2050> messageBody;
    simple_string<1025> customInfo;
    bool history = false;

    static constexpr unsigned kMaxBody = decltype(messageBody)::capacity - 1;

    // Copies the given fields, each cut to its capacity after an error log naming it; a
    // null text leaves its field as it was. The room index becomes -1.
    void setup(const char* userId, const char* userJID, const char* displayName, const char* _targetJID,
               const char* _messageType, int32_t time, const void* _messageBody, uint32_t bodyLength, bool history,
               const char* customInfo);
    // Reads a received message element; false (logged) when it cannot be read. The
    // time is the server's current time.
    bool setup(Message& message, const char* ownJid, const char* systemJid);
};

}  // namespace chat
