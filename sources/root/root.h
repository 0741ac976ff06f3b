#pragma once
// The game root: joins the engine to the game. Starts the game-side modules after the
// application object, starts the game with its script state and HUD page once initial
// loading completes, turns global events into dialogs and restarts, and shuts down.

#include <cstdint>

#include "core/version.h"

namespace root {

constexpr const char* kVersionMarker = KORVESSA_VERSION "_v20746.installed";

bool init();
void shutdown();
void startGame();
void restartGame();
void updateHomeBuildInfo();
void onEvent(uint8_t eventId, void* data);
void reloadSounds(uint64_t configMask);
void showDialog(const char* title, const char* text, void (*continuation)());
void reportNetworkError(const char* errorName, const char* codeText, const char* message, int32_t code);
void onAssertion(const char* file, int line, const char* expression, const char* scriptStack);
// The account the next restartGame switches to (the account migration, developer tools).
void setPendingAccountSwitch(const char* accountId);

bool isGameStarted();
bool isDialogOpen();

}  // namespace root
