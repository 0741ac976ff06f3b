// Binding file of PlayerRank and PlayerRating, two views of a player's rank record.

#include <cstdint>

#include "core/quv_log.h"
#include "lua/luaHandles.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

using gameAPI::PlayerRank;

// True when `self` is the current base's own record; otherwise a logged error.
template <>
struct lua::SelfRule<PlayerRank> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const PlayerRank* self) {
        gameAPI::StarBase* base = lua_support::currentBaseIfAny();
        if (base && self == base->getPlayerRankHelper()) return true;
        QUV_LOG_ERROR("PlayerRank: the handle is not the current star base's rank record\n");
        debugPrintLuaTraceback(L);
        return false;
    }
};

namespace {

template <auto F>
inline constexpr lua::Method rankMethod = lua::live<PlayerRank, F>;

void describePlayerRank(LuaMethodTable& t) {
    using K = PlayerRank;
    t.add("currentRank", rankMethod<&K::getCurrentRank>);
    // One function under both names: the scripts read the same medals.
    t.add("currentMedals", rankMethod<&K::getMedals>);
    t.add("nextMedals", rankMethod<&K::getMedals>);
    t.add("isCurrentRankGold", rankMethod<&K::isGold>);
    t.add("strongestTopPlace", rankMethod<&K::getStrongestTopPlace>);
    t.add("strongestTopCountryPlace", rankMethod<&K::getStrongestTopCountryPlace>);
    t.add("setGoldNick", rankMethod<&K::setGold>);
    t.add("setMedals", rankMethod<&K::setMedals>);
    t.add("setRank", rankMethod<&K::setRank>);
    t.add("isTutor", rankMethod<&K::isTutor>);
    t.add("isTutorComplete", rankMethod<&K::isTutorComplete>);
}

template <auto F>
inline constexpr auto onRating = lua::onPart<&lua_support::PlayerRating::get, F>;

void describePlayerRating(LuaMethodTable& t) {
    using R = lua_support::PlayerRating;
    using K = PlayerRank;
    t.add("getRank", lua::method<R, onRating<&K::getCurrentRank>>);
    t.add("getMedals", lua::method<R, onRating<&K::getMedals>>);
    t.add("isNickGold", lua::method<R, onRating<&K::isGold>>);
    t.add("setGoldNick", lua::method<R, onRating<&K::setGold>>);
    t.add("setMedals", lua::method<R, onRating<&K::setMedals>>);
    t.add("setRank", lua::method<R, onRating<&K::setRank>>);
}

}  // namespace

QUV_LUA_CLASS_WITH(gameAPI::PlayerRank, "PlayerRank", void, describePlayerRank, .goneAnswersFallback = true,
                   .heldByOwner = true)
QUV_LUA_VALUE_CLASS(lua_support::PlayerRating, "PlayerRating", describePlayerRating)
