#pragma once
// The platform layer: device facts, the device id, folders, URLs and mail, and the
// hooks through which portable modules reach them. Nothing here exposes SDL.

#include <cstdint>
#include <string>

#include "core/containers/simple_string.h"

namespace quv_platform {

// The writable folders, relative to the working directory.
constexpr const char* kWritableFolders[] = {"documents", "cache", "public_documents", "storage"};

// Installs the hooks of the services below (the window installs its own).
void installHooks();
// Creates each writable folder that is not a folder yet.
void createWritableFolders();

// The device id kept in "documents/x"; a new UUID is made and stored when the file is
// missing or damaged. Empty when no UUID could be made.
simple_string<64> obtainDeviceId();
// First 4 characters, then "…": how login identifiers appear in the log.
simple_string<64> maskIdentifier(const char* id);
// The 4-byte scrambling key of the device-id file; a setting whose default can be
// replaced at start-up by KORVESSA_DEVICE_ID_KEY (hexadecimal). Never logged.
uint32_t getDeviceIdKey();
void setDeviceIdKey(uint32_t key);

// 36-character lowercase UUID; empty on failure.
void generateUUID(char* out37);

// Language index (0 en .. 17 tr, 18 none) of a locale name such as "en-US".
int32_t languageFromLocale(const char* localeName);
// The system locale's language; 18 without a locale or with one of no language.
int32_t getLanguage();
// The first set of LC_ALL, LC_MESSAGES and LANG as "en-US" (cut at '.' or '@', so
// "C.UTF-8" is "C"); false when none is set.
bool getLocaleName(simple_string<171>& out);

// Device parameters by kind (0 model .. 8 country); always true, unknown kinds empty.
bool getDeviceParam(int kind, char* out, unsigned outSize);
// Time-zone bias as Windows counts it (UTC minus local time, minutes) in whole hours:
// "+5" for 300, "-3" for -180, "+0" for 0.
simple_string<16> formatTimeZoneOffset(int32_t biasMinutes);
// Drops a trailing place in parentheses and the blank before it.
simple_string<65> shortenTimeZoneName(const char* name);

// Only http, https and mailto are opened; anything else is refused with a logged error.
bool isOpenableURL(const char* url);
bool openURL(const char* url);
// Percent-encodes everything but the unreserved characters (and `keep`).
std::string percentEncode(const char* text, const char* keep = "");
std::string buildMailURL(const char* to, const char* subject, const char* body);
bool sendMail(const char* to, const char* subject, const char* body);

// Starts a program by an argument vector (never a shell); false when it cannot start.
using Spawner = bool (*)(const char* const* argv);
// Tests replace the spawner; null restores the real one.
void setSpawner(Spawner spawner);

int32_t getNetworkType();  // 0 offline, 4 local network, 3 unknown
uint32_t getTotalMemoryKB();
bool getCpuFrequency(int32_t* mhz);
uint64_t getFreeDiskSpace(const char* path);

}  // namespace quv_platform

namespace platform {
// Asks the device-parameter hook; false when it is missing or answers false.
bool getParam(int kind, simple_string<256>& out);
bool getLaunchParam(const char* name, simple_string<256>& out);
}  // namespace platform
