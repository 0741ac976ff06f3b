// Binding file of server responses and the server clock.

#include "network/GSProtocol/script/response_exports.h"

#include <cstdint>
#include <cstdlib>

#include "core/prerequisites.h"
#include "lua/luaBind.h"

QUV_LUA_DECLARE_CLASS(plist_lua::ScriptElem);

namespace {

using gs_lua::LentResponse;

plist_lua::ScriptElem getInfo(const LentResponse& r) { return plist_lua::makeElem(r.info().info, r.tree()); }
int32_t getStatus(const LentResponse& r) { return r.info().status; }
const char* getUrl(const LentResponse& r) { return r.info().url && *r.info().url ? r.info().url : nullptr; }
int32_t getErrorCode(const LentResponse& r) { return r.info().errorCode; }

void describeResponse(LuaMethodTable& t) {
    t.add("getInfo", lua::method<LentResponse, &getInfo>);
    t.add("getStatus", lua::method<LentResponse, &getStatus>);
    t.add("getUrl", lua::method<LentResponse, &getUrl>);
    t.add("getErrorCode", lua::method<LentResponse, &getErrorCode>);
}

constexpr lua::Constant kStatuses[] = {
    QUV_LUA_CONSTANT(sCompleted),       QUV_LUA_CONSTANT(sFailed),
    QUV_LUA_CONSTANT(sCancelled),       QUV_LUA_CONSTANT(sConnectionError),
    QUV_LUA_CONSTANT(sConnectionTimeout),
};

// The timestamp is a decimal text of seconds.
double timeDifference(const char* timestamp) {
    if (!timestamp) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "timestamp != nullptr");
        return 0;
    }
    return static_cast<double>(strtoll(timestamp, nullptr, 10) - GSProtocol::getServerTimeCurrent());
}

double serverTimeCurrent() { return static_cast<double>(GSProtocol::getServerTimeCurrent()); }

}  // namespace

QUV_LUA_CLASS(gs_lua::LentResponse, "Response", void, describeResponse)

void registerResponseExports() {
    lua::addClass<LentResponse>();
    lua::addConstants<"GSProtocolResponse", kStatuses>();
    lua::addFunction<"GSProtocol_getTimeDifferenceWithServerTime", &timeDifference>();
    lua::addFunction<"GSProtocol_isDebug", &GSProtocol::isDebug>();
    lua::addFunction<"getServerTimeCurrent", &serverTimeCurrent>();
}
