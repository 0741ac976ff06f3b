#include "platform/ad_simulator.h"

#include <cstdlib>

#include "app/app.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/random.h"

namespace adSimulator {
namespace {

struct AdServiceInfo {
    State state = asNeverLoaded;
    simple_string<128> placement;
    float timer = 0.0f;
};

const char* const kNames[kNumServices] = {"Unity", "AdMob", "Tapligh", "Facebook", "AppLovin", "Yandex"};

AdServiceInfo gServices[kNumServices];
LoadedCallback gOnLoaded = nullptr;
CompletedCallback gOnCompleted = nullptr;
int32_t gPendingPresentation = -1;

bool validService(int32_t s) { return s >= 0 && s < kNumServices; }

}  // namespace

void reset() {
    for (AdServiceInfo& s : gServices) s = AdServiceInfo();
    gOnLoaded = nullptr;
    gOnCompleted = nullptr;
    gPendingPresentation = -1;
    gPlatformCallbacks.loadAd = &loadAd;
    gPlatformCallbacks.isAdLoaded = &isAdLoaded;
    gPlatformCallbacks.showAd = &showAd;
}

void loadAd(int32_t service, const char* placement, LoadedCallback onAdLoaded) {
    if (!validService(service)) {
        if (onAdLoaded) onAdLoaded(service, placement, false);
        return;
    }
    AdServiceInfo* s = &gServices[service];
    if (s->state == asLoaded) {
        if (onAdLoaded) onAdLoaded(service, placement, true);
        return;
    }
    QUV_ASSERT(s->state != asPlaying);
    s->state = asLoading;
    s->placement = placement ? placement : "";
    s->timer = float(quv_random::defaultGenerator().below(10001)) * 0.0001f * 2.0f;
    gOnLoaded = onAdLoaded;
}

bool isAdLoaded(int32_t service, const char* placement) {
    return validService(service) && gServices[service].state == asLoaded &&
           gServices[service].placement == (placement ? placement : "");
}

void showAd(int32_t service, const char* /*placement*/, CompletedCallback completeCallback) {
    if (!validService(service) || gServices[service].state != asLoaded) return;
    if (!QUV_CHECK(completeCallback != nullptr)) return;
    gOnCompleted = completeCallback;
    app::setActive(false);
    quv_sendEvent(EVENT_APP_DEACTIVATED);
    gServices[service].state = asPlaying;
    gPendingPresentation = service;
}

void update(float dt) {
    for (int32_t i = 0; i < kNumServices; ++i) {
        AdServiceInfo& s = gServices[i];
        if (s.state != asLoading) continue;
        s.timer -= dt;
        if (s.timer > 0.0f) continue;
        const int r = quv_random::defaultGenerator().between(1, 100);
        const bool success = r <= 100;
        s.state = success ? asLoaded : asIdle;
        if (gOnLoaded) gOnLoaded(i, s.placement.c_str(), success);
    }
}

bool isShowing() { return gOnCompleted != nullptr; }

int32_t getState(int32_t service) { return validService(service) ? gServices[service].state : -1; }

const char* serviceName(int32_t service) { return validService(service) ? kNames[service] : "unknown"; }

int32_t takePendingPresentation() {
    int32_t s = gPendingPresentation;
    gPendingPresentation = -1;
    return s;
}

void finish(bool success) {
    gPendingPresentation = -1;
    app::setActive(true);
    quv_sendEvent(EVENT_APP_ACTIVATED);
    CompletedCallback cb = gOnCompleted;
    gOnCompleted = nullptr;
    for (int32_t i = 0; i < kNumServices; ++i) {
        if (gServices[i].state != asPlaying) continue;
        gServices[i].state = asIdle;
        if (cb) cb(i, success);
    }
}

}  // namespace adSimulator
