// Binding file of HeroPad: the pad on which the base's defending heroes stand, and the
// global that reads a pad level's detection radius.

#include <cstdint>

#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

QUV_LUA_DECLARE_CLASS(gameAPI::Hero);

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

namespace lua_support {

float heroPadDetectionRadius(int32_t type, int32_t level) {
    plist::Elem params = gameAPI::cfg::get(gameAPI::cfg::docBuildings)
                             .get(gameAPI::Building::getTypeName(type))
                             .getAt(level);
    CFG_CHECK_VALID(params, "params.isValid()");
    plist::Elem radius = params.get("detection_radius");
    if (!CFG_CHECK_VALID(radius, "speedAttr.isValid()")) return 50.0f;
    return radius.getFloat(50.0f);
}

}  // namespace lua_support
