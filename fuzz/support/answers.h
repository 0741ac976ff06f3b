#pragma once
// Server answers for handler targets: every request a handler makes is taken here instead
// of going to a server (the request client's local-answerer hook), and a target answers
// it with its bytes the way the request client finishes a request: event 80 with the
// record, then the request's own completion. A body that is a property list comes with
// its parsed tree, as from the request client.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/event.h"
#include "core/plist/plist.h"
#include "network/GSProtocol/GSProtocol.h"

namespace fuzz::answers {

struct Taken {
    std::string path;
    std::unique_ptr<GSRequest> request;
    GSQueue* queue = nullptr;
    gs_protocol::KeyValues params;
};

inline std::deque<Taken>& taken() {
    static std::deque<Taken> requests;
    return requests;
}

inline GSRequest* take(const char* path, const gs_protocol::KeyValues& params, GSQueue* queue) {
    Taken t;
    t.path = path;
    t.request = std::make_unique<GSRequest>();
    t.request->url = path;
    t.request->queue = queue;
    t.queue = queue;
    t.params = params;
    GSRequest* handle = t.request.get();
    taken().push_back(std::move(t));
    return handle;
}

// Takes every request from here on; events are dispatched (the application enables them
// once the engine is up).
inline void install() {
    GSProtocol::setRequestHook(&take);
    EventManager::instance()->setEnabled(true);
}

inline bool waiting(const char* path) {
    for (const Taken& t : taken())
        if (t.path.find(path) != std::string::npos) return true;
    return false;
}

struct Answer {
    int32_t status = sCompleted;
    int32_t errorCode = 0;
    const char* errorMessage = "";
    const uint8_t* body = nullptr;
    uint32_t size = 0;
};

// The five finished statuses, picked by a byte.
inline int32_t statusOf(uint8_t b) {
    static constexpr int32_t kStatuses[] = {sCompleted, sCompleted, sCompleted,       sFailed,
                                            sFailed,    sCancelled, sConnectionError, sConnectionTimeout};
    return kStatuses[b & 7];
}

// Answers the oldest waiting request, or the oldest whose path holds `path`; false when
// none waits. The handler may ask again while it runs: those requests wait behind.
inline bool answer(const Answer& a, const char* path = nullptr) {
    auto it = taken().begin();
    while (it != taken().end() && path && it->path.find(path) == std::string::npos) ++it;
    if (it == taken().end()) return false;
    Taken t = std::move(*it);
    taken().erase(it);
    GSResponseInfo info;
    info.request = t.request.get();
    info.queue = t.queue;
    info.url = t.path.c_str();
    info.status = a.status;
    info.errorCode = a.errorCode;
    info.errorTitle = a.status == sCompleted ? "" : "Error";
    info.errorMessage = a.errorMessage;
    info.data = a.size ? a.body : nullptr;
    info.dataSize = a.size;
    std::unique_ptr<plist::Element> tree;
    if (a.status == sCompleted && GSProtocol::isPlistBody(a.body, a.size))
        tree.reset(plist::load(reinterpret_cast<const char*>(a.body), a.size, nullptr));
    info.info = tree.get();
    GSCompletion done = std::move(t.request->onFinished);
    t.request->onFinished = nullptr;
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_FINISHED, &info);
    if (done) done(info);
    return true;
}

// Requests nobody answers are dropped the way a removed queue drops them (no event).
inline void dropAll() { taken().clear(); }

}  // namespace fuzz::answers
