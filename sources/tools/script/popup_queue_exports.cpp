// Binding file of the popup queue.

#include "sources/tools/script/popup_queue_exports.h"

#include <cstdint>

#include "core/plist/script/elem_exports.h"
#include "lua/luaBind.h"
#include "sources/tools/popup_queue.h"

QUV_LUA_DECLARE_CLASS(plist_lua::ScriptElem);

namespace {

double size() { return popupQueue::size(); }

// The list stays the queue's: the script's handle ends when its entry is replaced or
// removed.
plist_lua::ScriptElem infoAt(uint64_t index) {
    const plist_lua::TreeOwner* owner = popupQueue::ownerAt(index);
    return owner ? plist_lua::makeElem(popupQueue::infoAt(index), *owner) : plist_lua::missingElem();
}

}  // namespace

void registerPopupQueueExports() {
    lua::addFunction<"popupQueue_add", &popupQueue::add>();
    lua::addFunction<"popupQueue_remove", &popupQueue::remove>();
    lua::addFunction<"popupQueue_size", &size>();
    lua::addFunction<"popupQueue_keyAt", &popupQueue::keyAt>();
    lua::addFunction<"popupQueue_infoAt", &infoAt>();
}
