#pragma once
// Hooks through which portable modules reach platform services. Every entry may be
// empty: an empty hook means the service is absent here, never an error.
// The platform layer and the game root install them; app shutdown clears them all.

#include <cstdint>

namespace platform {
// Told by the platform's text field while a UI text edit is editing.
class TextFieldListener {
public:
    virtual ~TextFieldListener() = default;
    virtual void onTextFieldFinished(const char* utf8Text, bool byEnter) = 0;
    virtual void onTextFieldChanged(const char* utf8Text) = 0;
};
}  // namespace platform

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
    // Window, loading screen and platform services of the platform layer.
    void (*onInitialLoadingComplete)() = nullptr;
    void (*hideSplash)() = nullptr;
    void (*onContentProgress)(int32_t value) = nullptr;  // 0 to 10,000
    bool (*showTextField)(int32_t x, int32_t y, int32_t width, int32_t height, const char* fontName,
                          int32_t fontSize, int32_t maxLength, const char* text, const char* placeholder,
                          uint32_t textColour, platform::TextFieldListener* listener, int32_t inputType,
                          int32_t centred, bool unused, int32_t letterCase, int32_t platformFlag) = nullptr;
    bool (*hideTextField)() = nullptr;
    bool (*sendMail)(const char* to, const char* subject, const char* body) = nullptr;
    int32_t (*getNetworkType)() = nullptr;  // 0 no connection
    void (*exitApplication)() = nullptr;
    void (*showWaitIndicator)(bool show) = nullptr;
    int32_t (*getLanguage)() = nullptr;
    bool (*acquireRenderContext)() = nullptr;
    bool (*releaseRenderContext)() = nullptr;
    uint32_t (*getTotalMemoryKB)() = nullptr;
    bool (*getCpuFrequency)(int32_t* mhz) = nullptr;
    uint64_t (*getFreeDiskSpace)(const char* path) = nullptr;
    bool (*isFullScreen)() = nullptr;
    void (*setFullScreen)(bool on) = nullptr;
    void (*generateUUID)(char* out37) = nullptr;  // 36 characters and a NUL; empty on failure
    bool (*getLaunchParam)(const char* name, char* out, unsigned outSize) = nullptr;
    void (*loadAd)(int32_t service, const char* placement,
                   void (*onAdLoaded)(int32_t service, const char* placement, bool success)) = nullptr;
    bool (*isAdLoaded)(int32_t service, const char* placement) = nullptr;
    void (*showAd)(int32_t service, const char* placement, void (*onAdCompleted)(int32_t service, bool success)) = nullptr;
    void (*adCommand)(int32_t service, const char* command) = nullptr;  // a network's own command

    // Notifications, consent, attribution and game center: services this platform does
    // not offer, so the platform layer leaves them empty.
    bool (*scheduleLocalNotification)(const char* text1, const char* text2, int32_t number1, int32_t number2,
                                      bool flag1, bool flag2, const char* text3) = nullptr;
    void (*cancelLocalNotification)(int32_t id) = nullptr;
    void (*cancelAllLocalNotifications)() = nullptr;
    bool (*consentHasFlag)(int32_t flag) = nullptr;
    bool (*showConsentPreferences)() = nullptr;
    void (*setNotificationsAvailabilityCallback)(void (*onChanged)(uint8_t available)) = nullptr;
    void (*registerForPushNotifications)(void (*onResult)(bool success, const char* tokenOrError)) = nullptr;
    void (*requestAttribution)(void (*onAttribution)(const char* json)) = nullptr;
    bool (*gameCenterLogin)() = nullptr;
};

extern PlatformCallbacks gPlatformCallbacks;

void clearPlatformCallbacks();
