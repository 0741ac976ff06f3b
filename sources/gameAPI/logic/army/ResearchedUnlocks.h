#pragma once
// The unlocks a player has researched: the highest level per kind and target, which
// caps the levels of buildings, units, technologies and hero grades. Also the reader of
// the "research_unlocks" document (who researches an unlock, at which of its steps, for
// what) and the conversions of research targets to and from the protocol's numbers.

#include <cstdint>
#include <vector>

#include "core/enum_list.h"
#include "core/plist/plist.h"
#include "research_unlocks.pb.h"

namespace gameAPI {

class ResearchedUnlocks {
public:
#define QUV_RESEARCHED_UNLOCK_TYPES(X) X(tInvalid, 0) X(tBuilding, 1) X(tUnit, 2) X(tHero, 3) X(tTech, 4)
    enum Type : int32_t { QUV_RESEARCHED_UNLOCK_TYPES(QUV_ENUMERATOR) numTypes = 5 };

    struct Entry {
        int32_t kind;
        int32_t target;
        int32_t level;
    };

    void load(const google::protobuf::RepeatedPtrField<game_logic::research_unlocks::ResearchedUnlock>& list);
    // Keeps the higher level of an existing entry.
    bool addUnlock(int32_t kind, int32_t target, int32_t level);
    // The level of the entry of that kind and target; 0 when none.
    int32_t getLevel(int32_t kind, int32_t target) const;
    const std::vector<Entry>& getEntries() const { return mEntries; }

    // Protocol numbering: buildings below the space platform are one up, units, heroes and
    // technologies are one up. An unknown kind gives -1.
    static int32_t getTargetByProtoId(int32_t kind, int32_t protoId);
    static int32_t getProtoTargetId(int32_t kind, int32_t target);

    // The "unlocks_info" entry of that step, with its researcher building type and level
    // (left unwritten when there is none); null when the configuration lacks it.
    static plist::Elem getUnlockInfo(int32_t kind, int32_t target, int32_t level, int32_t* researcherType = nullptr,
                                     int32_t* researcherLevel = nullptr);
    // numBuildingTypes, 0 and numResourceTypes for an unlock the configuration lacks.
    static int32_t getResearcherType(int32_t kind, int32_t target, int32_t level);
    static int32_t getResearcherLevel(int32_t kind, int32_t target, int32_t level);
    static int32_t getResearchResourceType(int32_t kind, int32_t target, int32_t level);

private:
    std::vector<Entry> mEntries;
};

}  // namespace gameAPI
