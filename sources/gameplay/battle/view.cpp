#include "sources/gameplay/battle/view.h"

#include <algorithm>

namespace battle {

namespace {
View gNullView;
View* gView = &gNullView;

// Sorted: looked up by binary search.
constexpr const char* kMethods[] = {
    "absorbDamageFromTarget",
    "addEmpBlock",
    "addHacking",
    "canDeactivateShield",
    "canDrag",
    "canEstablishHere",
    "createPlateIfEmpty",
    "destroy",
    "destroyPlate",
    "doubleTapped",
    "establishHere",
    "externalUpdate",
    "forceEnd",
    "getBuildingType",
    "getHealth",
    "getInside",
    "getMaxHealth",
    "getPriorityBuildingGroup",
    "getType",
    "getUnitCType",
    "getVisualLevel",
    "gotoNewDestination",
    "heal",
    "isBuilding",
    "isHidden",
    "isProxy",
    "isWalkable",
    "isWall",
    "onAddBuff",
    "onCritDamage",
    "onDestinationFailed",
    "onDestinationReached",
    "onEstablishFailDueToLostContact",
    "onEvent",
    "onFinishWallPortalFX",
    "onGameSpriteFinish",
    "onHealEffect",
    "onMakeHeal",
    "onRemoveBuff",
    "onRotationIndexChanged",
    "onShieldActivated",
    "onShieldIsOver",
    "onSpawnWallPortalFX",
    "onStartAbility",
    "onUpdateBuff",
    "prepareForAttack",
    "receiveDamage",
    "removeEmpBlock",
    "removeHacking",
    "replay_absorbDamage",
    "replay_anabiosis",
    "replay_attackTarget",
    "replay_durability",
    "replay_goToHeroPad",
    "replay_onHealEffect",
    "replay_onTargetCrit",
    "replay_onTowerReflectionDamage",
    "replay_onTowerStartBerserkEffect",
    "replay_onUnitReflectionDamage",
    "replay_onUnitStartBerserkEffect",
    "replay_onUnitStartQuantumEffect",
    "replay_receiveDamage",
    "replay_respawn",
    "replay_setHealthPercent",
    "replay_setTargetByUID",
    "replay_startReactivity",
    "replay_startReversibility",
    "replay_towerStartQuantumEffect",
    "setActive",
    "setCapacity",
    "setPosFromCenter",
    "setPosition",
    "setSelected",
    "setSize",
    "setupIdleState",
    "setupWithAPI",
    "singleTapped",
    "spawnBulletEffects",
    "spawnHero",
    "startAppearAnimation",
    "startDurability",
    "startFirstLightningFx",
    "startHitAnimation",
    "startQuantumFX",
    "startShootFx",
    "startSmallChildLightningFx",
    "startedAttack",
    "tryToUseQuantumArtifact",
    "tryToUseReflectionArtifact",
    "update",
    "updatePlatePosition",
};
constexpr const char* kGlobals[] = {
    "LuaCreateGameObject",
    "RobomineTrajectory.hide",
    "RobomineTrajectory.showAtCell",
    "TechnologyHelper.spawnUnitFromTeleportError",
    "TechnologyHelper.untouch",
    "cloneUnit",
    "inflictDamageToDefenser",
    "replay_inflictDamageToBuildingByUID",
    "restoreHero",
    "setHQRangeEnabled",
    "spawnHero",
    "spawnHeroForDefenseMode",
    "spawnHeroTeleport",
    "spawnSelectedSpaceZone",
    "spawnSpecialUnit",
    "spawnUnit",
    "spawnUnitEmptyUnitGroups",
    "spawnUnitForDefenseMode",
    "spawnUnitWrongPlace",
    "spawnUnitWrongState",
    "startTech",
    "techAction",
    "techDebug_inflictDamageToDefenser",
    "techFinish",
    "techUpdateBuff",
    "useTech",
    "useTechEmptyTechGroups",
};

template <size_t N>
constexpr bool sortedAndUnique(const char* const (&names)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (std::string_view(names[i - 1]) >= std::string_view(names[i])) return false;
    return true;
}
static_assert(sortedAndUnique(kMethods) && sortedAndUnique(kGlobals), "script callbacks must stay sorted and unique");

bool contains(std::span<const char* const> names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), name,
                              [](std::string_view a, std::string_view b) { return a < b; });
}
}  // namespace

std::span<const char* const> scriptMethods() { return kMethods; }
std::span<const char* const> scriptGlobals() { return kGlobals; }
bool isScriptMethod(std::string_view name) { return contains(kMethods, name); }
bool isScriptGlobal(std::string_view name) { return contains(kGlobals, name); }

View& view() { return *gView; }

void setView(View* v) { gView = v ? v : &gNullView; }

}  // namespace battle
