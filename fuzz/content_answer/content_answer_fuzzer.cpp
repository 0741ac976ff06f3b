// Update answers of the server, as the configuration and content modules take them. The
// documents received are then made live, so that their consumers (content setup, the
// texture cache's settings, localisation) read them as they do after a real update. Any
// property list must be applied without a fault, and no download may name a file outside
// the persistent storage.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/content.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet_protobuf.h"
#include "graphics/TextureLoaders/texture_cache.h"

namespace {

bool setUp() {
    std::filesystem::create_directories("fuzzdata/configs/logic");
    std::filesystem::create_directories("storage");
    std::filesystem::create_directories("cache");
    file::Roots roots;
    roots.data = "fuzzdata";
    file::init(roots);
    config::init();
    content::init();
    localization::init();
    localization::_setLanguageImpl(localization::lEnglish, false);
    // The texture cache reads its section of document 0 as the application wires it.
    texture_cache::setSectionProvider([] { return config::getNum() ? config::get(0).get("texture_cache").element() : nullptr; });
    EventManager::instance()->registerCallback(EVENT_CONFIGS_UPDATED, &texture_cache::onEvent);
    for (const char* name : {"pack", "sounds", "update_5.0.18"}) content::addContentInfo(name, plist::Elem());
    // The modules' lists go before the static objects holding them.
    std::atexit([] {
        EventManager::instance()->unregisterListener(EVENT_CONFIGS_UPDATED, nullptr, &texture_cache::onEvent);
        texture_cache::setSectionProvider(nullptr);
        texture_cache::deleteHistory();
        localization::shutdown();
        content::shutdown();
        config::shutdown();
        file::shutdown();
    });
    return true;
}

bool confined(const char* path) {
    const std::string normal = (std::filesystem::path("storage") / path).lexically_normal().string();
    return normal.rfind("storage/", 0) == 0 && !strchr(path, '\\');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    if (!ready || size > (1u << 20)) return 0;
    plist::Element* answer = plist::load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), nullptr);
    if (!answer) return 0;
    config::applyUpdateResponseInfo(plist::Elem(answer));
    // Received documents go live as after a real update (event 31 to their consumers).
    config::processDownloaded(config::kAllConfigs);
    content::applyUpdateResponseInfo(plist::Elem(answer));
    for (int i = 0; i < content::getNumDownloads(); ++i) {
        if (!confined(content::getDownload(i)->tempPath.c_str())) __builtin_trap();
    }
    content::cancelDownloads();
    for (const char* name : {"pack", "sounds", "update_5.0.18"}) content::_getContentInfo(name);
    delete answer;
    return 0;
}
