// Binding file of the game root's globals.

#include "sources/root/script/root_exports.h"

#include <cstring>
#include <strings.h>

#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "lua/luaBind.h"
#include "media/sound/SoundManager.h"
#include "sources/root/support_mail.h"

namespace {

bool gSessionAsked = false;

// Scripts open only web and mail addresses (schemes in any case, as the platform takes
// them), never an address with control characters.
bool isOpenableUrl(const char* url) {
    for (const char* p = url; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) return false;
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (strncasecmp(url, scheme, strlen(scheme)) == 0) return url[strlen(scheme)] != 0;
    return false;
}

void openURL(const char* url) {
    if (!url || !isOpenableUrl(url)) {
        QUV_LOG_ERROR("Refused to open '%s': only http, https and mailto addresses are opened\n", url ? url : "");
        return;
    }
    if (gPlatformCallbacks.openURL) gPlatformCallbacks.openURL(url);
}

void exitApplication() {
    if (gPlatformCallbacks.exitApplication) gPlatformCallbacks.exitApplication();
}

bool no() { return false; }

bool isNewGameSession() {
    const bool first = !gSessionAsked;
    gSessionAsked = true;
    return first;
}

bool isSoundSystemValid() { return SoundManager::instance() && SoundManager::instance()->isValid(); }

void resetTextureCache() {
    if (file::isDirectory(file::stPersistentStorage, "texcache"))
        file::removeDirTree(file::stPersistentStorage, "texcache");
    texture_cache::loadHistory();
}

void logFirebaseEvent(const char*, const char*, const char*, const char*) {}

bool need2xUI() { return TextureLoader::isNeed2x(); }
bool canUse05x() { return TextureLoader::canUse05x(); }

}  // namespace

void registerRootExports() {
    lua::addFunction<"sendSupportEmail", &root::sendSupportEmail>();
    lua::addFunction<"sendCorporationReportEmail", &root::sendCorporationReportEmail>();
    lua::addFunction<"root_openURL", &openURL>();
    lua::addFunction<"root_exit", &exitApplication>();
    lua::addFunction<"root_isFirstGameLaunch", &no>();
    lua::addFunction<"root_isNewGameSession", &isNewGameSession>();
    lua::addFunction<"root_isSoundSystemValid", &isSoundSystemValid>();
    lua::addFunction<"root_isUseTopBarForWebVersion", &no>();
    lua::addFunction<"root_resetTextureCache", &resetTextureCache>();
    lua::addFunction<"root_logFirebaseEvent", &logFirebaseEvent>();
}

void registerTextureModeExports() {
    lua::addFunction<"TextureMode_need2xUI", &need2xUI>();
    lua::addFunction<"TextureMode_canUse05x", &canUse05x>();
}
