#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"

#include <climits>
#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

const char* kindName(int32_t kind) {
    switch (kind) {
        case ResearchedUnlocks::tBuilding: return "building";
        case ResearchedUnlocks::tUnit: return "unit";
        case ResearchedUnlocks::tHero: return "hero";
        case ResearchedUnlocks::tTech: return "tech";
        default: return "";
    }
}

const char* targetName(int32_t kind, int32_t target) {
    switch (kind) {
        case ResearchedUnlocks::tBuilding: return Building::getTypeName(Building::getBaseBuildingType(target));
        case ResearchedUnlocks::tUnit: QUV_ASSERT(target < units::numUnitTypes); return units::getName(target);
        case ResearchedUnlocks::tHero: return heroes::getName(target);
        case ResearchedUnlocks::tTech: QUV_ASSERT(target < techs::numTechTypes); return techs::getName(target);
        default: return "";
    }
}

}  // namespace

int32_t ResearchedUnlocks::getTargetByProtoId(int32_t kind, int32_t protoId) {
    switch (kind) {
        case tBuilding: {
            const int32_t buildingType = protoId < 38 ? protoId - 1 : protoId;
            QUV_ASSERT(buildingType < Building::numBuildingTypes);
            return buildingType;
        }
        case tUnit: {
            const int32_t unitType = protoId - 1;
            QUV_ASSERT(unitType < units::numUnitTypes);
            return unitType;
        }
        case tHero:
            if (protoId >= 0 && protoId <= 3) return protoId - 1;
            QUV_ASSERT(!"Unknown hero type from proto!");
            return 3;
        case tTech: {
            const int32_t techType = protoId - 1;
            QUV_ASSERT(techType < techs::numTechTypes);
            return techType;
        }
        default: return -1;
    }
}

void ResearchedUnlocks::load(
    const google::protobuf::RepeatedPtrField<game_logic::research_unlocks::ResearchedUnlock>& list) {
    mEntries.clear();
    for (const auto& record : list) {
        if (record.level() > static_cast<uint32_t>(INT32_MAX) || record.target_id() > static_cast<uint32_t>(INT32_MAX))
            continue;
        const int32_t target = getTargetByProtoId(record.type(), static_cast<int32_t>(record.target_id()));
        const int32_t level = static_cast<int32_t>(record.level());
        if (target < 0 || level < 0) continue;
        addUnlock(record.type(), target, level);
    }
}

bool ResearchedUnlocks::addUnlock(int32_t kind, int32_t target, int32_t level) {
    const int32_t type = kind;
    if (!QUV_CHECK((type > Type::tInvalid) && (type < Type::numTypes))) return false;
    for (Entry& e : mEntries) {
        if (e.kind != kind || e.target != target) continue;
        if (level > e.level) e.level = level;
        return true;
    }
    mEntries.push_back({kind, target, level});
    return true;
}

int32_t ResearchedUnlocks::getLevel(int32_t kind, int32_t target) const {
    for (const Entry& e : mEntries)
        if (e.kind == kind && e.target == target) return e.level;
    return 0;
}

plist::Elem ResearchedUnlocks::getUnlockInfo(int32_t kind, int32_t target, int32_t level, int32_t* researcherType,
                                             int32_t* researcherLevel) {
    const int32_t type = kind;
    if (!QUV_CHECK((type > Type::tInvalid) && (type < Type::numTypes))) return plist::Elem();
    const char* wantedKind = kindName(kind);
    const char* wantedTarget = targetName(kind, target);
    plist::Elem researchers = cfg::get(cfg::docResearchUnlocks).get("unlocks_info");
    for (int32_t r = 0; r < researchers.getNumElems(); ++r) {
        plist::Elem steps = researchers.getAt(r);
        for (int32_t s = 0; s < steps.getNumElems(); ++s) {
            plist::Elem step = steps.getAt(s);
            for (int32_t e = 0; e < step.getNumElems(); ++e) {
                plist::Elem entry = step.getAt(e);
                if (strcmp(entry.get("research_type").getString(""), wantedKind) != 0) continue;
                if (strcmp(entry.get("target_type").getString(""), wantedTarget) != 0) continue;
                if (entry.get("level").getInt(-1) != level) continue;
                if (researcherType) {
                    const char* name = steps.element() ? steps.element()->getName() : nullptr;
                    *researcherType = Building::getTypeByName(name);
                }
                if (researcherLevel) *researcherLevel = s;
                return entry;
            }
        }
    }
    return plist::Elem();
}

}  // namespace gameAPI
