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

EventManager::EventManager() : mSlots(256, nullptr) { mLock = task::createCriticalSection(); }

namespace {

// Ends a dispatch even when a handler's call unwinds (a script error runs through here).
template <class End>
struct DispatchScope {
    End end;
    ~DispatchScope() { end(); }
};
template <class End>
DispatchScope(End) -> DispatchScope<End>;

}  // namespace

void EventManager::sendEvent(uint8_t id, void* data) {
    if (!mEnabled) return;
    task::ScopedLock lock(mLock);
    ++mDispatching;
    const DispatchScope scope{[this] {
        if (--mDispatching == 0 && !mRetired.empty()) freeRetired();
    }};
    // Plain pointers: registrations removed meanwhile stay alive until the dispatch ends.
    for (EventInfo* r = mSlots[id]; r; r = r->next) {  // next read after the call
        if (event::Listener* l = r->listener) {
            if (r->handler) r->handler(data);
            else l->onEvent(id, data);
        } else if (r->callback) {
            r->callback(id, data);
        }
    }
}

void EventManager::freeRetired() {
    std::vector<EventInfo*> retired;
    retired.swap(mRetired);
    // A handler's captures may unregister in their destructors: no dispatch runs now.
    for (EventInfo* r : retired) delete r;
}

bool EventManager::isRegisteredLocked(uint8_t id, event::Listener* l, event::Callback cb) {
    for (EventInfo* r = mSlots[id]; r; r = r->next)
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
    auto* info = new EventInfo();
    info->listener = l;
    info->callback = cb;
    info->handler = std::move(h);
    if (append) {
        EventInfo** tail = &mSlots[id];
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
    EventInfo** link = &mSlots[id];
    while (*link) {
        EventInfo* r = *link;
        if ((l && r->listener == l) || (cb && r->callback == cb)) break;
        link = &r->next;
    }
    if (!*link) return false;
    EventInfo* removed = *link;
    *link = removed->next;  // the removed one keeps its own next, so a dispatch standing on it goes on
    if (l) l->onUnregistered(id);
    removed->listener = nullptr;
    removed->callback = nullptr;
    if (mDispatching) {
        // Its function object may be the one running now: it goes with the registration.
        mRetired.push_back(removed);
    } else {
        delete removed;
    }
    return true;
}
