#pragma once
// Server requests that a binding starts itself. One BindingRequest stands for one kind
// of request: while one is pending no other of its kind starts; pending user actions
// are forced out first, so that the server has seen every earlier action; the answer is
// recognised in EVENT_GS_REQUEST_FINISHED by its handle and handed to the requester.
// A start that the request client refuses is asserted and logged, and leaves the kind
// free, so that the next call starts one. Main thread.

#include <functional>
#include <string>

#include "core/event.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace lua_support {

using gameAPI::protocol::starBaseRequestPath;

// Raw parameter forms the server reads for a few requests: one byte of a truth value,
// and a 32-bit integer as its four bytes, least significant first.
void addByteFlag(gs_protocol::KeyValues& params, const char* key, bool value);
void addRawInt32(gs_protocol::KeyValues& params, const char* key, int32_t value);

// Whether a finished request brought a completed answer; its body is handed to `read`. A
// failed answer logs `failedText` at information level; a body `read` refuses logs an
// error (what it would have replaced stays).
bool readAnswer(const GSResponseInfo& info, const char* failedText,
                const std::function<bool(const void*, uint32_t)>& read);
// Calls `handler`, without arguments, of the current base's script object, if there is one.
void tellBase(const char* handler);

class BindingRequest;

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
bool startTelling(BindingRequest& request, const std::string& path, const gs_protocol::KeyValues& params,
                  const TellingTexts& texts, std::function<bool(const void*, uint32_t)> read);

class BindingRequest : public event::Listener {
public:
    using Answer = std::function<void(const GSResponseInfo& info)>;

    // `handleName` is the text asserted when a start fails ("<handleName> != GS_HANDLE_INVALID").
    explicit BindingRequest(const char* handleName);
    ~BindingRequest() override;
    BindingRequest(const BindingRequest&) = delete;
    BindingRequest& operator=(const BindingRequest&) = delete;

    bool isPending() const { return mHandle != GS_HANDLE_INVALID; }
    GSRequest* getHandle() const { return mHandle; }

    // False, sending nothing, while one of this kind is pending; otherwise forces the
    // pending actions out and makes the request on `queue` (null: the game-API queue).
    // False after a refused start. `onAnswer` runs once, when event 80 names the request.
    bool start(const std::string& path, const gs_protocol::KeyValues& params, Answer onAnswer,
               GSQueue* queue = nullptr);
    // Forgets the pending request; its answer is then ignored.
    void forget();
    // Cancels the pending request at the request client and forgets it.
    void cancel();

    void onEvent(uint8_t id, void* data) override;

private:
    const char* mHandleName;
    GSRequest* mHandle = GS_HANDLE_INVALID;
    Answer mAnswer;
    bool mListening = false;
};

// The one state of a binding module (its requests and views), by its type: made at first
// use and never destroyed, so that no request leaves the event manager at the program's
// end, after the manager itself may be gone.
template <class Module>
Module& moduleState() {
    static auto* state = new Module();
    return *state;
}

}  // namespace lua_support
