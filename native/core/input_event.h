#pragma once
// Input records of the platform layer: touches, scrolls, hover and keys. They live at
// the bottom so that the UI and the application both read them without linking each other.

#include <cstdint>

namespace app {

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

}  // namespace app
