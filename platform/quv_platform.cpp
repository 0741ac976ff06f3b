#include "platform/quv_platform.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "tools/tools.h"

extern char** environ;

namespace quv_platform {
namespace {

constexpr uint32_t kDefaultDeviceIdKey = 0x5A3C96E1u;
constexpr const char* kDeviceIdFile = "documents/x";

uint32_t readKeySetting() {
    const char* env = getenv("KORVESSA_DEVICE_ID_KEY");
    if (env && *env) {
        char* end = nullptr;
        unsigned long v = strtoul(env, &end, 16);
        if (end && *end == 0) return static_cast<uint32_t>(v);
        QUV_LOG_ERROR("KORVESSA_DEVICE_ID_KEY is not hexadecimal; the default is used\n");
    }
    return kDefaultDeviceIdKey;
}

uint32_t gDeviceIdKey = readKeySetting();

void xorWithKey(char* data, uint32_t size, uint32_t key) {
    const uint8_t k[4] = {uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    for (uint32_t i = 0; i < size; ++i) data[i] = char(uint8_t(data[i]) ^ k[i % 4]);
}

bool realSpawn(const char* const* argv) {
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        QUV_LOG_ERROR("Fail to start '%s': %s\n", argv[0], strerror(rc));
        return false;
    }
    // Reap the child off the main thread so it never lingers as a zombie.
    try {
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    } catch (const std::exception& e) {
        QUV_LOG_WARNING("Cannot wait for '%s': %s\n", argv[0], e.what());
    }
    return true;
}

Spawner gSpawner = &realSpawn;

bool readFirstLine(const char* path, char* out, size_t outSize) {
    FILE* f = fopen(path, "r");
    if (!f) return false;
    bool ok = fgets(out, int(outSize), f) != nullptr;
    fclose(f);
    if (!ok) return false;
    out[strcspn(out, "\r\n")] = 0;
    return true;
}

bool timeZoneName(simple_string<65>& out) {
    const char* tz = getenv("TZ");
    if (tz && *tz) {
        if (*tz == ':') ++tz;
        const char* z = strstr(tz, "zoneinfo/");
        out = shortenTimeZoneName(z ? z + 9 : tz);
        return true;
    }
    char buf[256];
    if (readFirstLine("/etc/timezone", buf, sizeof(buf)) && *buf) {
        out = shortenTimeZoneName(buf);
        return true;
    }
    ssize_t n = readlink("/etc/localtime", buf, sizeof(buf) - 1);
    if (n > 0) {
        buf[n] = 0;
        const char* z = strstr(buf, "zoneinfo/");
        out = shortenTimeZoneName(z ? z + 9 : buf);
        return true;
    }
    tzset();
    out = shortenTimeZoneName(tzname[0]);
    return true;
}

// Standard-time bias as Windows reports it: UTC minus local time, in minutes.
int32_t timeZoneBiasMinutes() {
    tzset();
    return int32_t(timezone / 60);
}

void copyOut(const char* text, char* out, unsigned outSize) {
    if (!out || outSize == 0) return;
    snprintf(out, outSize, "%s", text);
}

}  // namespace

uint32_t getDeviceIdKey() { return gDeviceIdKey; }
void setDeviceIdKey(uint32_t key) { gDeviceIdKey = key; }

void createWritableFolders() {
    for (const char* folder : kWritableFolders) {
        if (!file::isDirectory(file::stNone, folder)) file::createDirectory(file::stNone, folder);
    }
}

simple_string<64> maskIdentifier(const char* id) {
    simple_string<64> out;
    if (!id || !*id) return out;
    out.append(id, unsigned(strnlen(id, 4)));
    out.append("\xE2\x80\xA6");
    return out;
}

void generateUUID(char* out37) {
    if (!out37) return;
    out37[0] = 0;
    uuid_t id;
    uuid_generate(id);
    uuid_unparse_lower(id, out37);
    if (strlen(out37) != 36) {
        QUV_LOG_ERROR("Fail to generate UUID!!! Error is '%d'.\n", -1);
        out37[0] = 0;
    }
}

simple_string<64> obtainDeviceId() {
    simple_string<64> result;
    if (file::exists(file::stNone, kDeviceIdFile)) {
        uint32_t size = 0;
        char* data = file::readData(file::stNone, kDeviceIdFile, &size);
        if (!data) {
            QUV_LOG_ERROR("Fail to read device ID from file...\n");
        } else {
            bool ok = false;
            if (size > 33) {
                xorWithKey(data, size, gDeviceIdKey);
                simple_string<33> digest;
                tools::md5Hex(data + 33, int(size - 33), digest);
                if (memcmp(data, digest.c_str(), digest.length()) != 0) {
                    quv_log(elError, __FILE__, "encryption::xorDecryptMD5", __LINE__,
                            "Fail to decrypt buffer! Data is not valid!\n");
                } else {
                    // The id goes into requests: one with control characters is no id.
                    const uint32_t length = size - 33 > 63 ? 63 : size - 33;
                    ok = std::none_of(data + 33, data + 33 + length,
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
                    if (ok) result.append(data + 33, length);
                }
            }
            if (!ok) QUV_LOG_ERROR("Fail to read device ID from file... Wrong data!\n");
            free(data);
        }
    }
    if (result.empty()) {
        QUV_LOG_INFO("No device ID found, generate new...\n");
        char uuid[37];
        if (gPlatformCallbacks.generateUUID)
            gPlatformCallbacks.generateUUID(uuid);
        else
            generateUUID(uuid);
        if (!*uuid) {
            QUV_LOG_ERROR("Fail to generate device ID!!!\n");
        } else {
            result = uuid;
            simple_string<33> digest;
            tools::md5Hex(uuid, int(strlen(uuid)), digest);
            std::string content(digest.c_str(), 32);
            content.push_back('\0');
            content.append(uuid);
            xorWithKey(content.data(), uint32_t(content.size()), gDeviceIdKey);
            if (!file::writeData(file::stNone, kDeviceIdFile, content.data(), uint32_t(content.size()), true, false))
                QUV_LOG_ERROR("Fail to save device ID!!!\n");
        }
    }
    QUV_LOG_INFO("DeviceID is '%s'\n", maskIdentifier(result.c_str()).c_str());
    return result;
}

int32_t languageFromLocale(const char* name) {
    static const char* const kPrefixes[] = {"en", "ru", "de", "fr", "it", "es", "pt", "ja", "ko", "zh",
                                            "ms", "id", "cs", "ar", "fa", "pl", "th", "nl", "tr"};
    static const int32_t kIndex[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 14, 15, 16, 17};
    if (name && strlen(name) > 1) {
        for (size_t i = 0; i < ARR_SZ(kPrefixes); ++i)
            if (strncmp(name, kPrefixes[i], 2) == 0) return kIndex[i];
    }
    QUV_LOG_INFO("Unknown language: %s\n", name ? name : "");
    return 18;
}

bool getLocaleName(simple_string<171>& out) {
    out.clear();
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* value = nullptr;
    for (const char* v : vars) {
        const char* s = getenv(v);
        if (s && *s) {
            value = s;
            break;
        }
    }
    if (!value) return false;
    // "C.UTF-8" gives "C" and ".UTF-8" nothing: names that were read, of no language.
    for (const char* p = value; *p && *p != '.' && *p != '@' && out.length() < 170; ++p)
        out.append(*p == '_' ? '-' : *p);
    return true;
}

int32_t getLanguage() {
    simple_string<171> name;
    if (!getLocaleName(name)) {
        QUV_LOG_ERROR("Fail to get system default language locale name!\n");
        return 18;
    }
    return languageFromLocale(name.c_str());
}

simple_string<16> formatTimeZoneOffset(int32_t biasMinutes) {
    simple_string<16> out;
    int32_t hours = biasMinutes / 60;
    out.format(hours >= 0 ? "+%d" : "%d", hours);
    return out;
}

simple_string<65> shortenTimeZoneName(const char* name) {
    simple_string<64> out;
    if (!name) return out;
    out.append(name, unsigned(strnlen(name, 64)));
    if (out.endsWith(")")) {
        int open = out.find(" (");
        if (open >= 0) out.erase(unsigned(open), out.length() - 1);
    }
    return out;
}

bool getDeviceParam(int kind, char* out, unsigned outSize) {
    switch (kind) {
        case 0: copyOut("PC", out, outSize); break;
        case 1: copyOut("Linux", out, outSize); break;
        case 2: {
            char buf[128] = "unknown";
            readFirstLine("/proc/sys/kernel/osrelease", buf, sizeof(buf));
            copyOut(buf, out, outSize);
            break;
        }
        case 3: {
            simple_string<65> tz;
            timeZoneName(tz);
            copyOut(tz.c_str(), out, outSize);
            break;
        }
        case 4: copyOut(formatTimeZoneOffset(timeZoneBiasMinutes()).c_str(), out, outSize); break;
        case 5:
        case 8: {
            simple_string<171> name;
            if (!getLocaleName(name)) {
                copyOut("", out, outSize);
                break;
            }
            if (kind == 8) {
                int dash = name.find("-");
                copyOut(dash >= 0 ? name.c_str() + dash + 1 : name.c_str(), out, outSize);
            } else {
                copyOut(name.c_str(), out, outSize);
            }
            break;
        }
        case 6: copyOut("no_bundle", out, outSize); break;
        case 7: {
            char buf[128] = "unknown";
            readFirstLine("/sys/class/dmi/id/sys_vendor", buf, sizeof(buf));
            copyOut(*buf ? buf : "unknown", out, outSize);
            break;
        }
        default: copyOut("", out, outSize); break;
    }
    return true;
}

bool isOpenableURL(const char* url) {
    if (!url || !*url) return false;
    for (const char* p = url; *p; ++p)
        if (uint8_t(*p) < 0x20 || *p == 0x7f) return false;
    const char* colon = strchr(url, ':');
    if (!colon) return false;
    std::string scheme(url, colon);
    for (char& c : scheme) c = char(tolower(uint8_t(c)));
    if (scheme == "mailto") return colon[1] != 0;
    if (scheme == "http" || scheme == "https") return strncmp(colon, "://", 3) == 0 && colon[3] != 0;
    return false;
}

bool openURL(const char* url) {
    if (!url || !*url) return false;
    if (!isOpenableURL(url)) {
        QUV_LOG_ERROR("Refused to open '%s': only http, https and mailto addresses are opened\n", url);
        return false;
    }
    const char* argv[] = {"xdg-open", url, nullptr};
    return gSpawner(argv);
}

void setSpawner(Spawner spawner) { gSpawner = spawner ? spawner : &realSpawn; }

std::string percentEncode(const char* text, const char* keep) {
    std::string out;
    if (!text) return out;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        if (isalnum(*p) || *p == '-' || *p == '_' || *p == '.' || *p == '~' || (keep && strchr(keep, *p))) {
            out.push_back(char(*p));
        } else {
            char buf[4];
            snprintf(buf, sizeof(buf), "%%%02X", *p);
            out.append(buf);
        }
    }
    return out;
}

std::string buildMailURL(const char* to, const char* subject, const char* body) {
    return "mailto:" + percentEncode(to, "@+") + "?Subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

bool sendMail(const char* to, const char* subject, const char* body) {
    std::string url = buildMailURL(to, subject, body);
    if (!openURL(url.c_str())) {
        QUV_LOG_ERROR("Fail to send email, error code is '%d'\n", 0);
        return false;
    }
    return true;
}

int32_t getNetworkType() {
    DIR* dir = opendir("/sys/class/net");
    if (!dir) return 3;
    int32_t result = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' || strcmp(e->d_name, "lo") == 0) continue;
        char path[512], state[32] = "";
        snprintf(path, sizeof(path), "/sys/class/net/%s/operstate", e->d_name);
        if (readFirstLine(path, state, sizeof(state)) && strcmp(state, "up") == 0) {
            result = 4;
            break;
        }
    }
    closedir(dir);
    return result;
}

uint32_t getTotalMemoryKB() {
    FILE* f = fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    unsigned long long kb = 0;
    while (fgets(line, sizeof(line), f))
        if (sscanf(line, "MemTotal: %llu kB", &kb) == 1) break;
    fclose(f);
    return uint32_t(kb > 0xFFFFFFFFull ? 0xFFFFFFFFull : kb);
}

bool getCpuFrequency(int32_t* mhz) {
    if (!mhz) return false;
    char buf[64];
    if (readFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", buf, sizeof(buf))) {
        long khz = atol(buf);
        if (khz > 0) {
            *mhz = int32_t(khz / 1000);
            return true;
        }
    }
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return false;
    char line[256];
    double value = 0;
    bool found = false;
    while (!found && fgets(line, sizeof(line), f)) found = sscanf(line, "cpu MHz : %lf", &value) == 1;
    fclose(f);
    if (!found) return false;
    *mhz = int32_t(value);
    return true;
}

uint64_t getFreeDiskSpace(const char* path) {
    struct statvfs st;
    if (!path || statvfs(path, &st) != 0) return 0;
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

namespace {
void hookOpenURL(const char* url) { openURL(url); }
void hookOnInitialLoadingComplete() {}
}  // namespace

void installHooks() {
    PlatformCallbacks& h = gPlatformCallbacks;
    h.onInitialLoadingComplete = &hookOnInitialLoadingComplete;
    h.openURL = &hookOpenURL;
    h.sendMail = &sendMail;
    h.getNetworkType = &getNetworkType;
    h.getParam = &getDeviceParam;
    h.getLanguage = &getLanguage;
    h.getTotalMemoryKB = &getTotalMemoryKB;
    h.getCpuFrequency = &getCpuFrequency;
    h.getFreeDiskSpace = &getFreeDiskSpace;
    h.generateUUID = &generateUUID;
}

}  // namespace quv_platform

namespace platform {

bool getParam(int kind, simple_string<256>& out) {
    out.clear();
    if (!gPlatformCallbacks.getParam) return false;
    char buf[256] = {};
    if (!gPlatformCallbacks.getParam(kind, buf, sizeof(buf))) return false;
    out.append(buf, unsigned(strnlen(buf, 255)));
    return true;
}

bool getLaunchParam(const char* name, simple_string<256>& out) {
    out.clear();
    if (!gPlatformCallbacks.getLaunchParam) return false;
    char buf[256] = {};
    if (!gPlatformCallbacks.getLaunchParam(name, buf, sizeof(buf))) return false;
    out.append(buf, unsigned(strnlen(buf, 255)));
    return true;
}

}  // namespace platform
