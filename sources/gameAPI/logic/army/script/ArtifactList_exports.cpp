// Binding file of ArtifactList: a base's artifacts, their reset, upgrades and part sales.

#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/script/artifacts_bindings.h"

namespace {

using gameAPI::ArtifactList;

void describeArtifactList(LuaMethodTable& t) {
    using L = ArtifactList;
    t.add("getArtifactsCount", lua::method<L, &L::getArtifactsCount>);
    t.add("getArtifactByIndex", lua::method<L, &L::getArtifactByIndex>);
    t.add("getArtifactByType", lua::method<L, &L::getArtifactByType>);
    t.add("hasArtifact", lua::method<L, &L::hasArtifact>);
    t.add("getArtifactCountByOwnerType", lua::method<L, &L::getArtifactCountByOwnerType>);
    t.add("startUpgrade", lua::method<L, &L::startUpgrade>);
    t.add("finishNowUpgrade", lua::method<L, &L::finishNowUpgrade>);
    t.add("sellArtifactParts", lua::method<L, &L::sellArtifactParts>);
    t.add("getResetCounter", lua::method<L, &L::getResetCounter>);
    t.add("getDuplicateArtifactsSumLevel", lua::method<L, &L::getDuplicateArtifactsSumLevel>);
    t.add("getExpiringResetTimestamp", lua::method<L, &L::getExpiringResetTimestamp>);
    t.add("getSumCompensationLevels", lua::method<L, &L::getSumCompensationLevels>);
    t.add("getAdditionalCompensationArtifacts", lua::method<L, &L::getAdditionalCompensationArtifacts>);
    t.add("addCompensationArtifacts", lua::method<L, &L::addCompensationArtifacts>);
    t.add("resetArtifacts", lua::method<L, &L::resetArtifacts>);
    t.add("getDuplicateArtifactsCount", lua::method<L, &L::getDuplicateArtifactsCount>);
    t.add("getDuplicateArtifactByIndex", lua::method<L, &L::getDuplicateArtifactByIndex>);
    t.add("getRemainingArtifactsCount", lua::method<L, &L::getRemainingArtifactsCount>);
    t.add("getRemainingArtifactByIndex", lua::method<L, &L::getRemainingArtifactByIndex>);
    t.add("isNeedHUDNotification", lua::method<L, &L::isNeedHUDNotification>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::ArtifactList, "ArtifactList", void, describeArtifactList)
