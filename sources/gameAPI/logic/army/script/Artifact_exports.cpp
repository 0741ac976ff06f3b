// Binding file of Artifact: one artifact of a list by checked handle, and the catalogue of types.

#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/script/artifacts_bindings.h"

namespace {

using gameAPI::Artifact;

void describeArtifact(LuaMethodTable& t) {
    using A = Artifact;
    t.add("getType", lua::method<A, &A::getType>);
    t.add("getUnitsType", lua::method<A, &A::getUnitsType>);
    t.add("getHeroType", lua::method<A, &A::getHeroType>);
    t.add("getTowerType", lua::method<A, &A::getTowerType>);
    t.add("getArtifactTypeName", lua::method<A, &A::getArtifactTypeName>);
    t.add("getArtifactTypeByName", lua::method<A, &A::getArtifactTypeByName>);
    t.add("getInfo_isAvailableForUnit", lua::method<A, &A::isAvailableForUnit>);
    t.add("getInfo_isAvailableForHero", lua::method<A, &A::isAvailableForHero>);
    t.add("getInfo_isAvailableForTower", lua::method<A, &A::isAvailableForTower>);
    t.add("isForUnit", lua::method<A, &A::isForUnit>);
    t.add("isForHero", lua::method<A, &A::isForHero>);
    t.add("isForTower", lua::method<A, &A::isForTower>);
    t.add("getLevel", lua::method<A, &A::getLevel>);
    t.add("isActive", lua::method<A, &A::isActive>);
    t.add("isUsing", lua::method<A, &A::isUsing>);
    t.add("canActivateForUnit", lua::method<A, &A::canActivateForUnit>);
    t.add("canActivateForHero", lua::method<A, &A::canActivateForHero>);
    t.add("countPlayerNotSeen", lua::method<A, &A::countPlayerNotSeen>);
    t.add("isNeedUpgradeNotification", lua::method<A, &A::isNeedUpgradeNotification>);
    t.add("getMaxLevel", lua::method<A, &A::getMaxLevel>);
    t.add("getTowerTypeByType", lua::method<A, &A::getTowerTypeByType>);
    t.add("getPartsCount", lua::method<A, &A::getPartsCount>);
    t.add("getUpgradeTime", lua::method<A, &A::getUpgradeTime>);
    t.add("getUpgradeTimestamp", lua::method<A, &A::getUpgradeTimestamp>);
    t.add("canActivateForTower", lua::method<A, &A::canActivateForTower>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Artifact, "Artifact", void, describeArtifact)
