#pragma once
// Script exports of the chat: the message class "chat_AbstractMessageResponse" and the
// "chat_" global functions over the chat module.

#include "core/live_object.h"
#include "network/chat/ChatMessageResponse.h"

namespace chat_lua {

// A message lent to a script handler for one call (the record of event 110 lives no
// longer). Scripts see it as "chat_AbstractMessageResponse"; a handle kept past the
// call is refused with a logged script error instead of reading a record that is gone.
class LentMessage : public LiveObject {
public:
    explicit LentMessage(const chat::AbstractMessageResponse& record) : mRecord(record) {}
    LentMessage(const LentMessage&) = delete;
    LentMessage& operator=(const LentMessage&) = delete;

    const chat::AbstractMessageResponse& record() const { return mRecord; }

private:
    const chat::AbstractMessageResponse& mRecord;
};

}  // namespace chat_lua

// Adds the class and the functions to the registration lists.
void registerChatExports();
