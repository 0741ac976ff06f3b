// Binding file of ModulesInventoryHelper: the current base's and its attacker's module inventories.

#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

constexpr auto getBaseInventory = &lua_support::basePart<&gameAPI::BaseContext::getInventory>;

// Nil outside an attack or a replay.
constexpr auto getAttackerInventory =
    lua::onFound<&lua_support::currentBase, lua_support::inSession<&gameAPI::AttackInfo::getAttackerInventory>>;

void describeModulesInventoryHelper(LuaMethodTable& t) {
    using H = lua_support::ModulesInventoryHelper;
    t.add("getBaseInventory", lua::method<H, getBaseInventory>);
    t.add("getAttackerInventory", lua::method<H, getAttackerInventory>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::ModulesInventoryHelper, "ModulesInventoryHelper", void, describeModulesInventoryHelper)
