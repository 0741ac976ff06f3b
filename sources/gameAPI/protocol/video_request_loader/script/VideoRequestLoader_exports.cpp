// Binding file of the video packs' global functions.

#include "sources/gameAPI/protocol/video_request_loader/script/VideoRequestLoader_exports.h"

#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

namespace loader = gameAPI::video_request_loader;

// The material belongs to the video: scripts get it by pointer, nil when there is none.
Material* openAndPlayVideoPack(const char* name, const char* videoFile, const char* soundFile) {
    return loader::openAndPlayVideoPack(name, videoFile, soundFile);
}

bool stopAndCloseVideoPack(const char* name, bool remove) { return loader::stopAndCloseVideoPack(name, remove); }

}  // namespace

void registerVideoRequestLoaderExports() {
    lua::addFunction<"video_request_loader_openAndPlayVideoPack", &openAndPlayVideoPack>();
    lua::addFunction<"video_request_loader_stopAndCloseVideoPack", &stopAndCloseVideoPack>();
}
