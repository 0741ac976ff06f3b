// A received chat stanza as the transport and the module read it: the body's attributes,
// base64 text and delay stamp, then the sender check, decryption and signature. Whatever
// the bytes, every field stays within its capacity.
#include <strophe.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/quiet.h"
#include "network/chat/ChatMessageResponse.h"
#include "network/chat/private/chat_private.h"
#include "network/chat/private/xmpp_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static xmpp_ctx_t* ctx = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, xml.c_str());
    if (!stanza) return 0;
    chat::AbstractMessageResponse record;
    if (chat::detail::readMessageStanza(ctx, stanza, "u1@localhost", "system@localhost", record)) {
        if (record.messageBody.length() > chat::AbstractMessageResponse::kMaxBody ||
            record.senderJID.length() >= record.senderJID.capacity || record.type.length() >= record.type.capacity)
            __builtin_trap();
        record.roomIndex = chat::roomOfSender(record.senderJID.c_str());
        chat::onNewMessageIn(record, true);
        if (record.messageBody.length() > chat::AbstractMessageResponse::kMaxBody) __builtin_trap();
    }
    xmpp_stanza_release(stanza);
    return 0;
}
