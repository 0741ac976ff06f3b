// Binding file of Entity.

#include "graphics/script/entity_exports.h"

#include "graphics/3d/Entity.h"
#include "lua/luaBind.h"

namespace {

void play(Entity& e, int animation, int channel, float blendTime) { e.playAnim(animation, channel, blendTime); }
void stop(Entity& e, int animation, int channel) { e.stopAnim(animation, channel); }
Entity* byName(Entity& e, const char* name) { return e.getEntityByName(name); }

void describeEntity(LuaMethodTable& t) {
    t.add("play", lua::method<Entity, play>);
    t.add("stop", lua::method<Entity, stop>);
    t.add("setAnimLoop", lua::method<Entity, &Entity::setAnimLoop>);
    t.add("setAnimSpeedCoef", lua::method<Entity, &Entity::setAnimSpeedCoef>);
    t.add("setColor", lua::method<Entity, &Entity::setColor>);
    t.add("setHidden", lua::method<Entity, &Entity::setHidden>);
    t.add("isHidden", lua::method<Entity, &Entity::isHidden>);
    t.add("setParent", lua::method<Entity, &Entity::setParent>);
    t.add("GetEntityByName", lua::method<Entity, byName>);
}

}  // namespace

QUV_LUA_CLASS(Entity, "Entity", void, describeEntity)

void registerEntityExports() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::addClass<Entity>();
}
