// Binding file of MatchLogsHelper: the attack and defence histories of the current base,
// their requests and the script callback run once no request of either kind is left.
// A helper class: the scripts call it on its class table.

#include <cstdint>

#include "lua/luaQuvCall.h"
#include "sources/gameAPI/logic/MatchLogs/MatchLogList.h"
#include "sources/tools/lua_support/match_log_bindings.h"
#include "sources/tools/lua_support/star_base_script.h"

namespace {

using gameAPI::MatchLog;
using gameAPI::MatchLogList;

MatchLogList* currentList() {
    gameAPI::StarBase* base = lua_support::currentBase();
    return base ? &base->getMatchLogList() : nullptr;
}

int32_t getNum(int32_t type) {
    MatchLogList* list = currentList();
    return list ? list->getNum(type) : 0;
}

MatchLog* getLog(int32_t type, int32_t index) {
    MatchLogList* list = currentList();
    return list ? list->getLog(type, index) : nullptr;
}

int32_t getLastLogIndex(int32_t type) {
    MatchLogList* list = currentList();
    return list ? list->getLastLogIndex(type) : -1;
}

int32_t getNumNewLogs(int32_t type) {
    MatchLogList* list = currentList();
    return list ? list->getNumNewLogs(type) : 0;
}

bool makeMatchLogsRequest(const char* logType, const char* tableName, const char* procedureName) {
    MatchLogList* list = currentList();
    return list && list->makeMatchLogsRequest(logType, tableName, procedureName);
}

void abortCallBack() {
    if (currentList()) MatchLogList::abortCallBack();
}

void runCallback(const char* table, const char* procedure) { callLuaProc(table, procedure); }

void describeMatchLogsHelper(LuaMethodTable& t) {
    using H = lua_support::MatchLogsHelper;
    t.add("getNum", lua::method<H, &getNum>);
    t.add("getLog", lua::method<H, &getLog>);
    t.add("getLastLogIndex", lua::method<H, &getLastLogIndex>);
    t.add("getNumNewLogs", lua::method<H, &getNumNewLogs>);
    t.add("makeMatchLogsRequest", lua::method<H, &makeMatchLogsRequest>);
    t.add("abortCallBack", lua::method<H, &abortCallBack>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::MatchLogsHelper, "MatchLogsHelper", void, describeMatchLogsHelper)

namespace lua_support {
void installMatchLogsCallback() { MatchLogList::setCallbackRunner(&runCallback); }
}  // namespace lua_support
