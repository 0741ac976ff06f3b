#pragma once
// Requests that scripts send themselves: a script names one global function as the
// receiver, fills one parameter list (kept until it clears it), sends a request to a
// server path and gets a text that stands for the request. When the request ends
// (answered, failed or cancelled) the receiver is called with that text and a
// "Response". The requests run on a queue of this module (32 requests, 7 s, 2 attempts)
// or on the game-API queue. Main thread.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "network/GSProtocol/GSProtocol.h"

namespace GSAsync {

constexpr unsigned kMaxPending = 32;
using HandleText = simple_string<32>;

// Start-up step of the game root: the queue and the handler of event 80.
void init();
void shutdown();
void onEvent(uint8_t id, void* data);

// The receiver's name (cut to 31 characters); null or empty: nobody is called.
void setLuaHandlerName(const char* name);
void clearArgs();
// Refused with a warning unless key and value are texts.
void addArgString(const char* key, const char* value);
// The value travels as its 4 bytes, little-endian.
void addArgInt(const char* key, int32_t value);
// The handle's text, sixteen hexadecimal digits; all zeros when nothing was sent.
HandleText makeRequest(const char* path, bool useGameQueue);
// Cancels a pending request of this module: its receiver is called, with the cancelled
// status, before this returns. Other texts are ignored.
void cancelRequest(const char* handleText);

// The pending entry of a request handle; -1 when none. Removal moves the last entry
// into the freed place, so an index holds only until the next removal.
int32_t findRequest(uint64_t handle);
uint64_t handleOf(const GSRequest* request);
HandleText handleText(const GSRequest* request);
unsigned getNumPending();
const gs_protocol::KeyValues& getArgs();
GSQueue* getQueue();

}  // namespace GSAsync
