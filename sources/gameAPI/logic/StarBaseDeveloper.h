#pragma once
// The developer part of a star base: buildings, garbage and decorations placed and
// removed without paying, resources and crystals set, the epic state dropped and the
// debug attack groups configured. Every edit refuses to run outside developer mode.
// The base owns it and outlives it.

#include <cstdint>
#include <iterator>

#include "core/containers/simple_array.h"
#include "sources/gameAPI/logic/BaseObject.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;
class Building;
class Decoration;
class Garbage;

// One debug attack group of the developer base: id; unit counts and levels by unit type;
// technology counts and levels by technology type; hero counts, levels and grades by
// hero type.
struct DebugAttackGroup {
    int32_t id;
    int32_t unitCount[10];
    int32_t unitLevel[10];
    int32_t techCount[10];
    int32_t techLevel[10];
    int32_t heroCount[3];
    int32_t heroLevel[3];
    int32_t heroGrade[3];
};

class StarBaseDeveloper {
public:
    static constexpr unsigned kMaxDebugAttackGroups = 152;

    explicit StarBaseDeveloper(BaseContext& base) : mBase(base) {}
    StarBaseDeveloper(const StarBaseDeveloper&) = delete;
    StarBaseDeveloper& operator=(const StarBaseDeveloper&) = delete;

    // The answer's debug attack groups (by id, in the order their ids first appear) and
    // the epic attack total.
    void load(const game_logic::profile_data::ProfileData& profile);

    // Direct edits, each queued as a developer action.
    Building* dev_buildingCreate(int32_t buildingType, const vec2& position);
    bool dev_buildingRemove(Building* building);
    Garbage* dev_garbageCreate(int32_t garbageType, const vec2& position);
    bool dev_garbageRemove(Garbage* garbage);
    Decoration* dev_decorationCreate(int32_t decorationType, const vec2& position);
    bool dev_decorationRemove(Decoration* decoration);
    bool dev_setResource(int32_t resourceType, int32_t count);
    bool dev_setCrystals(int32_t count);
    bool dev_setAntimatter(int32_t count);
    bool dev_dropEpicState();
    int32_t dev_getTotalEpicAttack() const { return mTotalEpicAttack; }
    // Sends the queued actions at once.
    bool dev_saveChanges();

    // The debug attack groups.
    int32_t dev_confAttackAddGroup();
    bool dev_confAttackRemoveGroup(int32_t index);
    bool dev_confUnitsSetup(int32_t index, int32_t unitType, int32_t count, int32_t level);
    bool dev_confTechsSetup(int32_t index, int32_t techType, int32_t count, int32_t level);
    bool dev_confHeroesSetup(int32_t index, int32_t heroType, int32_t count, int32_t level, int32_t grade);
    int32_t findDebugAttackGroup(int32_t id) const;
    int32_t getNumDebugAttackGroups() const { return static_cast<int32_t>(mGroups.size()); }
    const DebugAttackGroup& getDebugAttackGroup(int32_t index) const { return mGroups[static_cast<unsigned>(index)]; }
    // One figure of the group at `index` by type; -1 outside the groups or the types.
    int32_t dev_confUnitsGetCount(int32_t index, int32_t type) const { return figure<&G::unitCount>(index, type); }
    int32_t dev_confUnitsGetLevel(int32_t index, int32_t type) const { return figure<&G::unitLevel>(index, type); }
    int32_t dev_confTechsGetCount(int32_t index, int32_t type) const { return figure<&G::techCount>(index, type); }
    int32_t dev_confTechsGetLevel(int32_t index, int32_t type) const { return figure<&G::techLevel>(index, type); }
    int32_t dev_confHeroesGetCount(int32_t index, int32_t type) const { return figure<&G::heroCount>(index, type); }
    int32_t dev_confHeroesGetLevel(int32_t index, int32_t type) const { return figure<&G::heroLevel>(index, type); }
    int32_t dev_confHeroesGetGrade(int32_t index, int32_t type) const { return figure<&G::heroGrade>(index, type); }

private:
    using G = DebugAttackGroup;
    template <auto Figures>
    int32_t figure(int32_t index, int32_t type) const {
        if (index < 0 || index >= getNumDebugAttackGroups()) return -1;
        const auto& figures = getDebugAttackGroup(index).*Figures;
        return type >= 0 && type < static_cast<int32_t>(std::size(figures)) ? figures[type] : -1;
    }

    // True in developer mode with the object given; otherwise the logged check.
    bool check(bool object, const char* text) const;

    BaseContext& mBase;
    simple_array<DebugAttackGroup, kMaxDebugAttackGroups> mGroups;
    int32_t mTotalEpicAttack = 0;
};

}  // namespace gameAPI
