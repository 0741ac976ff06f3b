// The developer base: buildings, garbage and decorations placed and removed without
// paying, resources and crystals set, the epic state dropped and the debug attack
// groups configured; every edit is applied at once and queued as a developer action.
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

using actions::Param;

bool developerCheck(const StarBase& base, bool object, const char* text) {
    return QUV_CHECK_AS(base.isDeveloper() && object, text);
}

}  // namespace

Building* StarBase::dev_buildingCreate(int32_t buildingType, const vec2& position) {
    if (!developerCheck(*this, true, "isDeveloper()")) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    Building* building = Building::buildNew(buildingType, this, position, Building::baAddBuilding);
    if (!building) return nullptr;
    const int32_t uid = building->getUID();
    if (buildingType == Building::btSpacePlatform)
        actions::developer("build_tile", {Param("objUID", uid), Param("x", x), Param("y", y)});
    else
        actions::developer("add_building",
                           {Param("objUID", uid), Param("type", Building::getProtoBuildingTypeByBuildingType(buildingType)),
                            Param("x", x), Param("y", y)});
    const int32_t group = Building::getGroupByBuildingType(buildingType);
    mPower.recalculate(mState == stateSpace,
                       group == Building::bgTower || group == Building::bgTotem ? "towers" : "buildings");
    callScript("onUpdatePower");
    return building;
}

bool StarBase::dev_buildingRemove(Building* building) {
    if (!developerCheck(*this, building != nullptr, "isDeveloper() && building")) return false;
    if (building->getBuildingType() == Building::btHeadquarters) {
        QUV_ASSERT(!"Nobody can create or remove headquaters!");
        return false;
    }
    const uint32_t uid = static_cast<uint32_t>(building->getUID());
    actions::developer(building->getBuildingType() == Building::btSpacePlatform ? "remove_tile" : "remove_building",
                       {Param("objUID", uid)});
    removeBuilding(building);
    return true;
}

Garbage* StarBase::dev_garbageCreate(int32_t garbageType, const vec2& position) {
    if (!developerCheck(*this, true, "isDeveloper()")) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    if (!mGarbages.canAdd()) return nullptr;
    Garbage* garbage = Garbage::create(garbageType, this, position);
    if (!garbage) return nullptr;
    actions::developer("add_garbage", {Param("objUID", garbage->getUID()), Param("garbage_type", garbageType + 1),
                                       Param("x", x), Param("y", y),
                                       Param("player_see", false), Param("crystals_count", garbage->getNumCrystals())});
    return garbage;
}

bool StarBase::dev_garbageRemove(Garbage* garbage) {
    if (!developerCheck(*this, garbage != nullptr, "isDeveloper() && garbage")) return false;
    actions::developer("remove_garbage", {Param("objUID", static_cast<uint32_t>(garbage->getUID()))});
    delete garbage;
    return true;
}

Decoration* StarBase::dev_decorationCreate(int32_t decorationType, const vec2& position) {
    if (!developerCheck(*this, true, "isDeveloper()")) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    if (!mDecorations.canAdd()) return nullptr;
    Decoration* decoration = Decoration::buy(decorationType, this, position);
    if (!decoration) return nullptr;
    actions::developer("add_decoration", {Param("objUID", decoration->getUID()),
                                          Param("decoration_type", decorationType + 1), Param("x", x),
                                          Param("y", y)});
    return decoration;
}

bool StarBase::dev_decorationRemove(Decoration* decoration) {
    if (!developerCheck(*this, decoration != nullptr, "isDeveloper() && decoration")) return false;
    actions::developer("remove_decoration", {Param("objUID", static_cast<uint32_t>(decoration->getUID()))});
    delete decoration;
    return true;
}

bool StarBase::dev_setResource(int32_t resourceType, int32_t count) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < resources::numResourceTypes,
                      "resourceType < numResourceTypes"))
        return false;
    if (count < 0) return false;
    const int32_t delta = count - getResource(resourceType);
    bool result = false;
    if (delta > 0) result = addResourceToStorages(resourceType, delta, true);
    else if (delta < 0) result = takeResourceFromStorages(resourceType, -delta);
    actions::developer("set_resource",
                       {Param("resource_type", resources::toProtoResourceType(resourceType)), Param("count", count)});
    return result;
}

bool StarBase::dev_setCrystals(int32_t count) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (count < 0) return false;
    mPlayerInfo.setCrystals(count);
    actions::developer("set_crystals", {Param("count", count)});
    return true;
}

bool StarBase::dev_setAntimatter(int32_t count) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (count < 0) return false;
    mPlayerInfo.setAntimatter(count);
    actions::developer("set_antimatter", {Param("count", count)});
    return true;
}

bool StarBase::dev_dropEpicState() {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (!mIsEpicBase || mTotalEpicAttack < 1) return false;
    actions::developer("drop_epic_state");
    return true;
}

int32_t StarBase::findDebugAttackGroup(int32_t id) const {
    for (unsigned i = 0; i < mDevAttackGroups.size(); ++i)
        if (mDevAttackGroups[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t StarBase::dev_confAttackAddGroup() {
    if (!developerCheck(*this, true, "isDeveloper()")) return -1;
    if (!mDevAttackGroups.canAdd()) return -1;
    int32_t id = 0;
    for (const DebugAttackGroup& g : mDevAttackGroups)
        if (g.id > id) id = g.id;
    DebugAttackGroup group{};
    group.id = id + 1;
    mDevAttackGroups.add(group);
    return static_cast<int32_t>(mDevAttackGroups.size()) - 1;
}

bool StarBase::dev_confAttackRemoveGroup(int32_t index) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups()) return false;
    const int32_t id = mDevAttackGroups[static_cast<unsigned>(index)].id;
    mDevAttackGroups.removeAt(static_cast<unsigned>(index));
    actions::developer("remove_debug_units_group_for_attack", {Param("group_id", id)});
    return true;
}

bool StarBase::dev_confUnitsSetup(int32_t index, int32_t unitType, int32_t count, int32_t level) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups() || unitType < 0 || unitType >= units::numUnitTypes ||
        level < 1 || level > units::getMaxLevel(unitType, false))
        return false;
    DebugAttackGroup& group = mDevAttackGroups[static_cast<unsigned>(index)];
    group.unitCount[unitType] = count;
    group.unitLevel[unitType] = level;
    actions::developer("set_debug_units_count_for_attack", {Param("group_id", group.id), Param("unit_type", unitType + 1),
                                                             Param("unit_level", level), Param("count", count)});
    return true;
}

bool StarBase::dev_confTechsSetup(int32_t index, int32_t techType, int32_t count, int32_t level) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups() || techType < 0 || techType >= techs::numTechTypes ||
        level < 1 || level > techs::getMaxLevel(techType, false))
        return false;
    DebugAttackGroup& group = mDevAttackGroups[static_cast<unsigned>(index)];
    group.techCount[techType] = count;
    group.techLevel[techType] = level;
    actions::developer("set_debug_technologies_count_for_attack",
                       {Param("group_id", group.id), Param("technology_type", techType + 1),
                        Param("technology_level", level), Param("count", count)});
    return true;
}

bool StarBase::dev_confHeroesSetup(int32_t index, int32_t heroType, int32_t count, int32_t level, int32_t grade) {
    if (!developerCheck(*this, true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups() || heroType < 0 || heroType >= heroes::numHeroTypes ||
        level < 1 || level > heroes::getMaxLevel(heroType, grade))
        return false;
    DebugAttackGroup& group = mDevAttackGroups[static_cast<unsigned>(index)];
    group.heroCount[heroType] = count;
    group.heroLevel[heroType] = level;
    group.heroGrade[heroType] = grade;
    actions::developer("set_debug_heroes_count_for_attack",
                       {Param("group_id", group.id), Param("hero_type", heroType + 1), Param("level", level),
                        Param("grade", grade), Param("count", count)});
    return true;
}

}  // namespace gameAPI
