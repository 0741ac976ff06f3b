#include "sources/gameplay/battle/view.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/quv_log.h"

namespace battle {

namespace {
View gNullView;
View* gView = &gNullView;

// Sorted: looked up by binary search. Argument kinds as in gameAPI::kindLetter; a call
// with several forms lists each, split by "|".
constexpr gameAPI::ScriptCallback kMethods[] = {
    {"absorbDamageFromTarget", "rn"},
    {"addEmpBlock", "vb"},
    {"addHacking", "vb"},
    {"canDeactivateShield", ""},
    {"canDrag", ""},
    {"canEstablishHere", ""},
    {"createPlateIfEmpty", ""},
    {"destroy", ""},
    {"destroyPlate", ""},
    {"doubleTapped", "v"},
    {"establishHere", ""},
    {"externalUpdate", "n"},
    {"forceEnd", ""},
    {"getBuildingType", ""},
    {"getHealth", ""},
    {"getInside", "v"},
    {"getMaxHealth", ""},
    {"getPriorityBuildingGroup", ""},
    {"getType", ""},
    {"getUnitCType", ""},
    {"getVisualLevel", ""},
    {"gotoNewDestination", ""},
    {"heal", "n"},
    {"isBuilding", ""},
    {"isHidden", ""},
    {"isProxy", ""},
    {"isWalkable", ""},
    {"isWall", ""},
    {"onAddBuff", "nnn"},
    {"onCritDamage", ""},
    {"onDestinationFailed", ""},
    {"onDestinationReached", ""},
    {"onEstablishFailDueToLostContact", ""},
    {"onEvent", "n"},
    {"onFinishWallPortalFX", ""},
    {"onGameSpriteFinish", "s"},
    {"onHealEffect", ""},
    {"onMakeHeal", "n"},
    {"onRemoveBuff", "n|nnn"},
    {"onRotationIndexChanged", "n"},
    {"onShieldActivated", ""},
    {"onShieldIsOver", "|b"},
    {"onSpawnWallPortalFX", ""},
    {"onStartAbility", "nnn"},
    {"onUpdateBuff", "nnn"},
    {"prepareForAttack", ""},
    {"receiveDamage", "n|nn"},
    {"removeEmpBlock", ""},
    {"removeHacking", ""},
    {"replay_absorbDamage", ""},
    {"replay_anabiosis", ""},
    {"replay_attackTarget", ""},
    {"replay_durability", "b"},
    {"replay_goToHeroPad", ""},
    {"replay_onHealEffect", ""},
    {"replay_onTargetCrit", "|n"},
    {"replay_onTowerReflectionDamage", "n"},
    {"replay_onTowerStartBerserkEffect", ""},
    {"replay_onUnitReflectionDamage", "n"},
    {"replay_onUnitStartBerserkEffect", ""},
    {"replay_onUnitStartQuantumEffect", ""},
    {"replay_receiveDamage", "n"},
    {"replay_respawn", ""},
    {"replay_setHealthPercent", "n"},
    {"replay_setTargetByUID", "nr"},
    {"replay_startReactivity", "n"},
    {"replay_startReversibility", ""},
    {"replay_towerStartQuantumEffect", ""},
    {"setActive", "b"},
    {"setCapacity", "nn"},
    {"setPosFromCenter", "v"},
    {"setPosition", "v"},
    {"setSelected", "b"},
    {"setSize", "n"},
    {"setupIdleState", ""},
    {"setupWithAPI", ""},
    {"singleTapped", ""},
    {"spawnBulletEffects", "nrn|nr"},
    {"spawnHero", ""},
    {"startAppearAnimation", "ss"},
    {"startDurability", "n"},
    {"startFirstLightningFx", "r"},
    {"startHitAnimation", "r"},
    {"startQuantumFX", ""},
    {"startShootFx", "s"},
    {"startSmallChildLightningFx", "rr"},
    {"startedAttack", "s"},
    {"tryToUseQuantumArtifact", ""},
    {"tryToUseReflectionArtifact", "rn|nn"},
    {"update", "n"},
    {"updatePlatePosition", ""},
};
constexpr gameAPI::ScriptCallback kGlobals[] = {
    {"LuaCreateGameObject", "to", gameAPI::ScriptCallback::kGlobal},
    {"RobomineTrajectory.hide", "", gameAPI::ScriptCallback::kGlobal},
    {"RobomineTrajectory.showAtCell", "v", gameAPI::ScriptCallback::kGlobal},
    {"TechnologyHelper.spawnUnitFromTeleportError", "", gameAPI::ScriptCallback::kGlobal},
    {"TechnologyHelper.untouch", "vv", gameAPI::ScriptCallback::kGlobal},
    {"cloneUnit", "nv", gameAPI::ScriptCallback::kGlobal},
    {"inflictDamageToDefenser", "rn", gameAPI::ScriptCallback::kGlobal},
    {"replay_inflictDamageToBuildingByUID", "nn", gameAPI::ScriptCallback::kGlobal},
    {"restoreHero", "n", gameAPI::ScriptCallback::kGlobal},
    {"setHQRangeEnabled", "b", gameAPI::ScriptCallback::kGlobal},
    {"spawnHero", "nv", gameAPI::ScriptCallback::kGlobal},
    {"spawnHeroForDefenseMode", "nvnn", gameAPI::ScriptCallback::kGlobal},
    {"spawnHeroTeleport", "", gameAPI::ScriptCallback::kGlobal},
    {"spawnSelectedSpaceZone", "nn", gameAPI::ScriptCallback::kGlobal},
    {"spawnSpecialUnit", "nnv", gameAPI::ScriptCallback::kGlobal},
    {"spawnUnit", "nvb", gameAPI::ScriptCallback::kGlobal},
    {"spawnUnitEmptyUnitGroups", "", gameAPI::ScriptCallback::kGlobal},
    {"spawnUnitForDefenseMode", "nvnn", gameAPI::ScriptCallback::kGlobal},
    {"spawnUnitWrongPlace", "", gameAPI::ScriptCallback::kGlobal},
    {"spawnUnitWrongState", "", gameAPI::ScriptCallback::kGlobal},
    {"startTech", "nv", gameAPI::ScriptCallback::kGlobal},
    {"techAction", "nnb", gameAPI::ScriptCallback::kGlobal},
    {"techDebug_inflictDamageToDefenser", "rn", gameAPI::ScriptCallback::kGlobal},
    {"techFinish", "n", gameAPI::ScriptCallback::kGlobal},
    {"techUpdateBuff", "nnnn", gameAPI::ScriptCallback::kGlobal},
    {"useTech", "nv", gameAPI::ScriptCallback::kGlobal},
    {"useTechEmptyTechGroups", "", gameAPI::ScriptCallback::kGlobal},
};

static_assert(gameAPI::sortedByName(kMethods) && gameAPI::sortedByName(kGlobals),
              "script callbacks must stay sorted and unique");

// The declarations of call sites' names. Sites name their calls with string literals, so
// the slot that a name's address picks nearly always holds its declaration already: the
// battle's calls skip the search. A slot is confirmed by its text (a caller may pass a
// temporary whose address is reused) and refilled from the search when it holds another.
// Slots are atomic: battles may run on several threads.
struct SiteCache {
    std::atomic<const gameAPI::ScriptCallback*> slots[256] = {};

    const gameAPI::ScriptCallback* find(std::span<const gameAPI::ScriptCallback> table, std::string_view name) {
        const auto address = reinterpret_cast<uintptr_t>(name.data());
        auto& slot = slots[((address >> 3) * 0x9E3779B97F4A7C15ull) >> 56];
        const gameAPI::ScriptCallback* declared = slot.load(std::memory_order_relaxed);
        if (declared && std::strncmp(declared->name, name.data(), name.size()) == 0 &&
            declared->name[name.size()] == '\0')
            return declared;
        declared = gameAPI::findCallback(table, name);
        if (declared) slot.store(declared, std::memory_order_relaxed);
        return declared;
    }
};
SiteCache gMethodSites;
SiteCache gGlobalSites;

// Logs a call that its declaration does not allow; true when it is allowed.
bool check(const gameAPI::ScriptCallback* declared, std::string_view name, std::span<const gameAPI::ScriptArg> args,
           const char* what) {
    if (!declared) {
        QUV_LOG_ERROR("%s \"%.*s\" is not declared.\n", what, int(name.size()), name.data());
        return false;
    }
    if (!gameAPI::matchesCallback(*declared, args)) {
        QUV_LOG_ERROR("%s \"%s\" takes arguments \"%s\".\n", what, declared->name, declared->args);
        return false;
    }
    return true;
}
}  // namespace

std::span<const gameAPI::ScriptCallback> scriptMethods() { return kMethods; }
std::span<const gameAPI::ScriptCallback> scriptGlobals() { return kGlobals; }
const gameAPI::ScriptCallback* findScriptMethod(std::string_view name) { return gameAPI::findCallback(kMethods, name); }
const gameAPI::ScriptCallback* findScriptGlobal(std::string_view name) { return gameAPI::findCallback(kGlobals, name); }

bool checkMethodCall(std::string_view name, std::span<const gameAPI::ScriptArg> args) {
    return check(gMethodSites.find(kMethods, name), name, args, "Script method");
}
bool checkGlobalCall(std::string_view name, std::span<const gameAPI::ScriptArg> args) {
    return check(gGlobalSites.find(kGlobals, name), name, args, "Script global");
}

View& view() { return *gView; }

void setView(View* v) { gView = v ? v : &gNullView; }
View* installedView() { return gView == &gNullView ? nullptr : gView; }

}  // namespace battle
