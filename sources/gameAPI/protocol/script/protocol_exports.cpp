// Binding file of the user-action queue.

#include "sources/gameAPI/protocol/script/protocol_exports.h"

#include <cstdint>

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace {

using gameAPI::protocol::Action;

void addParamInt(Action& a, const char* name, int32_t value) { a.addParamInt(name, value); }
void addParamBool(Action& a, const char* name, bool value) { a.addParamBool(name, value); }
void addParamString(Action& a, const char* name, const char* text) { a.addParamString(name, text); }
void go(Action& a) { a.go(); }

void describeAction(LuaMethodTable& t) {
    t.add("addParamInt", lua::method<Action, &addParamInt>);
    t.add("addParamBool", lua::method<Action, &addParamBool>);
    t.add("addParamString", lua::method<Action, &addParamString>);
    t.add("go", lua::method<Action, &go>);
}

Action createProtocolAction(const char* name) { return Action(name ? name : ""); }

void sendActionsForced() { gameAPI::protocol::sendActions(true); }

}  // namespace

QUV_LUA_VALUE_CLASS(gameAPI::protocol::Action, "protocol_Action", describeAction)

void registerProtocolExports() {
    lua::addClass<Action>();
    lua::addFunction<"createProtocolAction", &createProtocolAction>();
    lua::addFunction<"protocol_resetNoActionTime", &gameAPI::protocol::resetNoActionTime>();
    lua::addFunction<"protocol_disableActions", &gameAPI::protocol::setActionsDisabled>();
    lua::addFunction<"protocol_sendActionsForced", &sendActionsForced>();
}
