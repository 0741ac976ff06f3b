#pragma once
// The queue of push-notification messages (at most 4, their texts back to back in one
// 2,048-byte buffer, the oldest at offset 0), the availability of notifications, and the
// report of a push registration to the game server. Main thread only: the platform calls
// the two callbacks and appends messages on the main thread.

#include <cstdint>

#include "core/containers/simple_array.h"

struct Notification {
    uint32_t msgStartPos;  // offset of the text in messagesBuffer
    uint32_t msgLen;       // bytes the text takes there, its NUL included

    static constexpr uint32_t kBufferSize = 2048;
    static constexpr unsigned kMaxMessages = 4;
    static char messagesBuffer[kBufferSize];
};

namespace notification {

// Zero-fills the buffer, marks notifications available and hands the platform the
// availability callback when it takes one.
void init();
// Empties the queue.
void shutdown();

// The oldest message's text, or null when none is queued.
const char* peekMessage();
// Removes the oldest message; false when none remains (the emptied queue starts a
// configuration update check).
bool popMessage();
unsigned getNumMessages();
uint8_t isAvailable();

// The platform's way in for a delivered message: appended behind the last one. False when
// 4 are queued or the text does not fit.
bool _appendMessage(const char* text);
// The entries themselves, for a platform layer that places its texts on its own.
simple_array<Notification, Notification::kMaxMessages>& _getQueue();

// Completion of the platform's push registration: tells the server and posts event 95.
void _onPushRegisterResult(bool success, const char* tokenOrError);
// The platform's availability callback: a change is posted as event 9.
void _onAvailabilityChanged(uint8_t available);

}  // namespace notification
