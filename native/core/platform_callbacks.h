#pragma once
// Hooks through which portable modules reach platform services. Every entry may be
// empty: an empty hook means the service is absent here, never an error.
// The platform layer and the game root install them; app shutdown clears them all.

#include <cstdint>

struct PlatformCallbacks {
    // Assertions (the game root installs onAssertion).
    void (*onAssertion)(const char* file, int line, const char* expression, const char* extra) = nullptr;
    void (*setDiagnosticText)(const char* text) = nullptr;
};

extern PlatformCallbacks gPlatformCallbacks;

void clearPlatformCallbacks();
