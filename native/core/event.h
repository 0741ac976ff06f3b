#pragma once
// Numbered events (one byte, 256 ids) dispatched at once, on the sender's thread, to
// every registration of the id in chain order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace task {
struct CriticalSection;
}

// Ids of the engine, the application shell and the platform layer. Game modules use 128 and up.
enum EngineEvent : uint8_t {
    EVENT_APP_ACTIVATED = 1,
    EVENT_APP_DEACTIVATED = 2,
    EVENT_INPUT = 3,
    EVENT_BACK_KEY = 4,
    EVENT_INITIAL_LOADING_COMPLETE = 5,
    EVENT_MEMORY_ALLOCATION_FAILURE = 7,
    EVENT_NOTIFICATIONS_AVAILABILITY = 9,
    EVENT_RENDER_FRAME_BEGIN = 11,
    EVENT_RENDER_FRAME_END = 12,
    EVENT_APP_BACKGROUND = 13,
    EVENT_APP_FOREGROUND = 14,
    EVENT_APP_SHUTDOWN = 15,
    EVENT_RENDER_SIZE_CHANGED = 20,
    EVENT_CONFIG_CHECK_FINISHED = 30,
    EVENT_CONFIGS_UPDATED = 31,
    EVENT_CONTENT_REQUEST_COMPLETE = 33,
    EVENT_CONTENT_DOWNLOAD_PROGRESS = 34,
    EVENT_CONTENT_DOWNLOAD_COMPLETE = 35,
    EVENT_CONTENT_SET_UP = 38,
    EVENT_TASK_FINISHED = 50,
    EVENT_VIDEO_AD_SHOWN = 61,
    EVENT_VIDEO_AD_LOADED = 62,
    EVENT_SOUND_SOURCE_STOPPED = 70,
    EVENT_RESOURCE_LOADING_PROGRESS = 75,
    EVENT_RESOURCE_LOADING_FINISHED = 76,
    EVENT_GS_REQUEST_FINISHED = 80,
    EVENT_GS_QUEUE_EMPTY = 81,
    EVENT_GS_REQUEST_NOTICE = 82,
    EVENT_GS_REQUEST_RETRIED = 83,
    EVENT_ACCOUNT_AUTHENTICATED = 116,
    EVENT_ACCOUNT_SERVICE_CHANGED = 117,
    EVENT_LANGUAGE_CHANGED = 120,
    EVENT_ATLAS_LOAD_FAILED = 121,
};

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
    struct EventInfo {
        event::Listener* listener = nullptr;
        event::Callback callback = nullptr;
        event::Handler handler;
        std::shared_ptr<EventInfo> next;
    };

    EventManager();
    bool isRegisteredLocked(uint8_t id, event::Listener* l, event::Callback cb);

    std::vector<std::shared_ptr<EventInfo>> mSlots;
    task::CriticalSection* mLock = nullptr;
    bool mEnabled = false;
};

inline void quv_sendEvent(uint8_t id, void* data = nullptr) { EventManager::instance()->sendEvent(id, data); }
