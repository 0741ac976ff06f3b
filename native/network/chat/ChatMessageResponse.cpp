#include "network/chat/ChatMessageResponse.h"

#include <cstdlib>
#include <cstring>

#include "core/prerequisites.h"
#include "network/GSProtocol/GSProtocol.h"
#include "tools/encoding/base64.h"

namespace chat {

namespace {

template <unsigned N>
void copyCut(simple_string<N>& to, const char* from) {
    if (!from) return;
    to.clear();
    to.append(from, static_cast<unsigned>(strnlen(from, N - 1)));
}

void checkLength(const char* text, unsigned maxLength, const char* field) {
    if (!text) return;
    const size_t length = strlen(text);
    if (length > maxLength)
        QUV_LOG_ERROR("chat '%s' field is bigger than buffer, %d (%d buffer size)\n", field, static_cast<int>(length),
                      static_cast<int>(maxLength));
}

// Base64 text to bytes in a new buffer with a zero byte after them (free with free()).
// A length that is not a multiple of 4 decodes to nothing. Null when memory runs out.
char* decodeBase64(const char* text, uint32_t* outSize) {
    const uint32_t base64len = static_cast<uint32_t>(strlen(text));
    *outSize = 0;
    QUV_ASSERT(!(base64len % 4));
    const uint32_t room = base64len % 4 ? 0 : base64_decoded_len(base64len);
    char* out = static_cast<char*>(quv_malloc(static_cast<int>(room + 1)));
    if (!out) return nullptr;
    if (room) *outSize = base64_decode(text, base64len, out, room);
    out[*outSize] = 0;
    return out;
}

}  // namespace

const char* PlistMessage::getText() { return mBody.get("#text").getString(""); }

const char* PlistMessage::getAttribute(const char* name) {
    simple_string<128> key;
    key.format("@%s", name ? name : "");
    return mBody.get(key.c_str()).getString("");
}

void AbstractMessageResponse::setup(const char* userId_, const char* userJID_, const char* displayName_,
                                    const char* _targetJID, const char* _messageType, int32_t time_,
                                    const void* _messageBody, uint32_t bodyLength, bool history_,
                                    const char* customInfo_) {
    checkLength(userId_, 63, "userId");
    checkLength(userJID_, 127, "userJID");
    checkLength(_targetJID, 127, "target");
    checkLength(_messageType, 63, "type");
    if (bodyLength > kMaxBody)
        QUV_LOG_ERROR("chat 'messageBody' is bigger than buffer, %d (%d buffer size)\n", static_cast<int>(bodyLength),
                      static_cast<int>(kMaxBody));
    checkLength(displayName_, 63, "displayName");
    QUV_ASSERT(_targetJID);
    QUV_ASSERT(_messageType);
    QUV_ASSERT(_messageBody);

    copyCut(userId, userId_);
    copyCut(userJID, userJID_);
    copyCut(targetJID, _targetJID);
    copyCut(type, _messageType);
    copyCut(displayName, displayName_);
    copyCut(customInfo, customInfo_);
    messageBody.clear();
    if (_messageBody)
        messageBody.append(static_cast<const char*>(_messageBody), bodyLength < kMaxBody ? bodyLength : kMaxBody);
    time = time_;
    history = history_;
    roomIndex = -1;
}

bool AbstractMessageResponse::setup(Message& message, const char* ownJid, const char* systemJid) {
    const char* messageType = message.getAttribute("type");
    if (!messageType) {
        QUV_LOG_ERROR("Incoming message has no 'type' param\n");
        return false;
    }
    const char* versionString = message.getAttribute("version");
    if (!versionString) {
        QUV_ASSERT(versionString);
        QUV_LOG_ERROR("incoming message has no version param\n");
        return false;
    }
    if (strtol(versionString, nullptr, 10) != ENGINE_CHAT_VERSION) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "stringToInt(versionString) == ENGINE_CHAT_VERSION");
        QUV_LOG_ERROR("chat version mismatch: our version is: %d, incoming message version: '%s'\n",
                      ENGINE_CHAT_VERSION, versionString);
        return false;
    }

    const char* name = message.getAttribute("displayName");
    char* decodedName = nullptr;
    const char* nameBase64 = message.getAttribute("displayName_base64");
    if (nameBase64 && *nameBase64) {
        uint32_t size = 0;
        decodedName = decodeBase64(nameBase64, &size);
        if (!decodedName) {
            QUV_LOG_ERROR("Fail to setup Chat Message, because alloca return 0!\n");
            return false;
        }
        name = decodedName;
    }

    const char* intext = message.getText();
    if (!intext) {
        QUV_ASSERT(intext);
        QUV_LOG_ERROR("received empty message! body text is NULL!\n");
        intext = "";
    }
    const char* encode = message.getAttribute("encode");
    char* body = nullptr;
    uint32_t bodySize = 0;
    if (encode && strcmp(encode, "base64") == 0) {
        body = decodeBase64(intext, &bodySize);
    } else {
        bodySize = static_cast<uint32_t>(strlen(intext));
        body = static_cast<char*>(quv_malloc(static_cast<int>(bodySize + 1)));
        if (body) memcpy(body, intext, bodySize + 1);
    }
    if (!body) {
        QUV_LOG_ERROR("Fail to setup Chat Message, because alloca return NULL!\n");
        free(decodedName);
        return false;
    }

    const int32_t now = static_cast<int32_t>(GSProtocol::getServerTimeCurrent());
    if (strcmp(messageType, "system") == 0) {
        setup("", systemJid, "system", ownJid, "system", now, body, bodySize, false, "");
    } else {
        setup(message.getAttribute("userId"), message.getAttribute("_userJID"), name,
              message.getAttribute("targetJID"), messageType, now, body, bodySize, message.isHistory(),
              message.getAttribute("customInfo"));
    }
    free(body);
    free(decodedName);
    return true;
}

}  // namespace chat
