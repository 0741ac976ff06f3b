#pragma once
// How the transport reads one received message stanza (its body's attributes, base64
// text and delay stamp) into a record; shared with the fuzz target.

#include "network/chat/ChatMessageResponse.h"

struct _xmpp_ctx_t;
struct _xmpp_stanza_t;

namespace chat::detail {

// False (logged) when the stanza is skipped: no body, no type, an error stanza, or a
// body the record cannot be set up from. The record's sender is the stanza's "from".
bool readMessageStanza(_xmpp_ctx_t* ctx, _xmpp_stanza_t* stanza, const char* ownJid, const char* systemJid,
                       AbstractMessageResponse& out);

// "2020-01-02T03:04:05Z" read as UTC seconds; false when it does not hold a date.
bool readDelayStamp(const char* stamp, int64_t* seconds);

}  // namespace chat::detail
