#pragma once
// Numbered events (one byte, 256 ids) dispatched at once, on the sender's thread, to
// every registration of the id in chain order.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/event_ids.h"

namespace task {
struct CriticalSection;
}

namespace event {

class Listener {
public:
    virtual ~Listener();
    virtual void onEvent(uint8_t id, void* data) = 0;
    // Called before a registration is added; false refuses it.
    virtual bool onRegistered(uint8_t id);
    // Called after a registration was removed.
    virtual bool onUnregistered(uint8_t id);

    int32_t getNumRegistrations() const { return _numRegs; }

protected:
    int32_t _numRegs = 0;
};

using Callback = void (*)(uint8_t id, void* data);
using Handler = std::function<void(void* data)>;

}  // namespace event

class EventManager {
public:
    static EventManager* instance();

    void sendEvent(uint8_t id, void* data);
    bool registerListener(uint8_t id, event::Listener* l, event::Callback cb, event::Handler h, bool append);
    bool registerListener(uint8_t id, event::Listener* l, bool append = true) {
        return registerListener(id, l, nullptr, nullptr, append);
    }
    bool registerCallback(uint8_t id, event::Callback cb, bool append = true) {
        return registerListener(id, nullptr, cb, nullptr, append);
    }
    bool unregisterListener(uint8_t id, event::Listener* l, event::Callback cb = nullptr);
    bool isRegistered(uint8_t id, event::Listener* l, event::Callback cb);

    // Dispatch happens only while enabled (set by the application once the engine is up).
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

private:
    // One registration. A removed one keeps its next link, and while a dispatch runs it is
    // kept alive (retired) until the outermost dispatch ends, so that a dispatch standing
    // on it goes on to the registration that followed it.
    // What a dispatch reads of a listener's registration comes first, in one cache line.
    struct EventInfo {
        event::Listener* listener = nullptr;
        EventInfo* next = nullptr;
        event::Callback callback = nullptr;
        event::Handler handler;
    };

    EventManager();
    bool isRegisteredLocked(uint8_t id, event::Listener* l, event::Callback cb);
    void freeRetired();

    std::vector<EventInfo*> mSlots;
    task::CriticalSection* mLock = nullptr;
    bool mEnabled = false;
    // Dispatches in progress (nested ones included); all under mLock.
    int32_t mDispatching = 0;
    std::vector<EventInfo*> mRetired;
};

inline void quv_sendEvent(uint8_t id, void* data = nullptr) { EventManager::instance()->sendEvent(id, data); }
