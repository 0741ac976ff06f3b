// Binding file of the game tools.

#include "sources/tools/script/game_tools_exports.h"

#include <cstdint>

#include "lua/luaBind.h"
#include "sources/tools/game_tools.h"

namespace {

// The diagnostics of the last createAnimFramesGroup call.
game_tools::ErrorText gFramesError;

int32_t createAnimFramesGroup(const char* pattern, int32_t first, int32_t last, bool pingPong) {
    gFramesError.clear();
    return game_tools::_loadAnimFrames(pattern, first, last, pingPong, &gFramesError);
}

const char* framesError() { return gFramesError.c_str(); }

}  // namespace

void registerToolFunctionExports() {
    lua::addFunction<"tools_parseConfigTimeStr", &game_tools::parseDuration>();
    lua::addFunction<"getCreateAnimFramesGroupError", &framesError>();
    lua::addFunction<"createAnimFramesGroup", &createAnimFramesGroup>();
}

void registerGameToolsExports() {
    lua::addFunction<"game_tools_setWantToOpenAttackSpaceMapPopup", &game_tools::setWantToOpenAttackSpaceMapPopup>();
    lua::addFunction<"game_tools_getWantToOpenAttackSpaceMapPopup", &game_tools::getWantToOpenAttackSpaceMapPopup>();
}
