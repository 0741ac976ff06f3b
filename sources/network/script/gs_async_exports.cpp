// Binding file of the script-driven requests.

#include "sources/network/script/gs_async_exports.h"

#include <cstdint>

#include "lua/luaBind.h"
#include "sources/network/GSProtocol/GSAsync.h"

namespace {

// The handle's text lives in a fixed string; the script gets its own copy.
int makeRequest(lua_State* L) {
    const GSAsync::HandleText text = GSAsync::makeRequest(lua::opt<const char*>(L, 1), lua::opt<bool>(L, 2));
    lua_pushstring(L, text.c_str());
    return 1;
}

}  // namespace

void registerGSAsyncExports() {
    lua::addFunction<"GSAsync_setLuaHandlerName", &GSAsync::setLuaHandlerName>();
    lua::addFunction<"GSAsync_clearArgs", &GSAsync::clearArgs>();
    lua::addFunction<"GSAsync_addArgString", &GSAsync::addArgString>();
    lua::addFunction<"GSAsync_addArgInt", &GSAsync::addArgInt>();
    lua::addFunction<"GSAsync_makeRequest", &makeRequest>();
    lua::addFunction<"GSAsync_cancelRequest", &GSAsync::cancelRequest>();
}
