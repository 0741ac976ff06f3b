#pragma once
// Hooks through which portable modules reach platform services. Every entry may be
// empty: an empty hook means the service is absent here, never an error.
// The platform layer and the game root install them; app shutdown clears them all.

#include <cstdint>

struct PlatformCallbacks {
    // Assertions (the game root installs onAssertion).
    void (*onAssertion)(const char* file, int line, const char* expression, const char* extra) = nullptr;
    void (*setDiagnosticText)(const char* text) = nullptr;

    // Device and system parameters by number (0 model, 1 system name, 2 system
    // version, 3 time zone, 5 locale, 6 bundle, 7 vendor); false when unknown.
    bool (*getParam)(int number, char* out, unsigned outSize) = nullptr;
    // Optional extra device text sent with every server request.
    void (*getDeviceText)(char* out, unsigned outSize) = nullptr;
    // Modal message; onClose runs when the player closes it.
    void (*showAlert)(const char* title, const char* text, void (*onClose)()) = nullptr;
    void (*openURL)(const char* url) = nullptr;
    void (*analyticsEvent)(int kind, const char* name, const char* param) = nullptr;
    void (*analyticsAttribute)(int target, const char* key, const char* value) = nullptr;
    // Web publisher code (17 = none) and the per-web-user account file suffix.
    int (*getWebPublisher)() = nullptr;
    void (*getWebAccountSuffix)(char* out, unsigned outSize) = nullptr;
    // The platform's user-interface language (a localization index, 18 when unknown).
    int32_t (*getLanguage)() = nullptr;
    // Free bytes of the volume holding `path`; 0 when unknown.
    uint64_t (*getFreeDiskSpace)(const char* path) = nullptr;
};

extern PlatformCallbacks gPlatformCallbacks;

void clearPlatformCallbacks();
