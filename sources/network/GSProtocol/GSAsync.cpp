#include "sources/network/GSProtocol/GSAsync.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "core/containers/simple_array.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaQuvCall.h"
#include "network/GSProtocol/script/response_exports.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace GSAsync {
namespace {

simple_string<32> gHandlerName;
gs_protocol::KeyValues gArgs;
GSQueue* gQueue = GS_QUEUE_INVALID;
simple_array<GSRequest*, kMaxPending> gRequests;

// Full addresses go out only over TLS; a path goes under the server's base address.
bool isAllowedTarget(const char* path) {
    if (strncmp(path, "http", 4) != 0 || strncmp(path, "https://", 8) == 0) return true;
    QUV_LOG_ERROR("GSAsync refuses '%s': a full address must start with https://\n", path);
    return false;
}

void deliver(const GSResponseInfo& info) {
    if (gHandlerName.empty()) return;
    // A copy: the receiver may set another name.
    const simple_string<32> name = gHandlerName;
    const HandleText text = handleText(info.request);
    gs_lua::LentResponse response(info);
    // The receiver is named by the scripts with their request: theirs to declare, not the model's.
    luaQuv::call(luaQuv::Callee::global(name.c_str()), {elWarning, "callLuaProc", "", true}, text.c_str(), &response);
}

}  // namespace

void init() {
    gQueue = GSProtocol::createQueue(kMaxPending, 7, 2);
    if (gQueue == GS_QUEUE_INVALID) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gQueue != GS_QUEUE_INVALID");
        quv_log(elError, __FILE__, "GSAsync::init", __LINE__, "Invalid GSQueue returned when tried to add queue!\n");
        return;
    }
    EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &onEvent);
}

void shutdown() {
    EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &onEvent);
    if (gQueue != GS_QUEUE_INVALID && GSProtocol::hasQueue(gQueue)) GSProtocol::removeQueue(gQueue);
    gQueue = GS_QUEUE_INVALID;
    // No answer reaches this module any more; a kept address could match a later request.
    gRequests.clear();
}

void onEvent(uint8_t id, void* data) {
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    const auto* info = static_cast<const GSResponseInfo*>(data);
    const int32_t i = findRequest(handleOf(info->request));
    if (i < 0) return;  // another requester's
    // The entry leaves before the receiver runs: what the receiver sends or cancels
    // cannot move it or deliver it twice.
    gRequests.removeAtSwap(static_cast<unsigned>(i));
    deliver(*info);
}

void setLuaHandlerName(const char* name) { gHandlerName = name ? name : ""; }

void clearArgs() { gArgs.Clear(); }

void addArgString(const char* key, const char* value) {
    if (!key || !value) {
        QUV_LOG_WARNING("GSAsync_addArgString needs a text key and a text value; nothing added\n");
        return;
    }
    gs_protocol::add(gArgs, key, static_cast<unsigned>(strlen(key)), value, static_cast<unsigned>(strlen(value)));
}

void addArgInt(const char* key, int32_t value) {
    if (!key) {
        QUV_LOG_WARNING("GSAsync_addArgInt needs a text key; nothing added\n");
        return;
    }
    gs_protocol::addInt32(gArgs, key, value);
}

HandleText makeRequest(const char* path, bool useGameQueue) {
    if (!gRequests.canAdd()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gRequests.canAdd()");
        return handleText(GS_HANDLE_INVALID);
    }
    if (!path || !isAllowedTarget(path)) return handleText(GS_HANDLE_INVALID);
    GSQueue* queue = useGameQueue ? gameAPI::protocol::getGameAPIQueue() : gQueue;
    gameAPI::protocol::sendActions(true);
    GSRequest* request = GSProtocol::makeRequestImpl(path, gArgs, queue);
    if (request != GS_HANDLE_INVALID) gRequests.add(request);
    return handleText(request);
}

void cancelRequest(const char* text) {
    if (!text) return;
    const auto request = reinterpret_cast<GSRequest*>(static_cast<uintptr_t>(strtoull(text, nullptr, 16)));
    if (request == GS_HANDLE_INVALID || findRequest(handleOf(request)) < 0) return;
    GSProtocol::cancelRequest(request);
}

int32_t findRequest(uint64_t handle) {
    for (unsigned i = 0; i < gRequests.size(); ++i)
        if (handleOf(gRequests[i]) == handle) return static_cast<int32_t>(i);
    return -1;
}

uint64_t handleOf(const GSRequest* request) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(request)); }

HandleText handleText(const GSRequest* request) {
    HandleText text;
    text.appendFormat("%016" PRIX64, handleOf(request));
    return text;
}

unsigned getNumPending() { return gRequests.size(); }

const gs_protocol::KeyValues& getArgs() { return gArgs; }

GSQueue* getQueue() { return gQueue; }

}  // namespace GSAsync
