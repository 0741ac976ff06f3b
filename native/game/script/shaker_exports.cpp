// Binding file of the screen shaker.

#include "game/script/shaker_exports.h"

#include "game/shaker.h"
#include "lua/luaBind.h"

void registerShakerExports() {
    lua::addFunction<"shaker_init", &shaker::init>();
    lua::addFunction<"shaker_start", &shaker::start>();
    lua::addFunction<"shaker_stop", &shaker::stop>();
}
