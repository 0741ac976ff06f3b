#include "core/app_state.h"

#include <atomic>

namespace {
std::atomic<bool> gActive{true};
std::atomic<bool> gBackground{false};
}  // namespace

namespace app {
bool isActive() { return gActive; }
void setActive(bool active) { gActive = active; }
bool isBackground() { return gBackground; }
void setBackground(bool background) { gBackground = background; }
}  // namespace app
