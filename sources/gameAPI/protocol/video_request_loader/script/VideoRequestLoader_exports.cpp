// Binding file of the video packs' global functions.

#include "graphics/Material.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"

QUV_LUA_DECLARE_CLASS(Material);

void registerVideoRequestLoaderExports() {
    namespace loader = gameAPI::video_request_loader;
    lua::addFunction<"video_request_loader_openAndPlayVideoPack", &loader::openAndPlayVideoPack>();
    lua::addFunction<"video_request_loader_stopAndCloseVideoPack", &loader::stopAndCloseVideoPack>();
}
