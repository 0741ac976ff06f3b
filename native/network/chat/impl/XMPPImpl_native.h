#pragma once
// The chat transport over libstrophe. A worker thread ("quv_xmpp") alone calls the
// library: it moves through the connection states, sends the queued presences and
// messages while connected and queues every message it receives. The stream is always
// encrypted, and the server's certificate and host name are always verified against
// the CA file of the network settings.

#include <atomic>
#include <deque>
#include <vector>

#include "network/chat/Xmpp.h"

struct _xmpp_ctx_t;
struct _xmpp_conn_t;

namespace task {
struct CriticalSection;
struct Task;
}  // namespace task

namespace chat {

class XMPPImpl_native : public Xmpp {
public:
    XMPPImpl_native();

    void destroySelf() override;
    bool connect(const ConnectParams& params) override;
    bool disconnect() override;
    int getState() override;
    bool sendMessage(const char* targetJid, const char* type, const void* data, uint32_t size) override;
    bool sendPresence(const char* jid, int unavailable) override;
    void setDisplayName(const char* text) override;
    void setStatus(const char* text) override;
    bool popIncomingMessage(AbstractMessageResponse& out) override;

    // Objects not deleted yet: a worker deletes its object when it ends.
    static int getNumAlive();

private:
    struct PresenceRequest {
        simple_string<128> jid;
        int unavailable = 0;
    };

    ~XMPPImpl_native() override;

    // The worker's entry and the library's handlers.
    struct Callbacks;
    friend struct Callbacks;

    // The state as readers see it; under the lock.
    int stateLocked() const;
    // One step of the worker; false when the object is to be deleted.
    bool process();
    void enterState(int state);
    void flush();
    // Next state asked by the worker side; never undoes the way to the end.
    void setNextStateFromWorker(int state);
    void wake();
    void waitForWork();

    task::CriticalSection* mLock = nullptr;
    task::Task* mTask = nullptr;
    ConnectParams mParams;
    simple_string<512> mCaFile;
    _xmpp_ctx_t* mContext = nullptr;
    _xmpp_conn_t* mConnection = nullptr;
    std::deque<AbstractMessageResponse> mOutgoing;
    std::deque<AbstractMessageResponse> mIncoming;
    std::deque<PresenceRequest> mPresences;
    int mState = xsNone;
    int mNextState = xsNone;
    std::atomic<bool> mDestroying{false};

    // The worker waits at most 15 ms between steps: less once work is queued (the wake
    // descriptor) or the server sent something (the connection's socket).
    int mWakeFd = -1;
    int mSocket = -1;         // worker only; -1 without a connection
    int mMessagesInStep = 0;  // worker only

    // What one step of the worker reads, handed to the incoming queue in one go.
    std::vector<AbstractMessageResponse> mReceived;  // worker only
    simple_string<128> mStepJid;                     // worker only: the jids of this step
    simple_string<128> mStepSystemJid;
};

}  // namespace chat
