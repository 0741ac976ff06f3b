#include "common/notification.h"

#include <cstdint>
#include <cstring>

#include "common/account.h"
#include "common/config.h"
#include "common/localization.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"

char Notification::messagesBuffer[Notification::kBufferSize];

namespace notification {
namespace {

simple_array<Notification, Notification::kMaxMessages> gMessages;
uint8_t gAvailable = 1;

bool platformParam(int number, simple_string<256>& out) {
    out.clear();
    char buf[256] = {};
    if (!gPlatformCallbacks.getParam || !gPlatformCallbacks.getParam(number, buf, sizeof(buf))) return false;
    out.append(buf, static_cast<unsigned>(strnlen(buf, sizeof(buf) - 1)));
    return true;
}

void* eventValue(uintptr_t v) { return reinterpret_cast<void*>(v); }

}  // namespace

void init() {
    memset(Notification::messagesBuffer, 0, sizeof(Notification::messagesBuffer));
    gMessages.clear();
    gAvailable = 1;
    if (gPlatformCallbacks.setNotificationsAvailabilityCallback)
        gPlatformCallbacks.setNotificationsAvailabilityCallback(&_onAvailabilityChanged);
}

void shutdown() { gMessages.clear(); }

const char* peekMessage() {
    if (gMessages.empty()) return nullptr;
    const Notification& n = gMessages[0];
    if (!QUV_CHECK(n.msgStartPos < Notification::kBufferSize)) return nullptr;
    return Notification::messagesBuffer + n.msgStartPos;
}

bool popMessage() {
    if (gMessages.empty()) return false;
    const Notification n = gMessages[0];
    if (n.msgStartPos + n.msgLen >= Notification::kBufferSize)
        QUV_ASSERT_AT(__FILE__, __LINE__, "n.msgStartPos+n.msgLen < ARR_SZ(Notification::messagesBuffer)");
    // An entry longer than the buffer would move a negative count of bytes: it is dropped
    // as it stands.
    if (n.msgLen <= Notification::kBufferSize) {
        memmove(Notification::messagesBuffer, Notification::messagesBuffer + n.msgLen,
                Notification::kBufferSize - n.msgLen);
        for (unsigned i = 1; i < gMessages.size(); ++i)
            gMessages[i].msgStartPos = gMessages[i].msgStartPos >= n.msgLen ? gMessages[i].msgStartPos - n.msgLen : 0;
    }
    gMessages.removeAt(0);
    if (gMessages.empty()) {
        config::checkForUpdates();
        return false;
    }
    return true;
}

unsigned getNumMessages() { return gMessages.size(); }

simple_array<Notification, Notification::kMaxMessages>& _getQueue() { return gMessages; }

uint8_t isAvailable() { return gAvailable; }

bool _appendMessage(const char* text) {
    if (!text || !gMessages.canAdd()) return false;
    const uint32_t start = gMessages.empty() ? 0 : gMessages[gMessages.size() - 1].msgStartPos +
                                                       gMessages[gMessages.size() - 1].msgLen;
    const size_t len = strlen(text) + 1;
    if (start >= Notification::kBufferSize || len > Notification::kBufferSize - start) return false;
    memcpy(Notification::messagesBuffer + start, text, len);
    gMessages.add(Notification{start, static_cast<uint32_t>(len)});
    return true;
}

void _onPushRegisterResult(bool success, const char* tokenOrError) {
    if (!tokenOrError || !*tokenOrError) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "tokenOrError != NULL && *tokenOrError");
        return;
    }
    gs_protocol::KeyValues params;
    simple_string<256> param;
    platformParam(6, param);
    gs_protocol::add(params, "bundle_id", param.c_str());
    const char* path = nullptr;
    if (success) {
        // The token identifies the player: the log shows it masked.
        QUV_LOG_INFO("Succeeded registering for push notifications with device token:\n'%s'\n",
                     account::maskId(tokenOrError).c_str());
        gs_protocol::add(params, "token", tokenOrError);
        const char* language = localization::getLanguageName(localization::getCurrentLanguage());
        if (language && *language) gs_protocol::add(params, "language", language);
        if (platformParam(4, param)) gs_protocol::add(params, "timezone", param.c_str());
        path = "proto_gs_api/push_notifications/register";
    } else {
        QUV_LOG_ERROR("Fail to register for push notifications with error:\n'%s'\n", tokenOrError);
        gs_protocol::add(params, "error", tokenOrError);
        path = "proto_gs_api/push_notifications/register_failed";
    }
    GSProtocol::makeRequestImpl(path, params, GSProtocol::getDefaultQueue());
    quv_sendEvent(EVENT_PUSH_REGISTERED, eventValue(success ? 1 : 0));
}

void _onAvailabilityChanged(uint8_t available) {
    if (available == gAvailable) return;
    gAvailable = available;
    QUV_LOG_INFO("Notifications availability changed to %d\n", available);
    quv_sendEvent(EVENT_NOTIFICATIONS_AVAILABILITY, eventValue(available));
}

}  // namespace notification
