// The model's calls into scripts: the one path that pushes a call's arguments and reads
// its result, and the calls the battle model, the technologies, the defense waves and the
// game sprites make through it, installed by installScriptCalls.

#include "sources/gameplay/script/script_args.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

#include "core/plist/script/elem_exports.h"
#include "game/GameSprite/GameSprite.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/script_calls.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(GameSprite);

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


namespace {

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
    return call(luaQuv::Callee::method(static_cast<LuaObjectRef>(scriptRef), method),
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

// "spawnUnitForDefenseMode" and "spawnHeroForDefenseMode": a failed call is logged and
// answers false.
bool callGlobalBool(const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) {
    gameAPI::ScriptResult answer;
    call(luaQuv::Callee::global(name), {args, static_cast<size_t>(numArgs)}, &answer,
         {elWarning, "callLuaFunc", "", true});
    return answer.kind == gameAPI::ScriptResult::kBool && answer.boolean;
}

// "inflictDamageToDefenser" and its debug twin: a failed call is logged and the
// technology goes on.
bool callGlobalProc(const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) {
    return call(luaQuv::Callee::global(name), {args, static_cast<size_t>(numArgs)}, nullptr,
                {elWarning, "callLuaProc", "", true});
}

// Lives exactly as long as its map object, which owns it: a game sprite holds it by
// checked reference, so one that finishes after the object is gone tells nobody.
class ScriptSpriteListener final : public GameLuaObject::SpriteListenerSide, public GameSprite::Listener {
public:
    explicit ScriptSpriteListener(GameLuaObject& owner) : mOwner(owner) {}

    void onGameSpriteFinish(GameSprite* gameSprite) override {
        const int32_t ref = mOwner.getScriptRef();
        if (ref < 0) return;
        // The script may remove the object (and so this side) in the call: nothing of
        // this is touched after it.
        callLuaObjProc(static_cast<LuaObjectRef>(ref), "onGameSpriteFinish", gameSprite);
    }

private:
    GameLuaObject& mOwner;
};

}  // namespace

void setSpriteListener(GameSprite* sprite, GameLuaObject* object) {
    if (!sprite) return;
    // An ended game sprite tells nobody any more.
    if (!sprite->isValid()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mGameSpriteIsValid");
        return;
    }
    GameSprite::Listener* side = nullptr;
    if (object) {
        side = dynamic_cast<ScriptSpriteListener*>(object->getSpriteListenerSide());
        if (!side) {
            auto* created = new ScriptSpriteListener(*object);
            object->setSpriteListenerSide(created);
            side = created;
        }
    }
    sprite->setListener(side);
}

void installScriptCalls() {
    gameplay::setScriptNumberCall(&callNumber);
    gameplay::ScriptHooks hooks;
    hooks.call = &callMethod;
    hooks.create = &createObject;
    hooks.release = &releaseRef;
    gameplay::setScriptHooks(hooks);
    gameAPI::setScriptGlobalCall(&callGlobal);
    live_battle::setGlobalBoolCall(&callGlobalBool);
    techs_logic::Environment environment = techs_logic::getEnvironment();
    environment.callGlobalProc = &callGlobalProc;
    techs_logic::setEnvironment(environment);
}

}  // namespace gameplay_script
