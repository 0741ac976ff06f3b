#pragma once
// Developer keyboard shortcuts of the desktop build (key up only): a dump of the visible
// UI tree to "hud_dump.json", a local reload of the own base, hiding the UI, the debug
// overlays, a restart that waits for the action batch in flight, phone window sizes, a
// see-through window, full screen and a texture-cache wipe. The game root registers
// onEvent for event 3 at the end of its start-up. Main thread.

#include <cstdint>
#include <string>

class UIElement;

namespace debug_hotkeys {

// Windows virtual-key codes the table reacts to.
constexpr int32_t kKeyD = 0x44;
constexpr int32_t kKeyF1 = 0x70;

void onEvent(uint8_t id, void* data);

// The flags back to their start values (the game root's start-up).
void reset();
bool isUIHidden();
bool isDebugInfoShown();
bool isSeeThrough();
bool isRestartAllowed();

// The JSON text of the dump of the tree under `root`.
std::string buildUIDump(const UIElement* root);
// Writes the dump of the screen to "hud_dump.json" in the documents storage and tells so.
void dumpUI();

// The game root's build-information label, shown and hidden with the profiler overlay.
void setBuildInfoVisibility(void (*setVisible)(bool visible));

}  // namespace debug_hotkeys
