// Binding file of MatchLogsHelper: the attack and defence histories of the current base,
// their requests and the script callback run once no request of either kind is left.
// A helper class: the scripts call it on its class table.

#include <cstdint>

#include "lua/luaQuvCall.h"
#include "sources/gameAPI/logic/MatchLogs/MatchLogList.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::MatchLog;
using gameAPI::MatchLogList;

constexpr auto currentList = &lua_support::basePart<&gameAPI::StarBase::getBattles, &gameAPI::BaseBattles::getMatchLogList>;

template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto onList = lua::onFound<&lua_support::basePart<&gameAPI::StarBase::getBattles, &gameAPI::BaseBattles::getMatchLogList>, F, Fallback>;

void abortCallBack() {
    if (currentList()) MatchLogList::abortCallBack();
}

void runCallback(const char* table, const char* procedure) { callLuaProc(table, procedure); }

void describeMatchLogsHelper(LuaMethodTable& t) {
    using H = lua_support::MatchLogsHelper;
    t.add("getNum", lua::method<H, onList<&MatchLogList::getNum>>);
    t.add("getLog", lua::method<H, onList<&MatchLogList::getLog>>);
    t.add("getLastLogIndex", lua::method<H, onList<&MatchLogList::getLastLogIndex, -1>>);
    t.add("getNumNewLogs", lua::method<H, onList<&MatchLogList::getNumNewLogs>>);
    t.add("makeMatchLogsRequest", lua::method<H, onList<&MatchLogList::makeMatchLogsRequest>>);
    t.add("abortCallBack", lua::method<H, &abortCallBack>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::MatchLogsHelper, "MatchLogsHelper", void, describeMatchLogsHelper)

namespace lua_support {
void installMatchLogsCallback() { MatchLogList::setCallbackRunner(&runCallback); }
}  // namespace lua_support
