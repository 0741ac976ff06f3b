// Every developer edit is applied at once and queued as a developer action.
#include "sources/gameAPI/logic/StarBaseDeveloper.h"

#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseCosts.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

using actions::Param;

bool StarBaseDeveloper::check(bool object, const char* text) const {
    return QUV_CHECK_AS(mBase.isDeveloper() && object, text);
}

namespace {

// Reads one kind of the answer's debug attack groups into the group of each record's id:
// `entries` lists a record's entries, `typeOf` gives an entry's type counted from 1, and
// `set` stores an entry of a type below `numTypes`. Stops at the first group that does
// not fit.
template <typename Records, typename GroupFor, typename Entries, typename TypeOf, typename Set>
void loadGroups(const Records& records, GroupFor groupFor, Entries entries, TypeOf typeOf, int32_t numTypes, Set set) {
    for (const auto& record : records) {
        DebugAttackGroup* group = groupFor(record.group_id());
        if (!group) break;
        for (const auto& entry : entries(record)) {
            const int32_t type = static_cast<int32_t>(typeOf(entry)) - 1;
            if (type < 0 || type >= numTypes) continue;
            set(*group, type, entry);
        }
    }
}

// Stores an entry's count and level at its type in the group's arrays of its kind.
template <size_t N>
auto countAndLevel(int32_t (DebugAttackGroup::*count)[N], int32_t (DebugAttackGroup::*level)[N]) {
    return [count, level](DebugAttackGroup& group, int32_t type, const auto& entry) {
        (group.*count)[type] = static_cast<int32_t>(entry.count());
        (group.*level)[type] = static_cast<int32_t>(entry.level());
    };
}

}  // namespace

void StarBaseDeveloper::load(const game_logic::profile_data::ProfileData& profile) {
    if (profile.has_epic_total_attack()) mTotalEpicAttack = static_cast<int32_t>(profile.epic_total_attack());
    auto groupFor = [this](uint32_t id) -> DebugAttackGroup* {
        const int32_t index = findDebugAttackGroup(static_cast<int32_t>(id));
        if (index >= 0) return &mGroups[static_cast<unsigned>(index)];
        if (!mGroups.canAdd()) return nullptr;
        DebugAttackGroup group{};
        group.id = static_cast<int32_t>(id);
        mGroups.add(group);
        return &mGroups.back();
    };
    auto attacks = [](const auto& record) -> const auto& { return record.attacks(); };
    loadGroups(
        profile.debug_units_attack_groups(), groupFor, attacks, [](const auto& unit) { return unit.unit_type(); },
        units::numUnitTypes, countAndLevel(&DebugAttackGroup::unitCount, &DebugAttackGroup::unitLevel));
    loadGroups(
        profile.debug_technology_attack_groups(), groupFor, attacks, [](const auto& tech) { return tech.tech_type(); },
        techs::numTechTypes, countAndLevel(&DebugAttackGroup::techCount, &DebugAttackGroup::techLevel));
    const auto heroCountAndLevel = countAndLevel(&DebugAttackGroup::heroCount, &DebugAttackGroup::heroLevel);
    loadGroups(
        profile.debug_heroes_attack_groups(), groupFor,
        [](const auto& record) -> const auto& { return record.heroes(); },
        [](const auto& hero) { return hero.hero_type(); }, heroes::numHeroTypes,
        [&](DebugAttackGroup& group, int32_t type, const auto& hero) {
            heroCountAndLevel(group, type, hero);
            group.heroGrade[type] = static_cast<int32_t>(hero.grade());
        });
}

Building* StarBaseDeveloper::dev_buildingCreate(int32_t buildingType, const vec2& position) {
    if (!checkBuildingType(buildingType) || !check(true, "isDeveloper()")) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    Building* building = buildNewBuilding(buildingType, &mBase, position, Building::baAddBuilding);
    if (!building) return nullptr;
    const int32_t uid = building->getUID();
    if (buildingType == Building::btSpacePlatform)
        actions::developer("build_tile", {Param("objUID", uid), Param("x", x), Param("y", y)});
    else
        actions::developer("add_building", {Param("objUID", uid),
                                            Param("type", Building::getProtoBuildingTypeByBuildingType(buildingType)),
                                            Param("x", x), Param("y", y)});
    const int32_t group = Building::getGroupByBuildingType(buildingType);
    mBase.recalculatePower(group == Building::bgTower || group == Building::bgTotem ? "towers" : "buildings");
    mBase.callScript("onUpdatePower");
    return building;
}

bool StarBaseDeveloper::dev_buildingRemove(Building* building) {
    if (!check(building != nullptr, "isDeveloper() && building")) return false;
    if (building->getBuildingType() == Building::btHeadquarters) {
        QUV_ASSERT(!"Nobody can create or remove headquaters!");
        return false;
    }
    const uint32_t uid = static_cast<uint32_t>(building->getUID());
    actions::developer(building->getBuildingType() == Building::btSpacePlatform ? "remove_tile" : "remove_building",
                       {Param("objUID", uid)});
    mBase.removeBuilding(building);
    return true;
}

Garbage* StarBaseDeveloper::dev_garbageCreate(int32_t garbageType, const vec2& position) {
    if (!check(true, "isDeveloper()")) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    if (!mBase.garbageList().canAdd()) return nullptr;
    Garbage* garbage = Garbage::create(garbageType, &mBase, position);
    if (!garbage) return nullptr;
    actions::developer("add_garbage", {Param("objUID", garbage->getUID()), Param("garbage_type", garbageType + 1),
                                       Param("x", x), Param("y", y),
                                       Param("player_see", false), Param("crystals_count", garbage->getNumCrystals())});
    return garbage;
}

bool StarBaseDeveloper::dev_garbageRemove(Garbage* garbage) {
    if (!check(garbage != nullptr, "isDeveloper() && garbage")) return false;
    actions::developer("remove_garbage", {Param("objUID", static_cast<uint32_t>(garbage->getUID()))});
    delete garbage;
    return true;
}

Decoration* StarBaseDeveloper::dev_decorationCreate(int32_t decorationType, const vec2& position) {
    if (!check(true, "isDeveloper()")) return nullptr;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return nullptr;
    if (!mBase.decorationList().canAdd()) return nullptr;
    Decoration* decoration = Decoration::buy(decorationType, &mBase, position);
    if (!decoration) return nullptr;
    actions::developer("add_decoration", {Param("objUID", decoration->getUID()),
                                          Param("decoration_type", decorationType + 1), Param("x", x),
                                          Param("y", y)});
    return decoration;
}

bool StarBaseDeveloper::dev_decorationRemove(Decoration* decoration) {
    if (!check(decoration != nullptr, "isDeveloper() && decoration")) return false;
    actions::developer("remove_decoration", {Param("objUID", static_cast<uint32_t>(decoration->getUID()))});
    delete decoration;
    return true;
}

bool StarBaseDeveloper::dev_setResource(int32_t resourceType, int32_t count) {
    if (!check(true, "isDeveloper()")) return false;
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < resources::numResourceTypes,
                      "resourceType < numResourceTypes"))
        return false;
    if (count < 0) return false;
    const int32_t delta = count - mBase.getResource(resourceType);
    bool result = false;
    if (delta > 0)
        result = mBase.addResourceToStorages(resourceType, delta, true);
    else if (delta < 0)
        result = mBase.takeResourceFromStorages(resourceType, -delta);
    actions::developer("set_resource",
                       {Param("resource_type", resources::toProtoResourceType(resourceType)), Param("count", count)});
    return result;
}

bool StarBaseDeveloper::dev_setCrystals(int32_t count) {
    if (!check(true, "isDeveloper()")) return false;
    if (count < 0) return false;
    mBase.getPlayerInfoPtr()->setCrystals(count);
    actions::developer("set_crystals", {Param("count", count)});
    return true;
}

bool StarBaseDeveloper::dev_setAntimatter(int32_t count) {
    if (!check(true, "isDeveloper()")) return false;
    if (count < 0) return false;
    mBase.getPlayerInfoPtr()->setAntimatter(count);
    actions::developer("set_antimatter", {Param("count", count)});
    return true;
}

bool StarBaseDeveloper::dev_dropEpicState() {
    if (!check(true, "isDeveloper()")) return false;
    if (!mBase.getIsEpicBase() || mTotalEpicAttack < 1) return false;
    actions::developer("drop_epic_state");
    return true;
}

bool StarBaseDeveloper::dev_saveChanges() {
    if (!check(true, "isDeveloper()")) return false;
    protocol::sendActions(true);
    return true;
}

int32_t StarBaseDeveloper::findDebugAttackGroup(int32_t id) const {
    for (unsigned i = 0; i < mGroups.size(); ++i)
        if (mGroups[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t StarBaseDeveloper::dev_confAttackAddGroup() {
    if (!check(true, "isDeveloper()")) return -1;
    if (!mGroups.canAdd()) return -1;
    int32_t id = 0;
    for (const DebugAttackGroup& g : mGroups)
        if (g.id > id) id = g.id;
    DebugAttackGroup group{};
    group.id = id + 1;
    mGroups.add(group);
    return static_cast<int32_t>(mGroups.size()) - 1;
}

bool StarBaseDeveloper::dev_confAttackRemoveGroup(int32_t index) {
    if (!check(true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups()) return false;
    const int32_t id = mGroups[static_cast<unsigned>(index)].id;
    mGroups.removeAt(static_cast<unsigned>(index));
    actions::developer("remove_debug_units_group_for_attack", {Param("group_id", id)});
    return true;
}

bool StarBaseDeveloper::dev_confUnitsSetup(int32_t index, int32_t unitType, int32_t count, int32_t level) {
    if (!check(true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups() || unitType < 0 || unitType >= units::numUnitTypes ||
        level < 1 || level > units::getMaxLevel(unitType, false))
        return false;
    DebugAttackGroup& group = mGroups[static_cast<unsigned>(index)];
    group.unitCount[unitType] = count;
    group.unitLevel[unitType] = level;
    actions::developer("set_debug_units_count_for_attack",
                       {Param("group_id", group.id), Param("unit_type", unitType + 1), Param("unit_level", level),
                        Param("count", count)});
    return true;
}

bool StarBaseDeveloper::dev_confTechsSetup(int32_t index, int32_t techType, int32_t count, int32_t level) {
    if (!check(true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups() || techType < 0 || techType >= techs::numTechTypes ||
        level < 1 || level > techs::getMaxLevel(techType, false))
        return false;
    DebugAttackGroup& group = mGroups[static_cast<unsigned>(index)];
    group.techCount[techType] = count;
    group.techLevel[techType] = level;
    actions::developer("set_debug_technologies_count_for_attack",
                       {Param("group_id", group.id), Param("technology_type", techType + 1),
                        Param("technology_level", level), Param("count", count)});
    return true;
}

bool StarBaseDeveloper::dev_confHeroesSetup(int32_t index, int32_t heroType, int32_t count, int32_t level,
                                            int32_t grade) {
    if (!check(true, "isDeveloper()")) return false;
    if (index < 0 || index >= getNumDebugAttackGroups() || heroType < 0 || heroType >= heroes::numHeroTypes ||
        level < 1 || level > heroes::getMaxLevel(heroType, grade))
        return false;
    DebugAttackGroup& group = mGroups[static_cast<unsigned>(index)];
    group.heroCount[heroType] = count;
    group.heroLevel[heroType] = level;
    group.heroGrade[heroType] = grade;
    actions::developer("set_debug_heroes_count_for_attack",
                       {Param("group_id", group.id), Param("hero_type", heroType + 1), Param("level", level),
                        Param("grade", grade), Param("count", count)});
    return true;
}

}  // namespace gameAPI
