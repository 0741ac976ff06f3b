// Binding file of Garbage: debris and phantom objects on a base, by checked handle.

#include <glm/vec2.hpp>

#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeGarbage(LuaMethodTable& t) {
    using G = gameAPI::Garbage;
    t.add("getUID", lua::method<G, &G::getUID>);
    t.add("getPosition", lua::method<G, &G::getPosition>);
    t.add("canRemove", lua::method<G, &G::canRemove>);
    t.add("removeInstantly", lua::method<G, lua::as<void(), &G::removeInstantly>>);
    t.add("startRemove", lua::method<G, &G::startRemove>);
    t.add("cancelRemove", lua::method<G, &G::cancelRemove>);
    t.add("getRemoveTime", lua::method<G, &G::getRunningRemoveTime>);
    t.add("getRemoveRemainedTime", lua::method<G, &G::getRemoveRemainedTime>);
    t.add("hasDrone", lua::method<G, &G::hasDrone>);
    t.add("droneUID", lua::method<G, &G::droneUID>);
    t.add("isRemoving", lua::method<G, &G::isRemoving>);
    t.add("getResourceType", lua::method<G, &G::getResourceType>);
    t.add("getResourceCount", lua::method<G, &G::getResourceCount>);
    t.add("getGarbageType", lua::method<G, &G::getGarbageType>);
    t.add("getTypeName", lua::method<G, &G::getTypeNameChecked>);
    t.add("getTypeByName", lua::method<G, &G::getTypeByName>);
    t.add("hasFallen", lua::method<G, &G::hasFallen>);
    t.add("setFallen", lua::method<G, &G::setFallen>);
    t.add("getSprite", lua::method<G, &G::getSprite>);
    t.add("getDecal", lua::method<G, &G::getDecal>);
    t.add("getNumCrystals", lua::method<G, &G::getNumCrystals>);
    t.add("asGarbage", lua::selfAs<G>);
    t.add("dev_setPosition", lua::method<G, &G::dev_setPosition>);
    t.add("getPhantomDronePadDroneUID", lua::method<G, &G::getPhantomDronePadDroneUID>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Garbage, "Garbage", void, describeGarbage)
