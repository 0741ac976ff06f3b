// Binding file of RevengeHelper: the current base's revenge and the process-wide revenge state.

#include <cstdint>

#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/revenge/Revenge.h"
#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/revenge_bindings.h"

namespace {

using gameAPI::Revenge;

constexpr auto current = &lua_support::basePart<&gameAPI::BaseContext::getRevenge>;

template <auto F, auto Fallback = lua::DefaultFallback{}>
constexpr auto onRevenge = lua_support::onBasePart<&gameAPI::BaseContext::getRevenge, F, Fallback>;

constexpr char kEmpty[] = "";

bool isActive() { return current() && Revenge::isActive(); }

void abortRevenge() {
    if (current()) Revenge::abortRevenge();
}

// The attacker's rank record, held with its base; nil without a base.
constexpr auto getAttackPlayerRating = lua::onFound<
    &lua_support::currentContext,
    &lua_support::ratingOf<lua::forward<&gameAPI::BaseContext::getRevenge, &Revenge::getAttackPlayerRating>>>;

void describeRevengeHelper(LuaMethodTable& t) {
    using H = lua_support::RevengeHelper;
    t.add("isLoaded", lua::method<H, onRevenge<&Revenge::isLoaded>>);
    t.add("isActive", lua::method<H, &isActive>);
    t.add("isTutorial", lua::method<H, &Revenge::isTutorial>);
    t.add("getAvaibleTrophies", lua::method<H, &Revenge::getAvaibleTrophies>);
    t.add("getFinishTime", lua::method<H, &Revenge::getFinishTime>);
    t.add("getDurationTime", lua::method<H, &Revenge::getDurationTime>);
    t.add("getCurrentResult", lua::method<H, &Revenge::getCurrentResult>);
    t.add("getAttackPlayerRating", lua::method<H, getAttackPlayerRating>);
    t.add("getAttackPlayerLevel", lua::method<H, onRevenge<&Revenge::getAttackPlayerLevel>>);
    t.add("getAttackPlayerName", lua::method<H, onRevenge<&Revenge::getAttackPlayerName, kEmpty>>);
    t.add("getBestMatchLog", lua::method<H, onRevenge<&Revenge::getBestMatchLog>>);
    t.add("addBonusTime", lua::method<H, &Revenge::addBonusTime>);
    t.add("abortRevenge", lua::method<H, &abortRevenge>);
    t.add("updateCurrentResult", lua::method<H, &Revenge::updateCurrentResult>);
    t.add("saveCurrentMatchLogID", lua::method<H, &Revenge::saveCurrentMatchLogID>);
    t.add("getHasBeenAttackedMatchLog", lua::method<H, onRevenge<&Revenge::getHasBeenAttackedMatchLog>>);
    t.add("getNumNewLogs", lua::method<H, onRevenge<&Revenge::getNumNewLogs>>);
    t.add("clearNumNewLogs", lua::method<H, onRevenge<&Revenge::clearNumNewLogs>>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::RevengeHelper, "RevengeHelper", void, describeRevengeHelper)
