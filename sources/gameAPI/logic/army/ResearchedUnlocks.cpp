#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"

#include <climits>
#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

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

// Antimatter variants research as their base buildings; out of range is the empty name.
const char* targetName(int32_t kind, int32_t target) {
    switch (kind) {
        case ResearchedUnlocks::tBuilding: {
            const int32_t type = Building::getBaseBuildingType(target);
            if (type >= 0 && type < Building::numBuildingTypes) return Building::getTypeName(type);
            QUV_ASSERT_AT(__FILE__, __LINE__, "type < numBuildingTypes");
            return "";
        }
        case ResearchedUnlocks::tUnit:
            if (target >= 0 && target < units::numUnitTypes) return units::getName(target);
            QUV_ASSERT_AT(__FILE__, __LINE__, "unitType < numUnitTypes");
            return "";
        case ResearchedUnlocks::tHero:
            if (target >= 0 && target < heroes::numHeroTypes) return heroes::getName(target);
            QUV_ASSERT_AT(__FILE__, __LINE__, "type < numTypes");
            return "";
        case ResearchedUnlocks::tTech:
            if (target >= 0 && target < techs::numTechTypes) return techs::getName(target);
            QUV_ASSERT_AT(__FILE__, __LINE__, "techType < numTechTypes");
            return "";
        default: return "";
    }
}

}  // namespace

int32_t ResearchedUnlocks::getTargetByProtoId(int32_t kind, int32_t protoId) {
    switch (kind) {
        case tBuilding: {
            const int32_t buildingType = protoId < 38 ? protoId - 1 : protoId;
            QUV_ASSERT_AS(buildingType < Building::numBuildingTypes, "buildingType < numBuildingTypes");
            return buildingType;
        }
        case tUnit: {
            const int32_t unitType = protoId - 1;
            QUV_ASSERT_AS(unitType < units::numUnitTypes, "unitType < numUnitTypes");
            return unitType;
        }
        case tHero:
            if (protoId >= 0 && protoId <= 3) return protoId - 1;
            QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown hero type from proto!\"");
            return 3;
        case tTech: {
            const int32_t techType = protoId - 1;
            QUV_ASSERT_AS(techType < techs::numTechTypes, "techType < numTechTypes");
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
    // A target without a name would match entries that lack their "target_type".
    if (!*wantedTarget) return plist::Elem();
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

int32_t ResearchedUnlocks::getProtoTargetId(int32_t kind, int32_t target) {
    switch (kind) {
        case tBuilding: return Building::getProtoBuildingTypeByBuildingType(target);
        case tUnit:
            QUV_ASSERT_AS(target < units::numUnitTypes, "unitType < numUnitTypes");
            return target + 1;
        case tHero:
            QUV_ASSERT_AS(target >= 0 && target < heroes::numHeroTypes, "type >=0 && type < numTypes");
            return target + 1;
        case tTech:
            QUV_ASSERT_AS(target < techs::numTechTypes, "techType < numTechTypes");
            return target + 1;
        default: return -1;
    }
}

int32_t ResearchedUnlocks::getResearcherType(int32_t kind, int32_t target, int32_t level) {
    int32_t researcher = Building::numBuildingTypes;
    getUnlockInfo(kind, target, level, &researcher, nullptr);
    return researcher;
}

int32_t ResearchedUnlocks::getResearcherLevel(int32_t kind, int32_t target, int32_t level) {
    int32_t researcherLevel = 0;
    getUnlockInfo(kind, target, level, nullptr, &researcherLevel);
    return researcherLevel;
}

int32_t ResearchedUnlocks::getResearchResourceType(int32_t kind, int32_t target, int32_t level) {
    plist::Elem info = getUnlockInfo(kind, target, level);
    if (info.isNull()) return resources::numResourceTypes;
    return resources::getResourceTypeByName(info.get("resource_type").getString(""));
}

}  // namespace gameAPI
