// The developer settings "dc" as they are read at start, in either form: whatever the
// bytes, the server type is one of the six values, a chosen server is an https one and
// the recent accounts hold ids of at most 63 characters.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/quiet.h"
#include "sources/developer/dev_center.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    dev_center::init();
    dev_center::applySettingsData(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    const dev_center::Settings& s = dev_center::getSettings();
    if (s.serverType < 0 || s.serverType > dev_center::stNotSet) __builtin_trap();
    if (!s.customServerURL.empty() && strncasecmp(s.customServerURL.c_str(), "https://", 8) != 0) __builtin_trap();
    for (const dev_center::RecentAccount& a : s.lastAccounts)
        if (strlen(a.id.c_str()) > 63) __builtin_trap();
    if (s.loading || s.restartNeeded) __builtin_trap();
    dev_center::shutdown();
    return 0;
}
