#include "app/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/modules.h"
#include "core/event.h"
#include "core/not_in_build.h"
#include "core/platform_callbacks.h"
#include "core/quv_log.h"
#include "graphics/Render.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "network/stream/network_stream.h"
#include "platform/quv_platform.h"
#include "platform/quv_window.h"
#include "sources/analytics/game_analytics.h"
#include "sources/root/root.h"
#include "sources/tools/game_tools.h"

namespace startup {
namespace {

void copy(char* dst, size_t size, const char* src) { snprintf(dst, size, "%s", src); }

#ifdef KORVESSA_DEVELOPER_TOOLS
// Test switch, repeatable: "--screenshot PATH FRAME" writes the back buffer of that frame.
void applyDeveloperSwitches(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--screenshot") == 0 && i + 2 < argc) {
            quv_window::addScreenshot(argv[i + 1], atoi(argv[i + 2]));
            i += 2;
        }
    }
}
#endif

// "--exit-after-first-frame": the process ends as soon as its first frame is presented,
// without the shutdown (the start-up benchmark starts the program so).
bool exitsAfterFirstFrame(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--exit-after-first-frame") == 0) return true;
    return false;
}

// A tool function's failure happens inside a script call: the report reads the script's
// place from the stack in the text.
void reportToolError(const char* category, const char* text) { game_analytics::trackException(category, text, true); }

}  // namespace

void installGameHooks() {
    game_tools::Hooks tools = game_tools::getHooks();
    tools.reportError = &reportToolError;
    game_tools::setHooks(tools);
}

void prepareToStart() {
    registerModules();  // already done before main in the program; drivers without it need it
    QUV_LOG_INFO("Device specific texture extension is '.dds'\n");
    TextureLoader::setDeviceTextureExtension(".dds");
    quv_platform::installHooks();
    installGameHooks();
    quv_platform::createWritableFolders();

    app::InitInfo info;
    copy(info.basePath, sizeof(info.basePath), "../data");
    copy(info.documentsPath, sizeof(info.documentsPath), "documents");
    copy(info.publicDocumentsPath, sizeof(info.publicDocumentsPath), "public_documents");
    copy(info.storagePath, sizeof(info.storagePath), "storage");
    copy(info.cachePath, sizeof(info.cachePath), "cache");
    const simple_string<64> deviceId = quv_platform::obtainDeviceId();
    copy(info.deviceId, sizeof(info.deviceId), deviceId.c_str());
    info.renderApi = 0;
    info.resolutionScale = 1.0f;
    info.inputScale = 1.0f;
    // The first frame (the splash over the first page) waits neither for the main
    // target's storage nor for programs it does not draw with.
    Render::setQuickStart(true);
    // Nor does it need the network: the downloads asked for during the start (the control
    // parameters) begin once it is drawn, and libcurl is opened then.
    network_stream::holdUntilFrameDrawn(true);
    app::init(info);
    if (!Render::get()) network_stream::holdUntilFrameDrawn(false);  // no frame will say so

    if (Render* render = Render::get()) render->resize(quv_window::kClientWidth, quv_window::kClientHeight);
    QUV_LOG_NOT_IN_BUILD("Purchase center");

    if (!quv_window::isMinimised()) {
        app::setActive(true);
        quv_sendEvent(EVENT_APP_ACTIVATED);
    }
    root::init();
    quv_window::markFrameTime();
}

int runProgram(int argc, char** argv) {
    (void)argc;
    (void)argv;
#ifdef KORVESSA_DEVELOPER_TOOLS
    applyDeveloperSwitches(argc, argv);
#endif
    if (!quv_window::create()) return 0;
    prepareToStart();
    if (exitsAfterFirstFrame(argc, argv)) {
        quv_window::runOneFrame();
        fflush(stdout);
        _exit(0);
    }
    const int code = quv_window::run();
    root::shutdown();
    app::shutdown();
    quv_window::destroy();
    return code;
}

}  // namespace startup
