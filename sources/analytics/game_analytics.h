#pragma once
// What the makers learn of the running game: exceptions (script errors, unreadable
// property lists) reported to the game server once per distinct text, the attribution
// service's install data forwarded for the own base, and sign-up and log-in reported as
// analytics events. The crash reporter and the attribution service are platform hooks;
// without them those steps do nothing. Main thread only.

#include <cstdint>

namespace platform {
// Kinds of install-attribution data; the attribution service's device id is never sent
// on its own, it names the others.
enum ConversionDataType : int32_t {
    AFConversion = 0,
    AFAttribution = 1,
    AFOrganic = 2,
    AFAppsFlyerID = 3,
    numConversionDataTypes = 4,
};
}  // namespace platform

namespace game_analytics {

using ConversionDataListener = void (*)(platform::ConversionDataType type, const char* data);

// Services the platform layer may install; every member may stay null.
struct Hooks {
    // The crash reporter: receives every exception text handed to trackException.
    void (*reportCrash)(const char* msg) = nullptr;
    // The attribution service: keeps the listener and calls it, on the main thread, with
    // each piece of install data it learns.
    void (*setConversionDataListener)(ConversionDataListener listener) = nullptr;
};
void setHooks(const Hooks& hooks);

constexpr const char* kTrackExceptionPath = "/proto_gs_api/analytics/track_exception";
constexpr const char* kConversionDataPath = "proto_gs_api/star_base/owner/set_appsflyer_id";

// The game root's start-up and shutdown.
void init();
void shutdown();

// Only while the configuration value "analytics"."handle_errors" is true. A text equal to
// the last one sent is not sent again (the crash reporter still gets it).
void trackException(const char* category, const char* msg, bool fromLua);
// The exception line for `msg`: the category, for a script error the script's file and
// line in brackets, and the text's CRC-32.
void buildExceptionLine(const char* category, const char* msg, bool fromLua, char* out, unsigned outSize);

// Events 130 (a star base became current) and 67 (a purchase, nothing to do).
void onEvent(uint8_t id, void* data);
void _onConversionDataReceived(platform::ConversionDataType type, const char* data);
// Sends the records that have data and are not sent yet, for the own base only and once
// the attribution id is known. A record counts as sent when the server took it.
void sendConversionData();

// For tests and tools.
bool isConversionDataSent(platform::ConversionDataType type);
bool isConversionDataSending(platform::ConversionDataType type);
const char* getConversionData(platform::ConversionDataType type);

}  // namespace game_analytics
