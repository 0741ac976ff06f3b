#include "app/platform_services.h"

#include <cstring>

#include "common/account.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/platform_callbacks.h"
#include "media/music/music.h"
#include "network/GSProtocol/GSProtocol.h"

namespace platform {
namespace {
const char* const kAdServices[numAdServices] = {"Unity", "AdMob", "Tapligh", "Facebook", "AppLovin", "Yandex"};
}  // namespace

int32_t adServiceByName(const char* name) {
    if (!name) return numAdServices;
    for (int32_t i = 0; i < numAdServices; ++i)
        if (strcmp(kAdServices[i], name) == 0) return i;
    return numAdServices;
}

const char* adServiceName(int32_t service) {
    return service >= 0 && service < numAdServices ? kAdServices[service] : "";
}

void onVideoAdLoaded(int32_t service, const char* /*placement*/, bool loaded) {
    VideoAdResult r{service, loaded ? 1 : 0};
    quv_sendEvent(EVENT_VIDEO_AD_LOADED, &r);
}

void onVideoAdShown(int32_t service, bool success) {
    music::setPaused(false);
    VideoAdResult r{service, success ? 1 : 0};
    quv_sendEvent(EVENT_VIDEO_AD_SHOWN, &r);
}

}  // namespace platform

namespace attribution {
namespace {
bool gRequested = false;
}  // namespace

void onEvent(uint8_t id, void*) {
    if (id != EVENT_ACCOUNT_AUTHENTICATED || gRequested) return;
    const char* accountId = account::getId();
    if (!accountId || !*accountId) return;
    gRequested = true;
    if (gPlatformCallbacks.requestAttribution) gPlatformCallbacks.requestAttribution(&sendPlayerAttribution);
}

void sendPlayerAttribution(const char* json) {
    gs_protocol::KeyValues params;
    if (json) gs_protocol::add(params, "serialised_json_data", json);
    GSProtocol::makeRequestImpl("proto_gs_api/kochava/set_player_attribution", params, GSProtocol::getDefaultQueue());
}

void shutdown() {
    gRequested = false;
    EventManager::instance()->unregisterListener(EVENT_ACCOUNT_AUTHENTICATED, nullptr, &onEvent);
}

}  // namespace attribution
