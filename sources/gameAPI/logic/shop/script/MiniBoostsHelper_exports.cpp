// Binding file of MiniBoostsHelper: mini boosts on the current base and the "mini_boosts" document.

#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/script/mini_boosts_bindings.h"
#include "sources/gameAPI/script/base_part.h"

namespace lua_support {
struct MiniBoostsHelper {};
}  // namespace lua_support

namespace {

using gameAPI::BaseContext;
using gameAPI::MiniBoosts;
using lua_support::MiniBoostsHelper;

// The scripts' two numbers as the model's key, handed to F after the object if F takes one.
template <auto F, class... Object>
auto keyed(Object&... object, int32_t paramType, int32_t target) {
    return F(object..., MiniBoosts::Key{paramType, target});
}

void buy(BaseContext& base, MiniBoosts::Key key) { base.getMiniBoosts().buy(base, key, true); }
void finish(BaseContext& base, MiniBoosts::Key key) { MiniBoosts::refreshCapacity(base, key.paramType); }

// Without a current base these assert "gStarBase != nullptr" and give 0.
template <auto F>
inline constexpr lua::Method keyedOnCurrent =
    lua::method<MiniBoostsHelper, lua::onFound<&lua_support::currentContext, &keyed<F, BaseContext>>>;
template <auto F>
inline constexpr lua::Method fromDocument = lua::method<MiniBoostsHelper, &keyed<F>>;

void describeMiniBoostsHelper(LuaMethodTable& t) {
    t.add("onBuy", keyedOnCurrent<&buy>);
    t.add("onFinish", keyedOnCurrent<&finish>);
    t.add("getBoostValue",
          keyedOnCurrent<lua::forward<lua::nonConst<>(&BaseContext::getMiniBoosts), &MiniBoosts::getActiveValue>>);
    t.add("getBoostPrice", fromDocument<&MiniBoosts::getPriceOfFirstLevel>);
    t.add("getBoostEndTimestamp",
          keyedOnCurrent<lua::forward<lua::nonConst<>(&BaseContext::getMiniBoosts), &MiniBoosts::getActiveEndTime>>);
    t.add("config_getBoostValue", fromDocument<&MiniBoosts::getValue>);
    t.add("config_getBoostDuration", fromDocument<&MiniBoosts::getDurationHours>);
    t.add("config_getMinHQLevel", lua::method<MiniBoostsHelper, &MiniBoosts::getMinHQLevel>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::MiniBoostsHelper, "MiniBoostsHelper", void, describeMiniBoostsHelper)
QUV_LUA_CLASS(gameAPI::MiniBoosts, "MiniBoosts", void, nullptr)

void lua_support::addMiniBoostsClasses() {
    lua::addClass<MiniBoostsHelper>();
    lua::addClass<MiniBoosts>();
}
