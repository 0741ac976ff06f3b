// Binding file of GameRandom.

#include "sources/tools/script/game_random_exports.h"

#include "lua/luaBind.h"
#include "sources/tools/GameRandom.h"

namespace {

void describeGameRandom(LuaMethodTable& t) {
    t.add("init", lua::method<GameRandom, &GameRandom::init>);
    t.add("getRandomValue", lua::method<GameRandom, &GameRandom::getRandomValue>);
    t.add("shiftProbability", lua::method<GameRandom, &GameRandom::shiftProbability>);
}

GameRandom create() { return GameRandom(); }

}  // namespace

QUV_LUA_VALUE_CLASS(GameRandom, "GameRandom", describeGameRandom)

void registerGameRandomExports() {
    lua::addClass<GameRandom>();
    lua::addFunction<"createGameRandom", &create>();
}
