// Binding file of GameLuaObject (its logic factories in logic_exports.cpp) and
// GamePosition, and the global "createGameObject"; the model's calls into scripts are
// script_args.cpp's.

#include "sources/gameplay/script/gameplay_exports.h"


#include "core/Vary.h"
#include "core/event.h"
#include "lua/luaBind.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/script/battle_exports.h"
#include "sources/gameplay/script/class_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "sources/gameplay/script/replay_exports.h"
#include "sources/gameplay/script/script_args.h"
#include "sources/gameplay/view/tower_sprites.h"

namespace {

// ---- GameLuaObject ----

// Event ids are 8 bits: a larger number names the event of its low byte. The newest
// listener of an event hears it first.
void regEvent(GameLuaObject& o, int id) {
    EventManager::instance()->registerListener(static_cast<uint8_t>(id), &o, false);
}

void unregEvent(GameLuaObject& o, int id) {
    EventManager::instance()->unregisterListener(static_cast<uint8_t>(id), &o);
}

int getLuaObj(lua_State* L) {
    GameLuaObject* o = lua::checkSelf<GameLuaObject>(L);
    if (!o || o->getScriptRef() < 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, o->getScriptRef());
    return 1;
}

void removeSelf(GameLuaObject& o) {
    if (VaryManager* vm = o.getVaryManager()) vm->removeVary(&o);
    delete &o;
}

// Nil on the class table.
int getGamePosition(lua_State* L) {
    GameLuaObject* o = lua::checkSelf<GameLuaObject>(L);
    lua::pushObject(L, o ? &o->getGamePosition() : nullptr);
    return 1;
}

// Forwarded unchanged to the script object's own methods of the same names.
void forwardSetSize(GameLuaObject& o, int size) {
    gameplay::callLuaObjProc(o.getScriptRef(), "setSize", gameAPI::ScriptArg::num(size));
}
void forwardSetPosFromCenter(GameLuaObject& o, glm::vec2 centre) {
    gameplay::callLuaObjProc(o.getScriptRef(), "setPosFromCenter", gameAPI::ScriptArg::vec2(centre));
}
void forwardSetPosition(GameLuaObject& o, glm::vec2 corner) {
    gameplay::callLuaObjProc(o.getScriptRef(), "setPosition", gameAPI::ScriptArg::vec2(corner));
}

glm::vec2 objectCorner(GameLuaObject& o) { return o.getCornerCell(); }
glm::vec2 objectCentre(GameLuaObject& o) { return {o.getGamePosition().x, o.getGamePosition().y}; }
int objectSize(GameLuaObject& o) { return o.getGamePosition().size; }
int objectZ(GameLuaObject& o) { return map::layerOf(o.getGamePosition()); }

void describeGameLuaObject(LuaMethodTable& t) {
    using O = GameLuaObject;
    t.add("regEvent", lua::method<O, &regEvent>);
    t.add("unregEvent", lua::method<O, &unregEvent>);
    t.add("getLuaObj", &getLuaObj);
    t.add("removeSelf", lua::method<O, &removeSelf>);
    t.add("getGamePosition", &getGamePosition);
    t.add("setSize", lua::method<O, &forwardSetSize>);
    t.add("setPosFromCenter", lua::method<O, &forwardSetPosFromCenter>);
    t.add("setPosition", lua::method<O, &forwardSetPosition>);
    t.add("getPosition", lua::method<O, &objectCorner>);
    t.add("getCenterPosition", lua::method<O, &objectCentre>);
    t.add("getSize", lua::method<O, &objectSize>);
    t.add("getZ", lua::method<O, &objectZ>);
    logic_exports::describeFactories(t);
}

// ---- GamePosition ----

glm::vec2 cornerOf(const GamePosition& p) {
    const float h = float(p.size - 1) * 0.5f;
    return {p.x - h, p.y - h};
}

void setSize(GamePosition& p, int size) { p.size = size; }
void setPosFromCenter(GamePosition& p, glm::vec2 c) {
    p.x = c.x;
    p.y = c.y;
}
void setPosition(GamePosition& p, glm::vec2 corner) {
    const float h = float(p.size - 1) * 0.5f;
    p.x = corner.x + h;
    p.y = corner.y + h;
}
glm::vec2 getPosition(GamePosition& p) { return cornerOf(p); }
glm::vec2 getPositionInPoints(GamePosition& p) { return map::cellToPos(cornerOf(p)); }
glm::vec2 getCenterPosition(GamePosition& p) { return {p.x, p.y}; }
glm::vec2 getCenterPositionInPoints(GamePosition& p) { return map::cellToPos(glm::vec2(p.x, p.y)); }
int getSize(GamePosition& p) { return p.size; }
int getZ(GamePosition& p) { return map::layerOf(p); }
float getRadius(GamePosition& p) { return float(p.size) * 0.5f; }

void describeGamePosition(LuaMethodTable& t) {
    using P = GamePosition;
    t.add("setSize", lua::method<P, &setSize>);
    t.add("setPosFromCenter", lua::method<P, &setPosFromCenter>);
    t.add("setPosition", lua::method<P, &setPosition>);
    t.add("getPosition", lua::method<P, &getPosition>);
    t.add("getPositionInPoints", lua::method<P, &getPositionInPoints>);
    t.add("getCenterPosition", lua::method<P, &getCenterPosition>);
    t.add("getCenterPositionInPoints", lua::method<P, &getCenterPositionInPoints>);
    t.add("getSize", lua::method<P, &getSize>);
    t.add("getZ", lua::method<P, &getZ>);
    t.add("getRadius", lua::method<P, &getRadius>);
}

GameLuaObject* createGameObject(const char* className) { return GameLuaObject::create(className); }

}  // namespace


QUV_LUA_CLASS(GameLuaObject, "GameLuaObject", void, describeGameLuaObject)
QUV_LUA_CLASS(GamePosition, "GamePosition", void, describeGamePosition)

void registerGameplayExports() {
    lua::addClass<GameLuaObject>();
    lua::addClass<GamePosition>();
    logic_exports::addClasses();
    registerUnitExports();
    registerBuildingExports();
    registerTowerExports();
    registerTechExports();
    registerPathExports();
    lua::addFunction<"createGameObject", &createGameObject>();
    gameplay_script::installScriptCalls();
    tower_sprites::installSpriteView();
    registerBattleExports();
    registerReplayExports();
}
