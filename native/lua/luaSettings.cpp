#include "lua/luaSettings.h"

#include <cstdlib>

#include "core/quv_log.h"

namespace {

bool gLoaded = false;
uint8_t gQuvaKey = lua_settings::kDefaultQuvaKey;

void load() {
    gLoaded = true;
    const char* v = getenv("KORVESSA_QUVA_KEY");
    if (!v || !*v) return;
    char* end = nullptr;
    unsigned long k = strtoul(v, &end, 0);
    if (*end || k > 255) {
        QUV_LOG_ERROR("KORVESSA_QUVA_KEY is not a byte value; the default key stays\n");
        return;
    }
    gQuvaKey = static_cast<uint8_t>(k);
}

}  // namespace

namespace lua_settings {

uint8_t quvaKey() {
    if (!gLoaded) load();
    return gQuvaKey;
}

void setQuvaKey(uint8_t key) {
    gLoaded = true;
    gQuvaKey = key;
}

}  // namespace lua_settings
