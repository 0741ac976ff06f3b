#pragma once
// The profiler's overlay drawn as text sprites: its report and statistics texts in white
// "Bender" 22, at most 1,024 pixels wide, on the topmost layer.

namespace profiler_overlay {

constexpr const char* kFont = "Bender";
constexpr int kFontSize = 22;
constexpr int kMaxWidth = 1024;
constexpr int kLayer = 2147483647;

// Lets the profiler draw its overlay; `isForeground` tells whether the application is in the
// foreground (null: always).
void init(bool (*isForeground)());
// Releases the two text sprites, clears the profiler's texts, pending root and counters,
// and stops drawing.
void shutdown();

}  // namespace profiler_overlay
