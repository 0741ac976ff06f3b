// Binding file of RevengeHelper: the revenge of the current base (the attacker, the match
// records, the new-log count) and the process-wide revenge state. A helper class: the
// scripts call it on its class table and the object is ignored.

#include <cstdint>

#include "sources/gameAPI/logic/MatchLogs/MatchLog.h"
#include "sources/gameAPI/logic/Revenge/Revenge.h"
#include "sources/tools/lua_support/match_log_bindings.h"
#include "sources/tools/lua_support/revenge_bindings.h"
#include "sources/tools/lua_support/star_base_script.h"

namespace {

using gameAPI::Revenge;

// The current base's revenge; null (asserted) without a base.
Revenge* current() {
    gameAPI::StarBase* base = lua_support::currentBase();
    return base ? &base->getRevenge() : nullptr;
}

bool isLoaded() {
    const Revenge* r = current();
    return r && r->isLoaded();
}

bool isActive() { return current() && Revenge::isActive(); }
bool isTutorial() { return Revenge::isTutorial(); }
uint32_t getAvaibleTrophies(int32_t result) { return Revenge::getAvaibleTrophies(result); }
int64_t getFinishTime() { return Revenge::getFinishTime(); }
uint32_t getDurationTime() { return Revenge::getDurationTime(); }
uint32_t getCurrentResult() { return Revenge::getCurrentResult(); }

gameAPI::PlayerRank* getAttackPlayerRating() {
    Revenge* r = current();
    return r ? r->getAttackPlayerRating() : nullptr;
}

uint32_t getAttackPlayerLevel() {
    const Revenge* r = current();
    return r ? r->getAttackPlayerLevel() : 0;
}

const char* getAttackPlayerName() {
    const Revenge* r = current();
    return r ? r->getAttackPlayerName() : "";
}

gameAPI::MatchLog* getBestMatchLog() {
    const Revenge* r = current();
    return r ? r->getBestMatchLog() : nullptr;
}

uint32_t addBonusTime() { return Revenge::addBonusTime(); }

void abortRevenge() {
    if (current()) Revenge::abortRevenge();
}

void updateCurrentResult(int32_t result) { Revenge::updateCurrentResult(result); }
void saveCurrentMatchLogID(const char* id) { Revenge::saveCurrentMatchLogID(id); }

gameAPI::MatchLog* getHasBeenAttackedMatchLog() {
    const Revenge* r = current();
    return r ? r->getHasBeenAttackedMatchLog() : nullptr;
}

int32_t getNumNewLogs() {
    const Revenge* r = current();
    return r ? r->getNumNewLogs() : 0;
}

void clearNumNewLogs() {
    if (Revenge* r = current()) r->clearNumNewLogs();
}

void describeRevengeHelper(LuaMethodTable& t) {
    using H = lua_support::RevengeHelper;
    t.add("isLoaded", lua::method<H, &isLoaded>);
    t.add("isActive", lua::method<H, &isActive>);
    t.add("isTutorial", lua::method<H, &isTutorial>);
    t.add("getAvaibleTrophies", lua::method<H, &getAvaibleTrophies>);
    t.add("getFinishTime", lua::method<H, &getFinishTime>);
    t.add("getDurationTime", lua::method<H, &getDurationTime>);
    t.add("getCurrentResult", lua::method<H, &getCurrentResult>);
    t.add("getAttackPlayerRating", lua::method<H, &getAttackPlayerRating>);
    t.add("getAttackPlayerLevel", lua::method<H, &getAttackPlayerLevel>);
    t.add("getAttackPlayerName", lua::method<H, &getAttackPlayerName>);
    t.add("getBestMatchLog", lua::method<H, &getBestMatchLog>);
    t.add("addBonusTime", lua::method<H, &addBonusTime>);
    t.add("abortRevenge", lua::method<H, &abortRevenge>);
    t.add("updateCurrentResult", lua::method<H, &updateCurrentResult>);
    t.add("saveCurrentMatchLogID", lua::method<H, &saveCurrentMatchLogID>);
    t.add("getHasBeenAttackedMatchLog", lua::method<H, &getHasBeenAttackedMatchLog>);
    t.add("getNumNewLogs", lua::method<H, &getNumNewLogs>);
    t.add("clearNumNewLogs", lua::method<H, &clearNumNewLogs>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::RevengeHelper, "RevengeHelper", void, describeRevengeHelper)

namespace lua_support {
void addRevengeHelperClass() { lua::addClass<lua_support::RevengeHelper>(); }
}  // namespace lua_support
