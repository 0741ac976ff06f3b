#pragma once
// The open state of the game's features (quests, missions, modules, ratings, the editor
// and others) as the server keeps it in a player's record: still locked, shown in its
// tutorial form, or open. Each player record holds one, with the base that holds the
// record; a base's current one belongs to the record that its mode shows. Opening a
// feature is reported to the server. Main thread only.

#include <cstdint>

#include "core/enum_list.h"
#include "unlocks.pb.h"

namespace gameAPI {

class BaseContext;

class Unlocks {
public:
    // The features and the states with their script names, in the scripts' order.
#define QUV_UNLOCK_TYPES(X)            \
    X(tMain, MAIN, 1)                  \
    X(tQuests, QUESTS, 2)              \
    X(tMissions, MISSIONS, 3)          \
    X(tDailyRewards, DAILY_REWARDS, 4) \
    X(tModules, MODULES, 5)            \
    X(tRating, RATING, 6)              \
    X(tLeagueRound, LEAGUE_ROUND, 7)   \
    X(tAntimatter, ANTIMATTER, 8)      \
    X(tRevenge, REVENGE, 9)            \
    X(tRaid, RAID, 13)                 \
    X(tDuel, DUEL, 14)                 \
    X(tEditor, EDITOR, 15)             \
    X(tHeroes, HEROES, 16)             \
    X(numTypes, NUM, 17)
    enum Type : int32_t { QUV_UNLOCK_TYPES(QUV_RENAMED_ENUMERATOR) };
#define QUV_UNLOCK_STATES(X) \
    X(sLocked, LOCKED, 1) X(sTutorial, TUTORIAL, 2) X(sOpened, OPENED, 3) X(sNotLoaded, NOTLOADED, 0)
    enum State : int32_t { QUV_UNLOCK_STATES(QUV_RENAMED_ENUMERATOR) };
    // Headquarters level from which the editor leaves its locked state.
    static constexpr int32_t kEditorHeadquartersLevel = 5;

    // One state as the server numbers it.
    struct Entry {
        int32_t type;
        int32_t state;
    };

    // `starBase`: the base whose headquarters the editor's rule reads (none: the rule locks).
    explicit Unlocks(const BaseContext* starBase = nullptr) : mStarBase(starBase) {}

    void load(const google::protobuf::RepeatedPtrField<game_logic::unlocks::Unlock>& entries);
    // The same from plain pairs; stops past 16 entries and at the first bad type or state.
    void load(const Entry* entries, int count);
    bool isLoaded() const { return mIsLoaded; }

    // NOTLOADED for a type outside 1..16 (logged) and while not loaded.
    int32_t getState(int32_t type) const;
    // True for LOCKED and NOTLOADED; false for a type outside 1..16 (logged).
    bool isStateLocked(int32_t type) const;
    // Stores OPENED and reports it, unless the state was never loaded.
    void openState(int32_t type);

    // The unlocks of the record that the mode of `starBase` (the base shown, or the one
    // loading) shows; a shared never-loaded one without a base.
    static Unlocks& getCurrentUnlocks(BaseContext* starBase);

private:
    static bool validType(int32_t type) { return type >= tMain && type < numTypes; }
    // A stored NOTLOADED or LOCKED of a type with a rule gives the rule's state.
    int32_t applyRule(int32_t type, int32_t stored) const;

    const BaseContext* mStarBase;
    int32_t mStates[numTypes] = {};
    bool mIsLoaded = false;
};

}  // namespace gameAPI
