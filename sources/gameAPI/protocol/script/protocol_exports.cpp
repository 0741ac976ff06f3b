// Binding file of the user-action queue.

#include "sources/gameAPI/protocol/script/protocol_exports.h"

#include <cstdint>

#include "lua/luaBind.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace {

using gameAPI::protocol::Action;

// The scripts get no answer from the parameter setters.
void describeAction(LuaMethodTable& t) {
    t.add("addParamInt", lua::method<Action, lua::as<void(const char*, int32_t), &Action::addParamInt>>);
    t.add("addParamBool", lua::method<Action, lua::as<void(const char*, bool), &Action::addParamBool>>);
    t.add("addParamString", lua::method<Action, lua::as<void(const char*, const char*), &Action::addParamString>>);
    t.add("go", lua::method<Action, &Action::go>);
}

Action createProtocolAction(const char* name) { return Action(name ? name : ""); }

}  // namespace

QUV_LUA_VALUE_CLASS(gameAPI::protocol::Action, "protocol_Action", describeAction)

void registerProtocolExports() {
    lua::addClass<Action>();
    lua::addFunction<"createProtocolAction", &createProtocolAction>();
    lua::addFunction<"protocol_resetNoActionTime", &gameAPI::protocol::resetNoActionTime>();
    lua::addFunction<"protocol_disableActions", &gameAPI::protocol::setActionsDisabled>();
    lua::addFunction<"protocol_sendActionsForced", lua::withLast<&gameAPI::protocol::sendActions, true>>();
}
