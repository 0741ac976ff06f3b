#include "network/chat/impl/XMPPImpl_native.h"

#include <poll.h>
#include <strophe.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/chat/private/xmpp_reader.h"
#include "network/network_settings.h"
#include "tools/encoding/base64.h"

namespace chat {

namespace {

std::atomic<int> gNumAlive{0};
std::once_flag gLibraryInit;
// The object whose worker runs on this thread: the library's socket callback names
// only the connection.
thread_local XMPPImpl_native* tWorkerObject = nullptr;

void diagnostic(const char* text) {
    if (gPlatformCallbacks.setDiagnosticText) gPlatformCallbacks.setDiagnosticText(text);
}

// The received body and the library context: the text is asked for once and cached.
class StropheMessage : public Message {
public:
    StropheMessage(xmpp_ctx_t* ctx, xmpp_stanza_t* body) : mContext(ctx), mBody(body) {}
    ~StropheMessage() override {
        if (mText) xmpp_free(mContext, mText);
    }
    StropheMessage(const StropheMessage&) = delete;
    StropheMessage& operator=(const StropheMessage&) = delete;

    const char* getText() override {
        if (!mTextRead) {
            mText = xmpp_stanza_get_text(mBody);
            mTextRead = true;
        }
        return mText;
    }
    const char* getAttribute(const char* name) override { return xmpp_stanza_get_attribute(mBody, name); }

private:
    xmpp_ctx_t* mContext;
    xmpp_stanza_t* mBody;
    char* mText = nullptr;
    bool mTextRead = false;
};

// The extra wait in the library per state: a step of each state waits a little apart.
int stateWaitMs(int state) {
    static const int kExtra[] = {1, 2, 3, 0, 4, 5, 6};
    return state >= 0 && state < ARR_SZ(kExtra) ? kExtra[state] : 0;
}

}  // namespace

namespace detail {

bool readDelayStamp(const char* stamp, int64_t* seconds) {
    int year = 0, month = 0, mday = 0, hour = -1, minute = -1, second = -1;
    const int res = sscanf(stamp, "%d-%d-%dT%d:%d:%d", &year, &month, &mday, &hour, &minute, &second);
    if (res != 6) {
        QUV_ASSERT(res == 6);
        return false;
    }
    // Beyond these a date is nonsense, and the conversion below would overflow.
    if (!(year > 0 && month > 0 && mday > 0 && hour >= 0 && minute >= 0 && second >= 0) || year > 9999 ||
        month > 12 || mday > 31 || hour > 24 || minute > 60 || second > 61) {
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "timeDate.year > 0 && timeDate.month > 0 && timeDate.mday > 0 && timeDate.hour >= 0 && "
                      "timeDate.minute >= 0 && timeDate.seconds >= 0");
        return false;
    }
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    *seconds = static_cast<int64_t>(timegm(&t));
    return true;
}

bool readMessageStanza(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza, const char* ownJid, const char* systemJid,
                       AbstractMessageResponse& out) {
    xmpp_stanza_t* body = xmpp_stanza_get_child_by_name(stanza, "body");
    if (!body) {
        QUV_LOG_ERROR("Message received but has no 'body' attribute! Skipped...\n");
        return false;
    }
    const char* type = xmpp_stanza_get_type(stanza);
    if (!type) {
        QUV_LOG_ERROR("Message received but has no 'type' attribute! Skipped...\n");
        return false;
    }
    if (strcmp(type, "error") == 0) {
        xmpp_stanza_t* error = xmpp_stanza_get_child_by_name(stanza, "error");
        xmpp_stanza_t* text = error ? xmpp_stanza_get_child_by_name(error, "text") : nullptr;
        char* errorText = text ? xmpp_stanza_get_text(text) : nullptr;
        QUV_LOG_ERROR("Message received, but 'type' attribute is 'error'! Error is '%s'. Message skipped...\n",
                      errorText ? errorText : "(null)");
        if (errorText) xmpp_free(ctx, errorText);
        return false;
    }

    StropheMessage message(ctx, body);
    if (!out.setup(message, ownJid, systemJid)) return false;

    const char* from = xmpp_stanza_get_from(stanza);
    out.senderJID.clear();
    if (from) out.senderJID.append(from, static_cast<unsigned>(strnlen(from, out.senderJID.capacity - 1)));

    xmpp_stanza_t* delay = xmpp_stanza_get_child_by_name(stanza, "delay");
    const char* stamp = delay ? xmpp_stanza_get_attribute(delay, "stamp") : nullptr;
    int64_t seconds = 0;
    if (stamp && readDelayStamp(stamp, &seconds)) out.time = static_cast<int32_t>(seconds);
    return true;
}

}  // namespace detail

struct XMPPImpl_native::Callbacks {
    static void* worker(void* userData) {
        auto* self = static_cast<XMPPImpl_native*>(userData);
        tWorkerObject = self;
        while (self->process()) self->waitForWork();
        tWorkerObject = nullptr;
        delete self;
        return nullptr;
    }

    static int socketCreated(xmpp_conn_t*, void* sock) {
        if (tWorkerObject && sock) tWorkerObject->mSocket = *static_cast<int*>(sock);
        return 0;
    }

    static void connection(xmpp_conn_t*, xmpp_conn_event_t event, int error, xmpp_stream_error_t* streamError,
                           void* userData) {
        auto* self = static_cast<XMPPImpl_native*>(userData);
        if (!self) return;
        int next;
        if ((event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL) && self->mDestroying) {
            next = xsDestroyed;
        } else if (error != 0) {
            simple_string<512> text;
            text.format("XMPP connection error! xmpp code: %d", error);
            if (streamError)
                text.appendFormat(", stream error: %s (%d)", streamError->text ? streamError->text : "",
                                  static_cast<int>(streamError->type));
            diagnostic(text.c_str());
            QUV_LOG_ERROR("%s\n", text.c_str());
            next = xsError;
        } else if (event == XMPP_CONN_CONNECT) {
            next = xsConnected;
        } else if (event == XMPP_CONN_DISCONNECT && self->getState() != xsConnecting) {
            next = xsDisconnected;
        } else if (event == XMPP_CONN_FAIL || event == XMPP_CONN_DISCONNECT) {
            // Closed before it ever opened (a refused login): a failure, not a loss.
            QUV_LOG_ERROR("connection filed!\n");
            next = xsError;
        } else {
            return;
        }
        self->setNextStateFromWorker(next);
    }

    // Reads into the step's batch; the step hands the batch over under the lock at once.
    static int message(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* userData) {
        auto* self = static_cast<XMPPImpl_native*>(userData);
        if (!self) return 1;
        ++self->mMessagesInStep;
        AbstractMessageResponse& record = self->mReceived.emplace_back();
        if (!detail::readMessageStanza(xmpp_conn_get_context(conn), stanza, self->mStepJid.c_str(),
                                       self->mStepSystemJid.c_str(), record))
            self->mReceived.pop_back();
        return 1;
    }
};

int XMPPImpl_native::getNumAlive() { return gNumAlive.load(); }

XMPPImpl_native::XMPPImpl_native()
    : mLock(task::createCriticalSection()), mWakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    ++gNumAlive;
}

XMPPImpl_native::~XMPPImpl_native() {
    if (mWakeFd >= 0) close(mWakeFd);
    task::deleteCriticalSection(mLock);
    --gNumAlive;
}

void XMPPImpl_native::wake() {
    const uint64_t one = 1;
    if (mWakeFd >= 0 && write(mWakeFd, &one, sizeof(one)) < 0) {
        // Already signalled (the counter is full) or gone: the worker wakes within 15 ms anyway.
    }
}

void XMPPImpl_native::waitForWork() {
    // Messages came in this step: more may be waiting in the library's buffers.
    if (mMessagesInStep > 0) {
        mMessagesInStep = 0;
        return;
    }
    {
        task::ScopedLock guard(mLock);
        if (mNextState != mState) return;
    }
    // The socket only while the library keeps it open: a closed one would wake at once.
    const bool open = mConnection && mSocket >= 0 &&
                      (xmpp_conn_is_connected(mConnection) || xmpp_conn_is_connecting(mConnection));
    pollfd fds[2] = {{mWakeFd, POLLIN, 0}, {mSocket, POLLIN, 0}};
    if (poll(fds, open ? 2 : 1, 15) > 0 && (fds[0].revents & POLLIN)) {
        uint64_t value = 0;
        if (read(mWakeFd, &value, sizeof(value)) < 0) {
            // Nothing to take: another read got it first.
        }
    }
}

void XMPPImpl_native::setNextStateFromWorker(int state) {
    task::ScopedLock guard(mLock);
    if (mNextState == xsDestroyed && state != xsDestroyed) return;
    mNextState = state;
}

bool XMPPImpl_native::connect(const ConnectParams& params) {
    {
        task::ScopedLock guard(mLock);
        mParams = params;
        mCaFile = network_settings::get().caFile;
        if (!mTask) {
            mNextState = xsCreateContext;
            mTask = task::create(Callbacks::worker, this, "quv_xmpp");
            if (!mTask) mNextState = xsNone;
            return mTask != nullptr;
        }
    }
    if (mDestroying) {
        QUV_ASSERT(!"Try to connect while XMPP is destroying!");
        return false;
    }
    int state;
    {
        task::ScopedLock guard(mLock);
        state = mState;
        // A connection that ended, cleanly or in an error, starts again.
        if (state == xsDisconnected || state == xsError) mNextState = xsConnecting;
    }
    switch (state) {
        case xsConnected:
            QUV_LOG_WARNING("Fail to connect xmpp, because it's already connected!\n");
            return false;
        case xsDisconnected:
        case xsError:
            wake();
            return true;
        default:
            QUV_LOG_WARNING("Fail to connect xmpp, because it in invalid state (%d)!\n", state);
            return false;
    }
}

bool XMPPImpl_native::disconnect() {
    int state;
    {
        task::ScopedLock guard(mLock);
        state = mState;
        if (state != xsDisconnecting && state != xsDisconnected) mNextState = xsDisconnecting;
    }
    if (state == xsDisconnecting) {
        QUV_LOG_WARNING("Fail to disconnect xmpp, because it's already disconnecting!\n");
    } else if (state != xsDisconnected) {
        if (state != xsConnected) QUV_LOG_WARNING("Invalid state (%d) for disconnecting xmpp!\n", state);
        wake();
    }
    return true;
}

int XMPPImpl_native::stateLocked() const {
    // An accepted connect counts as connecting at once: a reader must not take the
    // state it left (or a quick failure after it) for news.
    if (mNextState == xsConnecting && (mState == xsDisconnected || mState == xsError)) return xsConnecting;
    return mState;
}

int XMPPImpl_native::getState() {
    task::ScopedLock guard(mLock);
    return stateLocked();
}

bool XMPPImpl_native::sendMessage(const char* targetJid, const char* type, const void* data, uint32_t size) {
    if (!data) size = 0;
    const uint32_t encodedSize = (size + 2) / 3 * 4 + 1;
    char* encoded = static_cast<char*>(quv_malloc(static_cast<int>(encodedSize)));
    if (!encoded) return false;
    base64_encode(data, size, encoded, encodedSize);
    encoded[encodedSize - 1] = 0;
    const int32_t now = static_cast<int32_t>(quv_time::getSecondsSince1970());

    int state;
    bool wasEmpty = false;
    {
        task::ScopedLock guard(mLock);
        state = stateLocked();
        if (state == xsConnected) {
            wasEmpty = mOutgoing.empty() && mPresences.empty();
            mOutgoing.emplace_back().setup(mParams.userId.c_str(), mParams.jid.c_str(), mParams.displayName.c_str(),
                                           targetJid ? targetJid : "", type ? type : "", now, encoded,
                                           encodedSize - 1, false, mParams.status.c_str());
        }
    }
    free(encoded);
    if (state != xsConnected) {
        QUV_LOG_ERROR("trying to send a message when chat is not yet ready (state = %d)!\n", state);
        return false;
    }
    // The worker takes everything queued when it wakes: one signal per batch is enough.
    if (wasEmpty) wake();
    return true;
}

bool XMPPImpl_native::sendPresence(const char* jid, int unavailable) {
    const int state = getState();
    if (state != xsConnected) {
        QUV_LOG_ERROR("trying to send a presense when chat is not yet ready (state = %d)!\n", state);
        return false;
    }
    PresenceRequest request;
    if (jid) request.jid = jid;
    request.unavailable = unavailable ? 1 : 0;
    bool wasEmpty;
    {
        task::ScopedLock guard(mLock);
        wasEmpty = mOutgoing.empty() && mPresences.empty();
        mPresences.push_back(request);
    }
    if (wasEmpty) wake();
    return true;
}

void XMPPImpl_native::setDisplayName(const char* text) {
    task::ScopedLock guard(mLock);
    mParams.displayName = text ? text : "";
}

void XMPPImpl_native::setStatus(const char* text) {
    task::ScopedLock guard(mLock);
    mParams.status = text ? text : "";
}

bool XMPPImpl_native::popIncomingMessage(AbstractMessageResponse& out) {
    task::ScopedLock guard(mLock);
    if (mIncoming.empty()) return false;
    out = mIncoming.front();
    mIncoming.pop_front();
    return true;
}

void XMPPImpl_native::destroySelf() {
    if (gPlatformCallbacks.setDiagnosticText) {
        simple_string<128> text;
        text.format("XMPPImpl_native::destroySelf, thread: %p", static_cast<void*>(mTask));
        diagnostic(text.c_str());
    }
    if (!mTask) {
        {
            task::ScopedLock guard(mLock);
            mState = xsDestroyed;
        }
        delete this;
        return;
    }
    if (mDestroying.exchange(true)) {
        QUV_ASSERT(!"XMPP is already destroying...");
        return;
    }
    {
        task::ScopedLock guard(mLock);
        switch (mState) {
            // No connection to close: the worker ends at its next step.
            case xsNone:
            case xsCreateContext:
            case xsDisconnected:
            case xsError:
                mNextState = xsDestroyed;
                break;
            case xsDisconnecting:
                break;  // the library's disconnect leads to the end
            default:
                mNextState = xsDisconnecting;
                break;
        }
    }
    wake();
}

void XMPPImpl_native::enterState(int state) {
    switch (state) {
        case xsCreateContext: {
            int current;
            {
                task::ScopedLock guard(mLock);
                current = mState;
            }
            if (current != xsNone) {
                QUV_LOG_ERROR("Trying to initialize xmpp context from invalid state (%d)!\n", current);
                setNextStateFromWorker(xsError);
                break;
            }
            std::call_once(gLibraryInit, [] { xmpp_initialize(); });
            mContext = xmpp_ctx_new(nullptr, nullptr);  // no library log: it would show the credentials
            setNextStateFromWorker(mContext ? xsConnecting : xsError);
            break;
        }
        case xsConnecting: {
            ConnectParams params;
            simple_string<512> caFile;
            int current;
            {
                task::ScopedLock guard(mLock);
                params = mParams;
                caFile = mCaFile;
                current = mState;
            }
            if (current == xsConnecting) {
                QUV_LOG_ERROR("Failed to try to connect, already connecting!\n");
                break;
            }
            mSocket = -1;
            if (mConnection) xmpp_conn_release(mConnection);
            mConnection = xmpp_conn_new(mContext);
            if (!mConnection) {
                QUV_ASSERT(mConnection);
                break;
            }
            xmpp_conn_set_jid(mConnection, params.jid.c_str());
            xmpp_conn_set_pass(mConnection, params.password.c_str());
            // Never in the clear, and only to a server whose certificate names it.
            xmpp_conn_set_flags(mConnection, XMPP_CONN_FLAG_MANDATORY_TLS);
            if (!caFile.empty()) xmpp_conn_set_cafile(mConnection, caFile.c_str());
            xmpp_conn_set_sockopt_callback(mConnection, Callbacks::socketCreated);
            const int rc = xmpp_connect_client(mConnection, nullptr, static_cast<unsigned short>(params.port),
                                               Callbacks::connection, this);
            if (rc != XMPP_EOK) {
                // The handler is not called for a connect that could not start.
                QUV_LOG_ERROR("XMPP connection error! xmpp code: %d\n", rc);
                setNextStateFromWorker(mDestroying ? xsDestroyed : xsError);
            }
            break;
        }
        case xsConnected:
            xmpp_handler_add(mConnection, Callbacks::message, nullptr, "message", nullptr, this);
            break;
        case xsDisconnecting: {
            {
                task::ScopedLock guard(mLock);
                if (!mOutgoing.empty() || !mPresences.empty()) {
                    QUV_ASSERT(!"wtf?");
                    QUV_LOG_WARNING("Has something to send, but disconnect break this process!\n");
                    mOutgoing.clear();
                    mIncoming.clear();
                    mPresences.clear();
                }
            }
            if (mConnection && !xmpp_conn_is_disconnected(mConnection)) {
                xmpp_disconnect(mConnection);
            } else {
                // Nothing is open, so the library will report nothing: done at once.
                setNextStateFromWorker(mDestroying ? xsDestroyed : xsDisconnected);
            }
            break;
        }
        case xsDisconnected:
            mSocket = -1;
            if (mConnection) xmpp_conn_release(mConnection);
            mConnection = nullptr;
            break;
        case xsError:
            break;
        case xsDestroyed:
            mSocket = -1;
            if (mContext) xmpp_stop(mContext);
            if (mConnection) xmpp_conn_release(mConnection);
            mConnection = nullptr;
            if (mContext) xmpp_ctx_free(mContext);
            mContext = nullptr;
            break;
        default:
            QUV_ASSERT(!"Unknown xmpp state!");
            break;
    }
}

bool XMPPImpl_native::process() {
    int state, next, timeout;
    {
        task::ScopedLock guard(mLock);
        state = mState;
        // Ending while the connection is closed already: nothing will report back.
        if (mDestroying && mNextState == mState &&
            (state == xsNone || state == xsCreateContext || state == xsDisconnected || state == xsError))
            mNextState = xsDestroyed;
    }
    if (state == xsConnected) flush();
    {
        task::ScopedLock guard(mLock);
        next = mNextState;
    }
    // What was queued before the disconnect goes out before the stream closes.
    if (state == xsConnected && next == xsDisconnecting) flush();
    if (next != state) {
        enterState(next);
        task::ScopedLock guard(mLock);
        mState = state = next;
    }
    if (state == xsDestroyed) return false;
    if (!mContext) return true;
    if (state < xsNone || state > xsError) {
        if (gPlatformCallbacks.setDiagnosticText) {
            simple_string<256> text;
            task::ScopedLock guard(mLock);
            text.format("state:%d, nextState:%d, cs:%p, thread:%p, ctx:%p, conn:%p, isDestr:%d", mState, mNextState,
                        static_cast<void*>(mLock), static_cast<void*>(mTask), static_cast<void*>(mContext),
                        static_cast<void*>(mConnection), mDestroying ? 1 : 0);
            diagnostic(text.c_str());
        }
        return false;
    }
    {
        task::ScopedLock guard(mLock);
        timeout = mParams.runtimeTimeout > 0 ? mParams.runtimeTimeout : 0;
        mStepJid = mParams.jid;
        mStepSystemJid = mParams.systemJid;
    }
    xmpp_run_once(mContext, static_cast<unsigned long>(timeout + stateWaitMs(state)));
    if (!mReceived.empty()) {
        task::ScopedLock guard(mLock);
        mIncoming.insert(mIncoming.end(), mReceived.begin(), mReceived.end());
    }
    mReceived.clear();
    return true;
}

void XMPPImpl_native::flush() {
    simple_string<64> userId, displayName;
    simple_string<128> jid;
    simple_string<1025> status;
    {
        task::ScopedLock guard(mLock);
        userId = mParams.userId;
        displayName = mParams.displayName;
        jid = mParams.jid;
        status = mParams.status;
    }
    // Everything queued so far, in order; what comes in meanwhile waits for the next step.
    std::deque<PresenceRequest> presences;
    std::deque<AbstractMessageResponse> messages;
    {
        task::ScopedLock guard(mLock);
        presences.swap(mPresences);
        messages.swap(mOutgoing);
    }
    for (const PresenceRequest& request : presences) {
        xmpp_stanza_t* presence = xmpp_presence_new(mContext);
        if (!presence) continue;
        if (request.unavailable == 1) xmpp_stanza_set_type(presence, "unavailable");
        if (!request.jid.empty()) {
            char to[256];
            snprintf(to, sizeof(to), "%s/%s", request.jid.c_str(), userId.c_str());
            xmpp_stanza_set_to(presence, to);
        }
        xmpp_send(mConnection, presence);
        xmpp_stanza_release(presence);
    }

    // The display name travels in base64 as well: a receiver decodes it whole.
    const uint32_t nameSize = displayName.length();
    const uint32_t nameBufferSize = (nameSize + 2) / 3 * 4 + 1;
    char* nameBase64 = static_cast<char*>(quv_malloc(static_cast<int>(nameBufferSize)));
    if (nameBase64) {
        base64_encode(displayName.c_str(), nameSize, nameBase64, nameBufferSize);
        nameBase64[nameBufferSize - 1] = 0;
    }
    char version[16];
    snprintf(version, sizeof(version), "%d", ENGINE_CHAT_VERSION);

    for (const AbstractMessageResponse& record : messages) {
        xmpp_stanza_t* message = xmpp_message_new(mContext, "groupchat", record.targetJID.c_str(), nullptr);
        xmpp_stanza_t* body = xmpp_stanza_new(mContext);
        xmpp_stanza_t* text = xmpp_stanza_new(mContext);
        if (message && body && text) {
            xmpp_stanza_set_name(body, "body");
            xmpp_stanza_set_attribute(body, "type", record.type.c_str());
            xmpp_stanza_set_attribute(body, "targetJID", record.targetJID.c_str());
            xmpp_stanza_set_attribute(body, "userId", userId.c_str());
            xmpp_stanza_set_attribute(body, "_userJID", jid.c_str());
            xmpp_stanza_set_attribute(body, "displayName", displayName.c_str());
            xmpp_stanza_set_attribute(body, "customInfo", status.c_str());
            if (nameBase64) xmpp_stanza_set_attribute(body, "displayName_base64", nameBase64);
            xmpp_stanza_set_attribute(body, "version", version);
            xmpp_stanza_set_attribute(body, "encode", "base64");
            xmpp_stanza_set_text_with_size(text, record.messageBody.c_str(), record.messageBody.length());
            xmpp_stanza_add_child(body, text);
            xmpp_stanza_add_child(message, body);
            xmpp_send(mConnection, message);
        }
        if (text) xmpp_stanza_release(text);
        if (body) xmpp_stanza_release(body);
        if (message) xmpp_stanza_release(message);
    }
    free(nameBase64);
}

}  // namespace chat
