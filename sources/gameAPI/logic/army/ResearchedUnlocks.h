#pragma once
// The unlocks a player has researched: the highest level per kind and target, which
// caps the levels of buildings, units, technologies and hero grades.

#include <cstdint>
#include <vector>

#include "core/plist/plist.h"
#include "research_unlocks.pb.h"

namespace gameAPI {

class ResearchedUnlocks {
public:
    enum Type : int32_t { tInvalid = 0, tBuilding = 1, tUnit = 2, tHero = 3, tTech = 4, numTypes = 5 };

    void load(const google::protobuf::RepeatedPtrField<game_logic::research_unlocks::ResearchedUnlock>& list);
    // Keeps the higher level of an existing entry.
    bool addUnlock(int32_t kind, int32_t target, int32_t level);
    // The level of the first entry of that kind and target; 0 when none.
    int32_t getLevel(int32_t kind, int32_t target) const;
    static int32_t getTargetByProtoId(int32_t kind, int32_t protoId);
    // The "unlocks_info" entry of that step, with its researcher building type and level
    // (left unwritten when there is none); null when the configuration lacks it.
    static plist::Elem getUnlockInfo(int32_t kind, int32_t target, int32_t level, int32_t* researcherType = nullptr,
                                     int32_t* researcherLevel = nullptr);

private:
    struct Entry {
        int32_t kind;
        int32_t target;
        int32_t level;
    };
    std::vector<Entry> mEntries;
};

}  // namespace gameAPI
