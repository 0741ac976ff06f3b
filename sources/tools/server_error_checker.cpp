#include "sources/tools/server_error_checker.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "core/prerequisites.h"
#include "lua/luaQuvCall.h"
#include "network/GSProtocol/GSProtocol.h"
#include "tools/encoding/base64.h"

namespace server_error_checker {
namespace {

constexpr uint8_t kEvents[] = {EVENT_SERVER_ERROR, EVENT_RESOURCE_LOADING_FINISHED, EVENT_GAME_SHUTDOWN};

plist::Element* gPendingMaintenance = nullptr;
bool gLoadingFinished = false;
bool gUnderAttack = false;

void dropMaintenance() {
    delete gPendingMaintenance;
    gPendingMaintenance = nullptr;
}

bool containsText(const char* data, uint32_t size, const char* text) {
    const size_t n = strlen(text);
    for (uint32_t i = 0; i + n <= size; ++i)
        if (memcmp(data + i, text, n) == 0) return true;
    return false;
}

// The tools sit below the model's declared script calls, so these two go by name.
void deliver() {
    if (gPendingMaintenance && gLoadingFinished) {
        {
            // The script's handle of the list ends with the call.
            plist_lua::TreeOwner owner(gPendingMaintenance);
            luaQuv::call(luaQuv::Callee::inTable("GUICallbackCenter", "onServerMaintenace"),
                         {elWarning, "callLuaProc", "", true}, plist_lua::makeElem(gPendingMaintenance, owner));
        }
        dropMaintenance();
        gLoadingFinished = false;
    } else if (gUnderAttack && gLoadingFinished) {
        luaQuv::call(luaQuv::Callee::inTable("GUICallbackCenter", "onStarBaseUnderAttack"),
                     {elWarning, "callLuaProc", "callLuaProc error: ", true});
        gUnderAttack = false;
        gLoadingFinished = false;
    }
}

void onServerError(const GSResponseInfo* info) {
    if (!info) return;
    switch (info->errorCode) {
        case 503:
        case 4110:
            if (info->data && info->dataSize) {
                bool marked = false;
                plist::Element* list = _decodeMaintenance(info->data, info->dataSize, &marked);
                if (marked) {
                    dropMaintenance();
                    gPendingMaintenance = list;
                }
            }
            break;
        case 4100: gUnderAttack = true; break;
        default: break;
    }
    deliver();
}

}  // namespace

plist::Element* _decodeMaintenance(const uint8_t* body, uint32_t size, bool* marked) {
    if (marked) *marked = false;
    if (!body || !size || size > INT32_MAX) return nullptr;
    char* decoded = static_cast<char*>(quv_malloc(static_cast<int>(size)));
    if (!QUV_CHECK_AS(decoded, "decodedData")) return nullptr;
    const uint32_t n = base64_decode(reinterpret_cast<const char*>(body), size, decoded, size);
    plist::Element* list = nullptr;
    if (n > 8 && (memcmp(decoded, "REV3_PBH", 8) == 0 || containsText(decoded, n, "<plist"))) {
        if (marked) *marked = true;
        list = plist::load(decoded, n, nullptr);
    }
    free(decoded);
    return list;
}

void init() {
    gLoadingFinished = false;
    gUnderAttack = false;
    for (uint8_t id : kEvents) EventManager::instance()->registerCallback(id, &onEvent);
}

void shutdown() {
    gLoadingFinished = false;
    dropMaintenance();
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
}

void onEvent(uint8_t id, void* data) {
    switch (id) {
        case EVENT_GAME_SHUTDOWN:
            gLoadingFinished = false;
            gUnderAttack = false;
            dropMaintenance();
            break;
        case EVENT_RESOURCE_LOADING_FINISHED:
            gLoadingFinished = true;
            deliver();
            break;
        case EVENT_SERVER_ERROR: onServerError(static_cast<const GSResponseInfo*>(data)); break;
        default: break;
    }
}

}  // namespace server_error_checker
