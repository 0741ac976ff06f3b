#pragma once
// Steps a battle without a window: the battle's map objects in the order they were added,
// whole steps of the battle clock for each frame given, and inputs applied at the battle
// times they were recorded for, before the step that starts at or after that time (then
// the parts' steps, then the objects). Every
// step's hash is kept, so a live battle and its replay (or one battle at two frame rates)
// compare step by step.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "core/live_object.h"
#include "sources/gameplay/battle/battle.h"

class GameLuaObject;
class UpdateLogic;

namespace map {
class Grid;
}

namespace gameAPI {
class Building;
class StarBase;
}  // namespace gameAPI

namespace battle {

class Runner {
public:
    using Input = std::function<void(Runner& runner)>;

    // Begins a battle with `seed` on a new ground or space grid (the path finder's
    // process-wide grid, replacing one left over).
    explicit Runner(uint64_t seed, bool isSpace = false);
    // Ends the battle, deletes the objects still in it and the grid.
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // A map object centred on `cell` with a footprint of `size` cells, owning `logic`
    // (null allowed); it gets the runner's next object number as its place in the hash (the
    // battle's uids are the units').
    GameLuaObject* addObject(glm::vec2 cell, int32_t size, UpdateLogic* logic);
    // A map object for every building of `base`, by building type and then in the base's
    // order, its corner cell at the building's position, its cells marked as taken; each
    // gets the logic `makeLogic` gives (null allowed). The objects added.
    using LogicMaker = std::function<UpdateLogic*(GameLuaObject& object, const gameAPI::Building& building)>;
    int32_t addStarBase(const gameAPI::StarBase& base, const LogicMaker& makeLogic);
    // An input for battle time `time` seconds (a negative time is logged and taken as 0).
    void addInput(double time, Input input);

    // One frame of dt seconds: the clock's steps for it, each with its inputs first.
    int32_t frame(float dt);
    // The map objects still in the battle, in the order added.
    std::vector<GameLuaObject*> objects() const;

    Battle& battle() { return mBattle; }
    // The hash of the state now: the battle (clock, generator, uids, parts), every map object
    // with its logic, and every grid cell; and the hashes of every step run so far.
    uint64_t stateHash();
    const std::vector<uint64_t>& stepHashes() const { return mStepHashes; }
    // Whether each step's hash is kept (on by default). A headless battle that never
    // compares its steps may leave them out; the battle itself runs the same.
    void setKeepStepHashes(bool keep) { mKeepStepHashes = keep; }
    bool keepsStepHashes() const { return mKeepStepHashes; }

private:
    // The object's live slot is taken when it joins: a script may delete it at any time,
    // and the entry must not read a deleted object to find out.
    struct Entry {
        GameLuaObject* object;
        uint32_t uid;
        uint32_t slot, generation;
        bool live() const { return live_object::isLive(slot, generation); }
    };
    struct PendingInput {
        uint64_t step;
        uint64_t order;
        Input input;
    };
    struct Seen {
        bool finished;
        // The logic when the step began, only ever prefetched: the step may replace it.
        const UpdateLogic* logicHint;
    };
    void step();
    // Drops the entries of objects deleted since they joined (see forget()).
    void dropDeleted();
    // stateHash() over a list that holds live objects only.
    uint64_t hashLiveObjects();
    // Drops the object from the numbers and clears the cells that name it (compared only:
    // it may be deleted already).
    void forget(const Entry& entry);
    // The grid's share of the state hash, kept up to date cell by cell.
    uint64_t gridHash();
    // The object's number in the hash; 0 for none or one outside the battle.
    uint32_t uidOf(const GameLuaObject* object) const;

    Battle mBattle;
    std::vector<Entry> mObjects;
    // Sorted by step, then order added; those before mNextInput have run (dropped now and
    // then, so that taking one never moves the rest).
    std::vector<PendingInput> mInputs;
    size_t mNextInput = 0;
    // The objects at a step's start, kept for its space.
    std::vector<Seen> mSeen;
    uint64_t mInputOrder = 0;
    uint32_t mNextObjectNumber = 1;
    bool mKeepStepHashes = true;
    std::vector<uint64_t> mStepHashes;
    // The objects' numbers by address, for the grid's cells; looked up only, never walked.
    std::unordered_map<const GameLuaObject*, uint32_t> mUidsByAddress;
    // The grid hashed last, each cell's share of its hash and their sum.
    const map::Grid* mHashedGrid = nullptr;
    std::vector<uint64_t> mCellShares;
    uint64_t mGridSum = 0;
};

}  // namespace battle
