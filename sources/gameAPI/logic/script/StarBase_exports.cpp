// Binding file of StarBase: one star base object, checked to be the current one.

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBaseEditing.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/script/star_base_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::Building;
using gameAPI::StarBase;
using lua_support::baseMethod;
using lua_support::ifListed;
using lua_support::inDeveloper;
using lua_support::inCosts;
using lua_support::inProgress;
using namespace lua_support::bind;

gameAPI::BaseUnitResearch* getUnitResearchBuildingOfType(StarBase& sb, int32_t buildingType) {
    if (buildingType != Building::btAcademy && buildingType != Building::btMachineShop &&
        buildingType != Building::btHeavyVehicleFactory) {
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "buildingType == Building::btAcademy || buildingType == Building::btMachineShop || "
                      "buildingType == Building::btHeavyVehicleFactory");
        return nullptr;
    }
    return dynamic_cast<gameAPI::BaseUnitResearch*>(first(sb, buildingType));
}

// The device background mode has no hook on any platform of ours: the call does nothing.
void setCurrentDeviceBGMode(StarBase&) {}

void describeStarBase(LuaMethodTable& t) {
    using S = StarBase;
    using D = gameAPI::StarBaseDeveloper;
    t.add("getMode", baseMethod<&S::getMode, StarBase::numModes>);
    t.add("getState", baseMethod<&S::getState, StarBase::numStates>);
    t.add("createGarbage", baseMethod<&S::createGarbage, nullptr>);
    t.add("createDecoration", baseMethod<&S::createDecoration, nullptr>);
    t.add("tutor_createDecoration", baseMethod<&S::tutor_createDecoration, nullptr>);
    t.add("getBuildingOfType", baseMethod<&S::getBuildingOfType, nullptr>);
    t.add("getPlayerId", baseMethod<&S::getPlayerId, nullptr>);
    t.add("getPlayerName", baseMethod<lua::forward<&S::getPlayerInfo, &gameAPI::PlayerInfo::getName>, nullptr>);
    t.add("getRank", baseMethod<&S::getRank>);
    t.add("getResourceCapacity", baseMethod<&S::getResourceCapacity>);
    t.add("getResource", baseMethod<&S::getResource>);
    t.add("addResource", baseMethod<&addResource>);
    t.add("getCrystals", baseMethod<&S::getCrystals>);
    t.add("addCrystals", baseMethod<&S::addCrystals>);
    t.add("getExp", baseMethod<&S::getExp>);
    t.add("getExpForRankUp", baseMethod<&S::getExpForRankUp>);
    t.add("getTrophies", baseMethod<lua::forward<&S::getPlayerInfo, &gameAPI::PlayerInfo::getTrophies>>);
    t.add("getBuildingsCount", baseMethod<&getBuildingsCount, -1>);
    t.add("getSpaceTowersCount", baseMethod<&S::getSpaceTowersCount>);
    t.add("getDecorationsCount", baseMethod<&S::getNumDecorations>);
    t.add("getDecoration", baseMethod<&S::getDecoration, nullptr>);
    t.add("getGarbageCount", baseMethod<&S::getGarbageCount>);
    t.add("getGarbageByIndex", baseMethod<&S::getGarbageByIndex, nullptr>);
    t.add("dev_buildingCreate", baseMethod<inDeveloper<&D::dev_buildingCreate>, nullptr>);
    t.add("dev_buildingRemove", baseMethod<ifListed<inDeveloper<&D::dev_buildingRemove>>, false>);
    t.add("dev_garbageCreate", baseMethod<inDeveloper<&D::dev_garbageCreate>, nullptr>);
    t.add("dev_garbageRemove", baseMethod<ifListed<inDeveloper<&D::dev_garbageRemove>>, false>);
    t.add("dev_decorationCreate", baseMethod<inDeveloper<&D::dev_decorationCreate>, nullptr>);
    t.add("dev_decorationRemove", baseMethod<ifListed<inDeveloper<&D::dev_decorationRemove>>, false>);
    t.add("dev_setResource", baseMethod<inDeveloper<&D::dev_setResource>, false>);
    t.add("dev_setCrystals", baseMethod<inDeveloper<&D::dev_setCrystals>, false>);
    t.add("dev_setAntimatter", baseMethod<inDeveloper<&D::dev_setAntimatter>, false>);
    t.add("dev_saveChanges", baseMethod<inDeveloper<&D::dev_saveChanges>, false>);
    t.add("dev_dropEpicState", baseMethod<inDeveloper<&D::dev_dropEpicState>, false>);
    t.add("dev_getTotalEpicAttack", baseMethod<inDeveloper<&D::dev_getTotalEpicAttack>>);
    t.add("getBuildingUpgradeCost", baseMethod<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeCost>>);
    t.add("getBuildingUpgradeTime", baseMethod<inCosts<&gameAPI::StarBaseCosts::getBuildingUpgradeTime>>);
    t.add("getUnitProductionTime", baseMethod<inCosts<&gameAPI::StarBaseCosts::getUnitProductionTime>>);
    t.add("getUnitProductionTimeForCrystalsCost", baseMethod<&getUnitProductionTimeForCrystalsCost>);
    t.add("getStarPortShipUpgradeTime", baseMethod<inCosts<&gameAPI::StarBaseCosts::getStarPortShipUpgradeTime>>);
    t.add("getCorporationInfo", baseMethod<lua::nonConst<>(&S::getCorporationInfo), nullptr>);
    t.add("getStarportsCount", baseMethod<&S::getStarportsCount>);
    t.add("getStarportAtIndex", baseMethod<&getStarportAtIndex, nullptr>);
    t.add("getCorporateHQ", baseMethod<&firstOf<gameAPI::CorporateHQ, Building::btCorporateHQ>, nullptr>);
    t.add("getSpaceShuttleUID", baseMethod<&getSpaceShuttleUID, -1>);
    t.add("getSpaceShuttle", baseMethod<&firstOf<gameAPI::SpaceShuttle, Building::btSpaceShuttle>, nullptr>);
    t.add("getAttackInfoPtr", baseMethod<&S::getAttackInfoPtr, nullptr>);
    t.add("getUnitResearchBuildingOfType", baseMethod<&getUnitResearchBuildingOfType, nullptr>);
    t.add("getNumMissionsNeedToCompleteForMultiplayer",
          baseMethod<inProgress<&gameAPI::PlayerProgress::getNumMissionsNeedToCompleteForMultiplayer>>);
    t.add("getPlayerInfoPtr", baseMethod<&S::getPlayerInfoPtr, nullptr>);
    t.add("getSurfacesPtr", baseMethod<lua::nonConst<>(&gameAPI::BaseContext::getSurfaces), nullptr>);
    t.add("getVideoAdsPtr", baseMethod<lua::addressOf<&gameAPI::BaseContext::getVideoAds>, nullptr>);
    t.add("editorBuildingRemove", baseMethod<ifListed<&gameAPI::editing::removeBuilding>, false>);
    t.add("editorDecorationRemove", baseMethod<ifListed<&gameAPI::editing::removeDecoration>, false>);
    t.add("setCurrentDeviceBGMode", baseMethod<&setCurrentDeviceBGMode>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::StarBase, "StarBase", void, describeStarBase)
