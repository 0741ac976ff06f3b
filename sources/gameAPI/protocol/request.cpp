#include "sources/gameAPI/protocol/request.h"

#include <utility>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::protocol {

bool readAnswer(const GSResponseInfo& info, const char* failedText,
                const std::function<bool(const void*, uint32_t)>& read, Refused refused) {
    if (info.status != sCompleted) {
        QUV_LOG_INFO("%s", failedText);
        return false;
    }
    static const uint8_t kEmpty = 0;
    if (read(info.data ? info.data : &kEmpty, info.data ? info.dataSize : 0)) return true;
    if (refused == Refused::failed) return false;
    QUV_LOG_ERROR("onEvent(EVENT_GS_REQUEST_FINISHED):the answer of '%s' does not parse.\n", info.url ? info.url : "");
    return true;
}

Request::Request(const char* handleName, bool forceActions) : mHandleName(handleName), mForceActions(forceActions) {}

Request::~Request() {
    if (mListening) EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, this);
}

bool Request::start(const std::string& path, const gs_protocol::KeyValues& params, Answer onAnswer, GSQueue* queue) {
    if (isPending()) return false;
    if (mForceActions) sendActions(true);
    if (!queue) queue = getGameAPIQueue();
    mHandle = GSProtocol::makeRequestImpl(path.c_str(), params, queue);
    if (mHandle == GS_HANDLE_INVALID) {
        if (mHandleName) {
            const std::string text = std::string(mHandleName) + " != GS_HANDLE_INVALID";
            QUV_ASSERT_AT(__FILE__, __LINE__, text.c_str());
            QUV_LOG_ERROR("request '%s' could not be started\n", path.c_str());
        }
        return false;
    }
    mAnswer = std::move(onAnswer);
    if (!mListening) mListening = EventManager::instance()->registerListener(EVENT_GS_REQUEST_FINISHED, this);
    return true;
}

void Request::forget() {
    mHandle = GS_HANDLE_INVALID;
    mAnswer = nullptr;
}

void Request::cancel() {
    // Forgotten first: the client may announce the cancelled request at once.
    GSRequest* handle = mHandle;
    forget();
    if (handle != GS_HANDLE_INVALID) GSProtocol::cancelRequest(handle);
}

void Request::onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data || !isPending()) return;
    const auto& info = *static_cast<const GSResponseInfo*>(data);
    if (info.request != mHandle) return;
    // The kind is free again before the answer runs, so that the answer may start the next one.
    Answer answer = std::move(mAnswer);
    forget();
    if (answer) answer(info);
}

}  // namespace gameAPI::protocol
