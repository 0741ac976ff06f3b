#pragma once
// The application object: the engine's start and stop sequence, the initial loading
// chain up to event 5.

#include <cstdint>

#include "core/app_state.h"
#include "core/input_event.h"

namespace app {

struct InitInfo {
    char basePath[256] = {};
    char documentsPath[256] = {};
    char publicDocumentsPath[256] = {};
    char storagePath[256] = {};
    char cachePath[256] = {};
    char extraPath[256] = {};
    char deviceId[64] = {};
    char deviceId2[64] = {};
    char deviceId3[64] = {};
    int32_t renderApi = 0;
    float resolutionScale = 1.0f;
    float inputScale = 1.0f;
};

bool init(const InitInfo& info);
void shutdown();
void onEvent(uint8_t eventId, void* data);
// Scales the record's points by the input scale and posts it as event 3.
void postInputEvent(const InputEvent& e);

bool isInited();
const InitInfo& getInitInfo();
uint32_t getGeneration();
bool isInitialLoadingComplete();
const char* getServerBaseUrl();
// Wall-clock milliseconds at start-up.
int64_t getStartTimeMs();
// "time_rank|<tenths of a second>" of a loading time.
void formatLoadingTimeRank(int64_t elapsedMs, char* out, unsigned outSize);

}  // namespace app
