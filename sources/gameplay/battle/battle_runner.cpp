#include "sources/gameplay/battle/battle_runner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>

#include "core/live_object.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

namespace battle {

namespace {

// A cell's share of the grid's hash: its place and everything on it, mixed so that two
// different cells give different shares (but for chance).
uint64_t cellShare(uint32_t index, const map::GridNode& n, uint32_t objectUid, uint32_t platformUid, float weight,
                   int32_t wallTargets, int32_t occupancy) {
    StepHash h;
    h.add(index | uint64_t(n.walkable) << 16 | uint64_t(n.buildable) << 17 | uint64_t(n.objectType) << 24 |
          uint64_t(objectUid) << 32);
    h.add(uint64_t(platformUid) | uint64_t(std::bit_cast<uint32_t>(weight)) << 32);
    h.add(uint64_t(uint32_t(wallTargets)) | uint64_t(uint32_t(occupancy)) << 32);
    return h.value();
}

// How many objects ahead the step and the hash fetch a logic into the cache: far enough
// for the load to land before its turn, near enough for it still to be there.
constexpr size_t kPrefetchAhead = 3;

}  // namespace

Runner::Runner(uint64_t seed, bool isSpace) {
    pathfinder::create(isSpace);
    mBattle.begin(seed);
}

Runner::~Runner() {
    for (const Entry& e : mObjects)
        if (e.live()) delete e.object;
    mObjects.clear();
    mBattle.end();
    pathfinder::destroy();
}

GameLuaObject* Runner::addObject(glm::vec2 cell, int32_t size, UpdateLogic* logic) {
    auto* object = new GameLuaObject();
    GamePosition& p = object->getGamePosition();
    p.x = cell.x;
    p.y = cell.y;
    p.size = size;
    object->setUpdateLogic(logic);
    mObjects.push_back({object, mNextObjectNumber, object->liveSlot(), object->liveGeneration()});
    mUidsByAddress[object] = mNextObjectNumber++;
    return object;
}

int32_t Runner::addStarBase(const gameAPI::StarBase& base, const LogicMaker& makeLogic) {
    map::Grid* grid = pathfinder::getGrid();
    int32_t added = 0;
    for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes; ++type) {
        for (const gameAPI::Building* building : base.getBuildings(type)) {
            if (!building) continue;
            const int32_t size = gameAPI::Building::getInfo_sizeOnMap(type);
            if (size <= 0) continue;  // logged by the model
            const glm::vec2 corner(building->getPosition().x, building->getPosition().y);
            const float half = float(size - 1) * 0.5f;
            GameLuaObject* object = addObject({corner.x + half, corner.y + half}, size, nullptr);
            object->setUpdateLogic(makeLogic ? makeLogic(*object, *building) : nullptr);
            ++added;
            for (int32_t row = int32_t(corner.y); row < int32_t(corner.y) + size; ++row) {
                for (int32_t column = int32_t(corner.x); column < int32_t(corner.x) + size; ++column) {
                    map::GridNode* node = grid ? grid->node(column, row) : nullptr;
                    if (!node) continue;  // a footprint off the grid keeps its cells inside
                    node->object = object;
                    node->buildable = false;
                }
            }
        }
    }
    return added;
}

void Runner::addInput(double time, Input input) {
    if (!(time >= 0.0)) {
        QUV_LOG_ERROR("battle input at time %f taken at 0\n", time);
        time = 0.0;
    }
    // The first step that starts at or after `time`.
    const auto step = static_cast<uint64_t>(std::ceil(time * kStepsPerSecond - 1e-6));
    PendingInput pending{step, mInputOrder++, std::move(input)};
    // Only those not run yet: one due already runs next (at the step being run, if any).
    const auto from = mInputs.begin() + static_cast<std::ptrdiff_t>(mNextInput);
    auto at = std::upper_bound(from, mInputs.end(), pending, [](const PendingInput& a, const PendingInput& b) {
        return a.step < b.step || (a.step == b.step && a.order < b.order);
    });
    mInputs.insert(at, std::move(pending));
}

int32_t Runner::frame(float dt) {
    const int32_t n = mBattle.clock().advance(dt);
    while (mBattle.clock().beginStep()) {
        const uint64_t index = mBattle.clock().getCurrentStep() - 1;
        while (mNextInput < mInputs.size() && mInputs[mNextInput].step <= index) {
            Input input = std::move(mInputs[mNextInput].input);
            ++mNextInput;
            input(*this);
        }
        stepParts();
        step();
    }
    // The inputs run leave the list once they are at least half of it, so that a battle
    // with an input for every step does not move all the later ones each frame.
    if (mNextInput > 0 && mNextInput * 2 >= mInputs.size()) {
        mInputs.erase(mInputs.begin(), mInputs.begin() + static_cast<std::ptrdiff_t>(mNextInput));
        mNextInput = 0;
    }
    return n;
}

void Runner::step() {
    // Objects added by a step join from the next one; a step may delete any object, so
    // each is checked before it is touched.
    std::vector<Seen>& seen = mSeen;
    seen.clear();
    for (const Entry& e : mObjects) seen.push_back({false, e.live() ? e.object->getUpdateLogic() : nullptr});
    // Most of a step's own time waited for each logic's first line (its vtable): the logic
    // a few places ahead is fetched while the ones before it run. The pointer is the one
    // read above and is not read through here (the logic may be gone by now).
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i + kPrefetchAhead < seen.size()) __builtin_prefetch(seen[i + kPrefetchAhead].logicHint);
        const Entry& e = mObjects[i];
        if (!e.live()) continue;
        UpdateLogic* logic = e.object->getUpdateLogic();
        if (!logic) continue;
        const bool goesOn = logic->update(kStep);
        // The list may have grown in the update: read the entry again.
        seen[i].finished = !goesOn && mObjects[i].live();
    }
    // Out of the list, in place: deleted since it joined (no longer live, also one made
    // and deleted in this step) or finished (deleted here); no cell keeps either.
    size_t kept = 0;
    for (size_t i = 0; i < mObjects.size(); ++i) {
        if (!mObjects[i].live()) {
            forget(mObjects[i]);
            continue;
        }
        if (i < seen.size() && seen[i].finished) {
            forget(mObjects[i]);
            delete mObjects[i].object;
            continue;
        }
        mObjects[kept++] = mObjects[i];
    }
    mObjects.resize(kept);
    if (mKeepStepHashes) mStepHashes.push_back(hashLiveObjects());
}

void Runner::dropDeleted() {
    std::erase_if(mObjects, [this](const Entry& e) {
        if (e.live()) return false;
        forget(e);
        return true;
    });
}

void Runner::forget(const Entry& entry) {
    // An object made in the same step may have the address already: its number stays.
    const auto it = mUidsByAddress.find(entry.object);
    if (it != mUidsByAddress.end() && it->second == entry.uid) mUidsByAddress.erase(it);
    const GameLuaObject* object = entry.object;
    map::Grid* grid = pathfinder::getGrid();
    if (!grid) return;
    for (int32_t row = 0; row < map::kGridHeight; ++row) {
        for (int32_t column = 0; column < map::kGridWidth; ++column) {
            const map::GridNode* seen = std::as_const(*grid).node(column, row);
            if (seen->object != object && seen->platform != object) continue;
            map::GridNode* node = grid->node(column, row);
            if (node->object == object) node->object = nullptr;
            if (node->platform == object) node->platform = nullptr;
        }
    }
}

std::vector<GameLuaObject*> Runner::objects() const {
    std::vector<GameLuaObject*> out;
    out.reserve(mObjects.size());
    for (const Entry& e : mObjects)
        if (e.live()) out.push_back(e.object);
    return out;
}

uint64_t Runner::stateHash() {
    // Between steps a script may have deleted objects.
    dropDeleted();
    return hashLiveObjects();
}

uint64_t Runner::hashLiveObjects() {
    StepHash h;
    mBattle.hash(h);
    h.add(static_cast<uint64_t>(mObjects.size()));
    // As in the step: the logic a few places ahead is fetched while the ones before are
    // hashed (nothing here can delete an object).
    for (size_t i = 0; i < mObjects.size(); ++i) {
        if (i + kPrefetchAhead < mObjects.size())
            __builtin_prefetch(mObjects[i + kPrefetchAhead].object->getUpdateLogic());
        const Entry& e = mObjects[i];
        const GamePosition& p = e.object->getGamePosition();
        const UpdateLogic* logic = e.object->getUpdateLogic();
        // A block of a fixed length each way, so that each is one straight run of code.
        if (!logic) {
            const uint64_t words[] = {StepHash::pair(e.uid, false), StepHash::pair(p.x, p.y),
                                      StepHash::pair(p.size, 0)};
            h.add(words, std::size(words));
            continue;
        }
        const uint64_t words[] = {
            StepHash::pair(e.uid, true),
            StepHash::pair(p.x, p.y),
            StepHash::pair(p.size, static_cast<int32_t>(logic->getType())),
            StepHash::pair(logic->getState(), logic->getPresence()),
        };
        h.add(words, std::size(words));
        logic->hash(h);
    }
    h.add(gridHash());
    return h.value();
}

uint64_t Runner::gridHash() {
    map::Grid* grid = pathfinder::getGrid();
    if (!grid) return 0;
    if (grid != mHashedGrid) {
        // Another grid: all its cells come as written, each share is taken afresh.
        mHashedGrid = grid;
        mCellShares.assign(size_t(map::kGridWidth) * map::kGridHeight, 0);
        mGridSum = 0;
    }
    // Only the cells written since the last step are hashed again; the grid's hash is the
    // sum of every cell's share, which each such cell corrects by its difference.
    const map::Grid& cells = *grid;
    grid->takeChangedCells([&](uint32_t index) {
        const int32_t column = int32_t(index % map::kGridWidth), row = int32_t(index / map::kGridWidth);
        const map::GridNode& n = *cells.node(column, row);
        const uint64_t share = cellShare(index, n, uidOf(n.object), uidOf(n.platform), cells.getWeight(column, row),
                                         cells.getWallTargets(column, row), cells.getOccupancy(column, row));
        mGridSum += share - mCellShares[index];
        mCellShares[index] = share;
    });
    return mGridSum;
}

uint32_t Runner::uidOf(const GameLuaObject* object) const {
    if (!object) return 0;
    const auto it = mUidsByAddress.find(object);
    return it == mUidsByAddress.end() ? 0 : it->second;
}

}  // namespace battle
