#pragma once
// The application object: the engine's start and stop sequence, the initial loading
// chain up to event 5, and the input records of the platform layer.

#include <cstdint>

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

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

constexpr int kMaxInputPoints = 10;

enum InputKind : int32_t {
    ikPressBegan = 0,
    ikMoved = 1,
    ikPressEnded = 2,
    ikScroll = 3,
    ikKeyDown = 4,
    ikKeyUp = 5,
    ikHover = 6,
    ikHoverBegin = 7,
};

struct InputEvent {
    int32_t kind = 0;
    Point points[kMaxInputPoints];
    Point previousPoints[kMaxInputPoints];
    int32_t numPoints = 0;
    Point allPoints[kMaxInputPoints];
    Point allPreviousPoints[kMaxInputPoints];
    int32_t numAllPoints = 0;
    Point scrollPosition;
    float scrollDelta[2] = {0.0f, 0.0f};
    int32_t keyCode = 0;
    int32_t modifiers = 0;  // bit 0 Ctrl, bit 1 Shift, bit 2 Alt
};

bool init(const InitInfo& info);
void shutdown();
void onEvent(uint8_t eventId, void* data);
// Scales the record's points by the input scale and posts it as event 3.
void postInputEvent(const InputEvent& e);

bool isInited();
const InitInfo& getInitInfo();
uint32_t getGeneration();
bool isActive();
void setActive(bool active);
bool isBackground();
void setBackground(bool background);
bool isInitialLoadingComplete();
const char* getServerBaseUrl();
// Wall-clock milliseconds at start-up.
int64_t getStartTimeMs();
// "time_rank|<tenths of a second>" of a loading time.
void formatLoadingTimeRank(int64_t elapsedMs, char* out, unsigned outSize);

}  // namespace app
