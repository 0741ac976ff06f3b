// Binding file of Entity.

#include "graphics/script/entity_exports.h"

#include "graphics/3d/Entity.h"
#include "lua/luaBind.h"

namespace {

void describeEntity(LuaMethodTable& t) {
    using E = Entity;
    t.add("GetEntityByName", lua::method<E, &E::getEntityByName>);
    t.add("isHidden", lua::method<E, &E::isHidden>);
    t.add("setHidden", lua::method<E, &E::setHidden>);
    t.add("setParent", lua::method<E, &E::setParent>);
    t.add("play", lua::method<E, &E::playAnim>);
    t.add("stop", lua::method<E, &E::stopAnim>);
    t.add("setAnimLoop", lua::method<E, &E::setAnimLoop>);
    t.add("setAnimSpeedCoef", lua::method<E, &E::setAnimSpeedCoef>);
    t.add("setColor", lua::method<E, &E::setColor>);
}

}  // namespace

QUV_LUA_CLASS(Entity, "Entity", void, describeEntity)

void registerEntityExports() { lua::addClass<Entity>(); }
