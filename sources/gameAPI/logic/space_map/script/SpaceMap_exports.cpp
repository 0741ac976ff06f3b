// Binding file of SpaceMap: the galaxy map's points, its new-point notice and its walk between players.

#include <cstdint>

#include "sources/gameAPI/script/revenge_bindings.h"

namespace {

using gameAPI::SpaceMap;

constexpr char kNoSpaceMapText[] = "";

template <auto Field, auto Fallback>
constexpr auto itemField = lua::fieldOf<&SpaceMap::getItem, Field, Fallback>;

glm::vec2 getPosInSector(const SpaceMap& map, uint32_t index) {
    const SpaceMap::Item* i = map.getItem(index);
    return i ? glm::vec2(i->posInSector[0], i->posInSector[1]) : glm::vec2(0.0f, 0.0f);
}

void describeSpaceMap(LuaMethodTable& t) {
    using M = SpaceMap;
    t.add("getItemsCount", lua::method<M, &M::getItemsCount>);
    t.add("getPlayerName", lua::method<M, itemField<&M::Item::playerName, kNoSpaceMapText>>);
    constexpr lua::Method playerId = lua::method<M, itemField<&M::Item::playerId, kNoSpaceMapText>>;
    t.add("getPlayerId", playerId);
    t.add("getExpiredTimeStamp", lua::method<M, itemField<&M::Item::expiredTimeStamp, 0>>);
    t.add("getAntimatterCount", lua::method<M, itemField<&M::Item::antimatterCount, 0>>);
    // The scripts' match id has always been the player id.
    t.add("getMatchId", playerId);
    t.add("getSectorId", lua::method<M, itemField<&M::Item::sectorId, 0>>);
    t.add("getPosInSector", lua::method<M, &getPosInSector>);
    t.add("hasNewMapPointNotif", lua::method<M, &M::hasNewMapPointNotif>);
    t.add("sendGalaxyMapHaveSeen", lua::method<M, &M::sendGalaxyMapHaveSeen>);
    t.add("getNextPlayerId", lua::method<M, &M::getNextPlayerId>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpaceMap, "SpaceMap", void, describeSpaceMap)
