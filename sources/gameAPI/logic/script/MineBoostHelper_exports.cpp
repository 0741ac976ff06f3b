// Binding file of MineBoostHelper: the crystal price of a mine boost.

#include <cstdint>

#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

int32_t getInfo_crystalCost(int32_t type, int32_t level) {
    return gameAPI::BaseMine::getMineBoostInfo(type, level).get("crystal_cost").getInt(0);
}

void describeMineBoostHelper(LuaMethodTable& t) {
    t.add("getInfo_crystalCost", lua::method<lua_support::MineBoostHelper, &getInfo_crystalCost>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::MineBoostHelper, "MineBoostHelper", void, describeMineBoostHelper)
