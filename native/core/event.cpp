#include "core/event.h"

#include "core/prerequisites.h"
#include "core/task.h"

namespace event {

Listener::~Listener() { QUV_ASSERT(_numRegs == 0); }

bool Listener::onRegistered(uint8_t) {
    ++_numRegs;
    return true;
}

bool Listener::onUnregistered(uint8_t) {
    --_numRegs;
    return true;
}

}  // namespace event

EventManager* EventManager::instance() {
    static EventManager* manager = new EventManager();  // lives until process end
    return manager;
}

EventManager::EventManager() : mSlots(256) { mLock = task::createCriticalSection(); }

void EventManager::sendEvent(uint8_t id, void* data) {
    if (!mEnabled) return;
    task::ScopedLock lock(mLock);
    std::shared_ptr<EventInfo> r = mSlots[id];
    while (r) {
        if (r->listener) {
            if (r->handler) {
                event::Handler h = r->handler;  // the call may unregister and destroy r's copy
                h(data);
            } else {
                r->listener->onEvent(id, data);
            }
        } else if (r->callback) {
            r->callback(id, data);
        }
        r = r->next;  // read after the call: unregistrations made by it are seen
    }
}

bool EventManager::isRegisteredLocked(uint8_t id, event::Listener* l, event::Callback cb) {
    for (EventInfo* r = mSlots[id].get(); r; r = r->next.get())
        if ((l && r->listener == l) || (cb && r->callback == cb)) return true;
    return false;
}

bool EventManager::isRegistered(uint8_t id, event::Listener* l, event::Callback cb) {
    task::ScopedLock lock(mLock);
    return isRegisteredLocked(id, l, cb);
}

bool EventManager::registerListener(uint8_t id, event::Listener* l, event::Callback cb, event::Handler h,
                                    bool append) {
    task::ScopedLock lock(mLock);
    QUV_ASSERT(l || h || cb);
    if (isRegisteredLocked(id, l, cb)) {
        QUV_ASSERT(!"this event already registered!");
        return false;
    }
    if (l && !l->onRegistered(id)) return false;
    auto info = std::make_shared<EventInfo>();
    info->listener = l;
    info->callback = cb;
    info->handler = std::move(h);
    if (append) {
        std::shared_ptr<EventInfo>* tail = &mSlots[id];
        while (*tail) tail = &(*tail)->next;
        *tail = info;
    } else {
        info->next = mSlots[id];
        mSlots[id] = info;
    }
    return true;
}

bool EventManager::unregisterListener(uint8_t id, event::Listener* l, event::Callback cb) {
    task::ScopedLock lock(mLock);
    std::shared_ptr<EventInfo>* link = &mSlots[id];
    while (*link) {
        EventInfo* r = link->get();
        if ((l && r->listener == l) || (cb && r->callback == cb)) break;
        link = &r->next;
    }
    if (!*link) return false;
    std::shared_ptr<EventInfo> removed = *link;
    *link = removed->next;  // the removed one keeps its own next, so a dispatch standing on it goes on
    if (l) l->onUnregistered(id);
    removed->listener = nullptr;
    removed->callback = nullptr;
    removed->handler = nullptr;
    return true;
}
