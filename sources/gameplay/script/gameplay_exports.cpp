// Binding file of GameLuaObject (its logic factories in logic_exports.cpp) and
// GamePosition, the global "createGameObject", and the script side of the model's calls
// into the map objects' script objects.

#include "sources/gameplay/script/gameplay_exports.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

#include "core/Vary.h"
#include "core/event.h"
#include "core/plist/script/elem_exports.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/script/battle_exports.h"
#include "sources/gameplay/script/class_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "sources/gameplay/script/replay_exports.h"
#include "sources/gameplay/script/script_args.h"
#include "sources/gameplay/view/border_view.h"
#include "sources/gameplay/view/sprite_view.h"

namespace {

// ---- the model's calls into scripts ----

float callNumber(int32_t scriptRef, const char* method) {
    return luaQuv::call<float>(luaQuv::Callee::method(static_cast<LuaObjectRef>(scriptRef), method),
                               {elError, "callLuaObjFunc", "callLuaObjFunc error: ", false});
}

bool callMethod(int32_t scriptRef, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
                gameAPI::ScriptResult* result) {
    // The log lines of functions, of procedures with arguments and of those without.
    const luaQuv::CallLog log = result ? luaQuv::CallLog{elError, "callLuaObjFunc", "callLuaObjFunc error: ", false}
                                : numArgs > 0
                                    ? luaQuv::CallLog{elError, "callLuaObjProc", "", false}
                                    : luaQuv::CallLog{elError, "callLuaObjProc", "callLuaObjProc error: ", true};
    return gameplay_script::call(luaQuv::Callee::method(static_cast<LuaObjectRef>(scriptRef), method),
                                 {args, static_cast<size_t>(numArgs)}, result, log);
}

int32_t createObject(const char* className, GameLuaObject* object) {
    lua_State* L = gLuaState;
    if (!L) return -1;
    const luaQuv::Callee callee = luaQuv::Callee::global("LuaCreateGameObject");
    const int top = lua_gettop(L);
    luaQuv::call_detail::pushCallee(L, callee);
    lua::push(L, className);
    lua::push(L, object);
    luaQuv::call_detail::run(L, 2, 1, callee, {elWarning, "callLuaFunc", "", true});
    // Only a value makes a script object; nil (also after a failed call) makes none.
    int32_t ref = -1;
    if (!lua_isnil(L, -1)) ref = static_cast<int32_t>(lua::to<LuaObjectRef>(L, -1));
    lua_settop(L, top);
    return ref < 0 ? -1 : ref;
}

void releaseRef(int32_t scriptRef) { luaQuv::releaseRef(gLuaState, static_cast<LuaObjectRef>(scriptRef)); }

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

namespace gameplay_script {

namespace {

// False when an object's push function pushed nothing.
bool pushArg(lua_State* L, const gameAPI::ScriptArg& a, std::optional<std::deque<plist_lua::TreeOwner>>& trees) {
    using gameAPI::ScriptArg;
    switch (a.kind) {
        case ScriptArg::kInt:
        case ScriptArg::kUInt:
        case ScriptArg::kNumber:
            lua_pushnumber(L, a.number);
            break;
        case ScriptArg::kBool:
            lua_pushboolean(L, a.boolean);
            break;
        case ScriptArg::kText:
            lua::push(L, a.text);
            break;
        case ScriptArg::kTree: {
            auto* root = const_cast<plist::Element*>(a.root);
            if (!trees) trees.emplace();
            plist_lua::pushElem(L, plist::Elem(root), trees->emplace_back(root));
            break;
        }
        case ScriptArg::kVec2:
            lua::push(L, a.point);
            break;
        case ScriptArg::kMapObject:
            lua::push(L, a.object);
            break;
        case ScriptArg::kSprite: {
            // The client's view hands out engine sprites (sprite_view.h).
            auto* sprite = reinterpret_cast<Sprite*>(a.sprite);
            if (auto* anim = dynamic_cast<AnimSprite*>(sprite))
                lua::push(L, anim);
            else
                lua::push(L, sprite);
            break;
        }
        case ScriptArg::kScriptObject:
            if (a.scriptRef == -1)
                lua_pushnil(L);
            else
                lua_rawgeti(L, LUA_REGISTRYINDEX, a.scriptRef);
            break;
        case ScriptArg::kObject:
            if (!a.bound || !a.push) {
                lua_pushnil(L);
                break;
            }
            return a.push(L, a.bound);
        case ScriptArg::kNil:
            lua_pushnil(L);
            break;
    }
    return true;
}

}  // namespace

bool call(const luaQuv::Callee& callee, std::span<const gameAPI::ScriptArg> args, gameAPI::ScriptResult* result,
          const luaQuv::CallLog& log) {
    using gameAPI::ScriptResult;
    lua_State* L = gLuaState;
    if (!L) return false;
    const int top = lua_gettop(L);
    int n = luaQuv::call_detail::pushCallee(L, callee);
    // A tree stays readable for the length of the call only. Made only for a call that
    // passes one: an empty deque allocates, and most calls pass none.
    std::optional<std::deque<plist_lua::TreeOwner>> trees;
    for (const gameAPI::ScriptArg& a : args) {
        if (!pushArg(L, a, trees)) {
            lua_settop(L, top);
            return false;
        }
    }
    n += static_cast<int>(args.size());
    luaQuv::call_detail::run(L, n, result ? 1 : 0, callee, log);
    if (result) {
        *result = ScriptResult();
        if (lua_isboolean(L, -1)) {
            result->kind = ScriptResult::kBool;
            result->boolean = lua_toboolean(L, -1) != 0;
        } else if (lua_type(L, -1) == LUA_TNUMBER) {
            result->kind = ScriptResult::kNumber;
            result->number = lua_tonumber(L, -1);
        } else if (lua_type(L, -1) == LUA_TSTRING) {
            result->kind = ScriptResult::kString;
            result->text = lua_tostring(L, -1);
        }
    }
    lua_settop(L, top);
    return true;
}

bool callGlobal(const gameAPI::ScriptCallback& callback, std::span<const gameAPI::ScriptArg> args,
                gameAPI::ScriptResult* result) {
    if (!gameAPI::matchesCallback(callback, args))
        QUV_LOG_ERROR("Script global \"%s\" takes arguments \"%s\".\n", callback.name, callback.args);
    // "Table.name": the function of a global table, or the global itself without one.
    const char* dot = std::strchr(callback.name, '.');
    char table[64] = "";
    if (dot) {
        const size_t length = std::min(static_cast<size_t>(dot - callback.name), sizeof(table) - 1);
        std::memcpy(table, callback.name, length);
        table[length] = '\0';
    }
    const luaQuv::Callee callee =
        dot ? luaQuv::Callee::inTable(table, dot + 1) : luaQuv::Callee::global(callback.name);
    // A procedure without arguments names itself in the error line; the others do not.
    const luaQuv::CallLog log = result ? luaQuv::CallLog{elWarning, "callLuaFunc", "", true}
                                : args.empty() ? luaQuv::CallLog{elWarning, "callLuaProc", "callLuaProc error: ", true}
                                               : luaQuv::CallLog{elWarning, "callLuaProc", "", true};
    return call(callee, args, result, log);
}

}  // namespace gameplay_script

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
    gameplay::setScriptNumberCall(&callNumber);
    gameplay::ScriptHooks hooks;
    hooks.call = &callMethod;
    hooks.create = &createObject;
    hooks.release = &releaseRef;
    gameplay::setScriptHooks(hooks);
    gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
    // The scripts' sprites are the engine's: the logics place them through the sprite view.
    static battle::SpriteView spriteView;
    battle::setView(&spriteView);
    base_border::setFactory(&battle::createBorderView);
    registerBattleExports();
    registerReplayExports();
}
