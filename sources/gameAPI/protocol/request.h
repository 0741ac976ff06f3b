#pragma once
// A server request of one kind: while one is pending no other of its kind starts; the
// pending user actions may be forced out first, so that the server has seen every
// earlier action; the answer is recognised in EVENT_GS_REQUEST_FINISHED by its handle
// and handed to the requester. A start that the request client refuses leaves the kind
// free, so that the next call starts one. Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "core/event.h"
#include "network/GSProtocol/GSProtocol.h"

namespace gameAPI::protocol {

// How a completed answer whose body `read` refuses counts: as answered, logged here as not
// parsing (what it would have replaced stays), or as failed, the reader having said why.
enum class Refused { answered, failed };
// Whether a finished request brought a completed answer; its body (empty bytes when it has
// none) is handed to `read`. A failed answer logs `failedText` at information level.
bool readAnswer(const GSResponseInfo& info, const char* failedText,
                const std::function<bool(const void*, uint32_t)>& read, Refused refused = Refused::answered);

class Request : public event::Listener {
public:
    using Answer = std::function<void(const GSResponseInfo& info)>;

    // With a `handleName`, a refused start is asserted ("<handleName> != GS_HANDLE_INVALID")
    // and logged here; without one the caller reports it in its own words.
    // `forceActions`: the pending user actions go out before each start.
    explicit Request(const char* handleName, bool forceActions = true);
    ~Request() override;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    bool isPending() const { return mHandle != GS_HANDLE_INVALID; }
    GSRequest* getHandle() const { return mHandle; }

    // False, sending nothing, while one of this kind is pending; otherwise makes the
    // request on `queue` (null: the game-API queue). False after a refused start.
    // `onAnswer` runs once, when event 80 names the request.
    bool start(const std::string& path, const gs_protocol::KeyValues& params, Answer onAnswer,
               GSQueue* queue = nullptr);
    // Forgets the pending request; its answer is then ignored.
    void forget();
    // Cancels the pending request at the request client and forgets it.
    void cancel();

    void onEvent(uint8_t id, void* data) override;

private:
    const char* mHandleName;
    bool mForceActions;
    GSRequest* mHandle = GS_HANDLE_INVALID;
    Answer mAnswer;
    bool mListening = false;
};

}  // namespace gameAPI::protocol
