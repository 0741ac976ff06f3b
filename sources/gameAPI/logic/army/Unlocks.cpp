#include "sources/gameAPI/logic/army/Unlocks.h"

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"

namespace gameAPI {

namespace {

constexpr int32_t kFirstType = Unlocks::tMain;
constexpr int32_t kLastType = Unlocks::numTypes - 1;

void logBadType(int32_t type, const char* function, int line) {
    quv_log(elError, __FILE__, function, line, "Unlock type( %d ) incorrect! Valide range[ %d: %d ]\n", type,
            kFirstType, kLastType);
}

}  // namespace

void Unlocks::load(const google::protobuf::RepeatedPtrField<game_logic::unlocks::Unlock>& entries) {
    // Past the bound load reads no entry, so only that many are taken over.
    Entry pairs[numTypes] = {};
    const int count = entries.size();
    for (int i = 0; i < count && i < numTypes; ++i) pairs[i] = {entries.Get(i).type(), entries.Get(i).state()};
    load(pairs, count);
}

void Unlocks::load(const Entry* entries, int count) {
    mIsLoaded = false;
    for (int32_t& state : mStates) state = sNotLoaded;
    if (count <= 0) return;
    if (count > kLastType) {
        quv_log(elError, __FILE__, "Unlocks::load", __LINE__,
                "Unlocks loaded states count( %d ) != states count in Enum( %d )\n", count, kLastType);
        QUV_ASSERT_AT(__FILE__, __LINE__, "mIsLoaded == true");
        return;
    }
    if (!QUV_CHECK(entries)) return;
    mIsLoaded = true;
    for (int i = 0; i < count; ++i) {
        const int32_t type = entries[i].type;
        const int32_t state = entries[i].state;
        if (!validType(type) || state < sLocked || state > sOpened) {
            quv_log(
                elError, __FILE__, "Unlocks::load", __LINE__,
                "Unlock type( %d ) with state( %d ) incorrect! Valid type range[ %d: %d ], state range [ %d: %d ]\n",
                type, state, kFirstType, kLastType, static_cast<int32_t>(sLocked), static_cast<int32_t>(sOpened));
            mIsLoaded = false;
            break;
        }
        mStates[type] = state;
    }
    QUV_ASSERT_AS(mIsLoaded, "mIsLoaded == true");
}

int32_t Unlocks::applyRule(int32_t type, int32_t stored) const {
    if (type != tEditor || (stored != sNotLoaded && stored != sLocked)) return stored;
    return mStarBase && mStarBase->getHeadquartersLevel() >= kEditorHeadquartersLevel ? sTutorial : sLocked;
}

int32_t Unlocks::getState(int32_t type) const {
    if (!validType(type)) {
        logBadType(type, "Unlocks::getState", __LINE__);
        return sNotLoaded;
    }
    if (!mIsLoaded) return sNotLoaded;
    return applyRule(type, mStates[type]);
}

bool Unlocks::isStateLocked(int32_t type) const {
    if (!validType(type)) {
        logBadType(type, "Unlocks::isStateLocked", __LINE__);
        return false;
    }
    const int32_t state = getState(type);
    return state == sLocked || state == sNotLoaded;
}

void Unlocks::openState(int32_t type) {
    if (!mIsLoaded) {
        quv_log(elError, __FILE__, "Unlocks::openState", __LINE__,
                "Fail openUnlock state_type( %d ): Unlucks struct don't load!\n", type);
        return;
    }
    if (!validType(type)) {
        logBadType(type, "Unlocks::openState", __LINE__);
        return;
    }
    if (applyRule(type, mStates[type]) == sNotLoaded) {
        quv_log(elWarning, __FILE__, "Unlocks::openState", __LINE__, "Fail open Unlock state_type( %d ) not loaded.\n",
                type);
        return;
    }
    mStates[type] = sOpened;
    actions::own("set_unlock_state", {actions::Param("unlock_type", type),
                                      actions::Param("unlock_state", static_cast<int32_t>(sOpened))});
}

Unlocks& Unlocks::getCurrentUnlocks(BaseContext* base) {
    if (!base) {
        static Unlocks temporary;
        quv_log(elError, __FILE__, "Unlocks::getCurrentUnlocks", __LINE__,
                "StarBase isn't exist! return temp Unlocks\n");
        QUV_ASSERT_AT(__FILE__, __LINE__, "starBase");
        // Whatever a caller did to it, it answers as never loaded.
        temporary = Unlocks();
        return temporary;
    }
    return base->getCurrentUnlocks();
}

}  // namespace gameAPI
