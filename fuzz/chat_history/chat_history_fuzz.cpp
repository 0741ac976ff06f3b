// A room's history answer from the game server: each entry's body read into a record,
// then decrypted and checked as the module does; the record stays within its capacities.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "network/chat/ChatMessageResponse.h"
#include "network/chat/private/chat_private.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<plist::Element> root(
        plist::load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), nullptr));
    plist::Elem entries(root.get());
    for (int i = 0; i < entries.getNumElems(); ++i) {
        chat::AbstractMessageResponse record;
        if (!chat::readHistoryEntry(entries.getAt(i), 0, record)) continue;
        if (!record.history || record.roomIndex != 0) __builtin_trap();
        chat::onNewMessageIn(record, false);
        if (record.messageBody.length() > chat::AbstractMessageResponse::kMaxBody) __builtin_trap();
    }
    return 0;
}
