// Binding file of the engine's flags, version and text case.

#include "common/script/engine_exports.h"

#include <cstdlib>

#include "core/not_in_build.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "core/version.h"
#include "lua/luaBind.h"
#include "tools/tools.h"

namespace {

// Scripts ask whether the developer tools are in this build.
bool isDebugTest() {
#ifdef KORVESSA_DEVELOPER_TOOLS
    return true;
#else
    return false;
#endif
}

bool no() { return false; }

bool isFullScreen() { return !gPlatformCallbacks.isFullScreen || gPlatformCallbacks.isFullScreen(); }

void setFullScreen(bool on) {
    if (gPlatformCallbacks.setFullScreen) gPlatformCallbacks.setFullScreen(on);
}

// Tests the crash reports: a developer build ends at once, as a crash would.
void doCrash() {
#ifdef KORVESSA_DEVELOPER_TOOLS
    QUV_LOG_CRITICAL("doCrash: ending the program on a script's request\n");
    std::abort();
#else
    QUV_LOG_NOT_IN_BUILD("Crash test (developer tools)");
#endif
}

const char* version() { return KORVESSA_VERSION; }

}  // namespace

void registerEngineFlagExports() {
    lua::addFunction<"isDebugTest", &isDebugTest>();
    lua::addFunction<"isAndroidApp", &no>();
    lua::addFunction<"isWebApp", &no>();
    lua::addFunction<"isSteamApp", &no>();
    lua::addFunction<"isFullScreen", &isFullScreen>();
    lua::addFunction<"setFullScreen", &setFullScreen>();
    lua::addFunction<"doCrash", &doCrash>();
}

void registerEngineVersionExport() { lua::addFunction<"engine_getEngineGsAppVersion", &version>(); }

void registerTextCaseExports() {
    lua::addFunction<"tools_stringToLower", &tools::toLowerCase>();
    lua::addFunction<"tools_stringToUpper", &tools::toUpperCase>();
}
