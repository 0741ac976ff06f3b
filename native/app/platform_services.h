#pragma once
// Small engine functions between the platform's outside services and the program: ad
// service names, the completions of rewarded video ads turned into events 61 and 62, and
// player attribution forwarded to the game server. Main thread: the platform calls the
// completions from its own per-frame work.

#include <cstdint>

namespace platform {

// "Unity" 0, "AdMob" 1, "Tapligh" 2, "Facebook" 3, "AppLovin" 4, "Yandex" 5.
constexpr int32_t numAdServices = 6;

// The data of events 61 and 62.
struct VideoAdResult {
    int32_t service;
    int32_t result;  // 62: loaded; 61: the shown ad succeeded
};

// The service whose name equals `name` exactly (letter case counts); numAdServices for
// any other text.
int32_t adServiceByName(const char* name);
const char* adServiceName(int32_t service);
// Completion of the platform's loadAd: posts event 62.
void onVideoAdLoaded(int32_t service, const char* placement, bool loaded);
// Completion of the platform's showAd: resumes the music, then posts event 61.
void onVideoAdShown(int32_t service, bool success);

}  // namespace platform

namespace attribution {

// Handler of event 116: asks the platform's attribution service once per run.
void onEvent(uint8_t id, void* data);
// The attribution service's answer (JSON text, may be null), sent to the game server.
void sendPlayerAttribution(const char* json);
// Forgets the request and removes the handler of event 116.
void shutdown();

}  // namespace attribution
