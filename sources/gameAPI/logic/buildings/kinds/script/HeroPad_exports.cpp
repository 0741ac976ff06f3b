// Binding file of HeroPad: the defending heroes' pad.

#include <cstdint>

#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::HeroPad;

bool setHero(HeroPad& pad, int32_t heroType) {
    pad.setHero(heroType);
    return true;
}

void describeHeroPad(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<HeroPad>(t);
    t.add("getHeroType", lua::method<HeroPad, &HeroPad::getHeroType>);
    t.add("getHeroLevel", lua::method<HeroPad, &HeroPad::getHeroLevel>);
    t.add("getHeroGrade", lua::method<HeroPad, &HeroPad::getHeroGrade>);
    t.add("getHeroesSize", lua::method<HeroPad, &HeroPad::getHeroesSize>);
    t.add("getHero", lua::method<HeroPad, &HeroPad::getHero>);
    t.add("setHero", lua::method<HeroPad, &setHero>);
    t.add("setHeroToDefence", lua::method<HeroPad, &HeroPad::setHeroToDefence>);
    t.add("removeHero", lua::method<HeroPad, &HeroPad::removeHero>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::HeroPad, "HeroPad", void, describeHeroPad)
