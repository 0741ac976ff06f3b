// Binding file of MatchLogsHelper: the current base's attack and defence histories and their requests.

#include <cstdint>

#include "sources/gameAPI/logic/match_logs/MatchLogList.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

template <>
inline constexpr auto lua_support::helperPart<lua_support::MatchLogsHelper> =
    &basePart<&gameAPI::BaseContext::getMatchLogList>;

namespace {

using gameAPI::MatchLog;
using gameAPI::MatchLogList;

using lua_support::onCurrent;

void abortCallBack() {
    if (lua_support::helperPart<lua_support::MatchLogsHelper>()) MatchLogList::abortCallBack();
}

void describeMatchLogsHelper(LuaMethodTable& t) {
    using H = lua_support::MatchLogsHelper;
    t.add("getNum", onCurrent<H, &MatchLogList::getNum>);
    t.add("getLog", onCurrent<H, &MatchLogList::getLog>);
    t.add("getLastLogIndex", onCurrent<H, &MatchLogList::getLastLogIndex, -1>);
    t.add("getNumNewLogs", onCurrent<H, &MatchLogList::getNumNewLogs>);
    t.add("makeMatchLogsRequest", onCurrent<H, &MatchLogList::makeMatchLogsRequest>);
    t.add("abortCallBack", lua::method<H, &abortCallBack>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::MatchLogsHelper, "MatchLogsHelper", void, describeMatchLogsHelper)
