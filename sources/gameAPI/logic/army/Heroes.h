#pragma once
// The base's heroes as the star base and its headquarters use them: kind, level, grade,
// clone, damage and repair, and the level-up and repair processes the headquarters runs.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/plist/plist.h"

namespace game_logic::heroes {
class Hero;
}

namespace gameAPI {

class HeroLevelUpProcess;
class HeroRepairProcess;

class Hero {
public:
    enum Type : int32_t { htTank = 0, htKiller = 1, htHealer = 2, numTypes = 3 };

    // Protocol 1..3 give 0..2; anything else "Unknown hero type from proto!" and numTypes.
    static int32_t typeFromProto(int32_t protoType);
    // "heroes"."heroes_research_price"[level - 1].
    static plist::Elem getResearchPrice(int32_t level);

    bool isLevelUpInProgress() const { return mLevelUpProcess != nullptr; }
    bool isRepairInProgress() const { return mRepairProcess != nullptr; }

    int32_t mType = numTypes;
    int32_t mLevel = 0;
    int32_t mGrade = 0;
    int32_t mCloneNumber = 0;
    int32_t mReceivedDamage = 0;
    int64_t mRepairEndTime = 0;
    int64_t mRepairTime = 0;
    bool mAttackEnabled = false;
    int32_t mAttackSlot = -1;
    bool mSpaceAttackEnabled = false;
    int32_t mSpaceAttackSlot = -1;
    bool mNewLevel = false;
    HeroLevelUpProcess* mLevelUpProcess = nullptr;
    HeroRepairProcess* mRepairProcess = nullptr;
    int32_t mDefencePadUID = 0;
    int32_t mSpaceDefencePadUID = 0;
};

class HeroesInventory {
public:
    // The heroes (one per clone) that a record describes; skipRepairing leaves out clones
    // under repair, firstCloneOnly takes only the first clone (defense mode).
    bool load(const game_logic::heroes::Hero& info, bool skipRepairing, bool firstCloneOnly);
    bool isLoaded() const { return mLoaded; }
    int32_t getCount() const { return static_cast<int32_t>(mHeroes.size()); }
    Hero* getHero(int32_t index) const;
    Hero* getFirstHero(int32_t type) const;
    Hero* findHero(int32_t type, int32_t cloneNumber) const;

private:
    bool mLoaded = false;
    std::vector<std::unique_ptr<Hero>> mHeroes;
};

}  // namespace gameAPI
