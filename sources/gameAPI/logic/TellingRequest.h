#pragma once
// What the process-wide model parts (the ratings, the strongest top, the recruiting
// board) add to their server requests: the current base's script hears about an answer,
// and each part keeps its requests in one state of its own. Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI {

// Calls `handler`, without arguments, of the current base's script object, if there is one.
void tellBase(const char* handler);

// The texts of a request whose answer the base's script hears about: `handler` is called
// without arguments after a completed answer was read (after every answer, failed ones
// too, when `doneText` is given: it is logged first); a failed answer logs `failedText`,
// a refused start `errorText`.
struct TellingTexts {
    const char* handler;
    const char* failedText;
    const char* errorText;
    const char* doneText = nullptr;
};
// Starts `request` (false while one of its kind is pending, or when refused); `read` takes
// the completed answer's body.
bool startTelling(protocol::Request& request, const std::string& path, const gs_protocol::KeyValues& params,
                  const TellingTexts& texts, std::function<bool(const void*, uint32_t)> read);

// The one state of a module (its requests, or the views a binding hands out), by its
// type: made at first use and never destroyed, so that no request leaves the event
// manager at the program's end, after the manager itself may be gone.
template <class Module>
Module& moduleState() {
    static auto* state = new Module();
    return *state;
}

}  // namespace gameAPI
