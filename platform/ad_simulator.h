#pragma once
// Stand-in for the rewarded-video ad providers: loads complete after a random delay
// and an ad "plays" as a choice between SUCCESS and FAIL.

#include <cstdint>

namespace adSimulator {

enum State : int32_t { asIdle = 0, asLoading = 1, asLoaded = 2, asPlaying = 3, asNeverLoaded = 4 };
constexpr int kNumServices = 6;

using LoadedCallback = void (*)(int32_t service, const char* placement, bool success);
using CompletedCallback = void (*)(int32_t service, bool success);

// All services never loaded, no callbacks; installs the loadAd, isAdLoaded and showAd hooks.
void reset();
void loadAd(int32_t service, const char* placement, LoadedCallback onAdLoaded);
bool isAdLoaded(int32_t service, const char* placement);
void showAd(int32_t service, const char* placement, CompletedCallback onAdCompleted);
void update(float dt);
// An ad is on screen (its completion callback is set).
bool isShowing();
int32_t getState(int32_t service);
// "Unity", "AdMob", ... or "unknown".
const char* serviceName(int32_t service);
// The ad the window has still to present (its service), or -1; taken once.
int32_t takePendingPresentation();
// The player's choice: SUCCESS (true) or FAIL.
void finish(bool success);

}  // namespace adSimulator
