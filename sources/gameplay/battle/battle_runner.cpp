#include "sources/gameplay/battle/battle_runner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <iterator>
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

// StepHash's FNV-1a over the same bytes, fast where most bytes are zero (as in the grid's
// cells): a zero byte only multiplies by the prime, so the multiplications wait and a run
// of them (with the one of the byte before) is one multiplication by a power of it.
class ZeroRunHash {
public:
    explicit ZeroRunHash(uint64_t value) : mValue(value) {}
    // The eight bytes of v, low first, as StepHash::add(uint64_t) takes them.
    void add(uint64_t v) {
        uint32_t taken = 0;
        for (; v != 0; v >>= 8, ++taken) {
            const uint64_t byte = v & 0xffu;
            if (byte == 0) {
                ++mPending;
                continue;
            }
            mValue = (mValue * kPowers[mPending]) ^ byte;
            mPending = 1;
        }
        mPending += 8 - taken;
        fold();
    }
    // The same for a value below 256 (one byte, seven zero bytes).
    void addByte(uint8_t byte) {
        if (byte == 0) {
            mPending += 8;
        } else {
            mValue = (mValue * kPowers[mPending]) ^ byte;
            mPending = 8;
        }
        fold();
    }
    uint64_t value() const { return mValue * kPowers[mPending]; }

private:
    static constexpr uint64_t kPrime = 0x100000001b3ull;
    // Pending multiplications stay below this between adds, so an add stays in the table.
    static constexpr uint32_t kFoldAt = 120;
    static constexpr std::array<uint64_t, kFoldAt + 8> kPowers = [] {
        std::array<uint64_t, kFoldAt + 8> powers{};
        powers[0] = 1;
        for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * kPrime;
        return powers;
    }();

    void fold() {
        if (mPending < kFoldAt) return;
        mValue *= kPowers[mPending];
        mPending = 0;
    }

    uint64_t mValue;
    uint32_t mPending = 0;  // multiplications by the prime still owed
};

}  // namespace

Runner::Runner(uint64_t seed, bool isSpace) {
    pathfinder::create(isSpace);
    mBattle.begin(seed);
}

Runner::~Runner() {
    for (const Entry& e : mObjects) delete e.object;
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
    mObjects.push_back({object, mNextObjectNumber++});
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
        step();
    }
    // The inputs run leave the list once a frame, not one by one.
    if (mNextInput > 0) {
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
    for (const Entry& e : mObjects) seen.push_back({e.object->liveSlot(), e.object->liveGeneration(), false});
    for (size_t i = 0; i < seen.size(); ++i) {
        Seen& s = seen[i];
        if (!live_object::isLive(s.slot, s.generation)) continue;
        UpdateLogic* logic = mObjects[i].object->getUpdateLogic();
        if (!logic) continue;
        const bool goesOn = logic->update(kStep);
        s.finished = !goesOn && live_object::isLive(s.slot, s.generation);
    }
    // Out of the list, in place: deleted by a step (no longer live) or finished (deleted
    // here); no cell keeps either.
    size_t kept = 0;
    for (size_t i = 0; i < mObjects.size(); ++i) {
        if (i < seen.size()) {
            if (!live_object::isLive(seen[i].slot, seen[i].generation)) {
                forgetCells(mObjects[i].object);
                continue;
            }
            if (seen[i].finished) {
                forgetCells(mObjects[i].object);
                delete mObjects[i].object;
                continue;
            }
        }
        mObjects[kept++] = mObjects[i];
    }
    mObjects.resize(kept);
    if (mKeepStepHashes) mStepHashes.push_back(stateHash());
}

void Runner::forgetCells(const GameLuaObject* object) {
    map::Grid* grid = pathfinder::getGrid();
    if (!grid) return;
    for (int32_t row = 0; row < map::kGridHeight; ++row) {
        for (int32_t column = 0; column < map::kGridWidth; ++column) {
            map::GridNode* node = grid->node(column, row);
            if (node->object == object) node->object = nullptr;
            if (node->platform == object) node->platform = nullptr;
        }
    }
}

std::vector<GameLuaObject*> Runner::objects() const {
    std::vector<GameLuaObject*> out;
    out.reserve(mObjects.size());
    for (const Entry& e : mObjects) out.push_back(e.object);
    return out;
}

uint64_t Runner::stateHash() const {
    StepHash h;
    mBattle.hash(h);
    mUidsByAddress.clear();
    h.add(static_cast<uint64_t>(mObjects.size()));
    for (const Entry& e : mObjects) {
        mUidsByAddress.emplace_back(e.object, e.uid);
        const GamePosition& p = e.object->getGamePosition();
        h.add(e.uid);
        h.add(p.x);
        h.add(p.y);
        h.add(p.size);
        const UpdateLogic* logic = e.object->getUpdateLogic();
        h.add(logic != nullptr);
        if (logic) {
            h.add(static_cast<int32_t>(logic->getType()));
            h.add(logic->getState());
            h.add(logic->getPresence());
            logic->hash(h);
        }
    }
    const map::Grid* grid = pathfinder::getGrid();
    if (!grid) return h.value();
    // Looked up only, never walked: the order by address decides nothing in the hash. An
    // address listed twice (a deleted object's, reused) gives the uid added last.
    const auto byAddress = [](const auto& a, const auto& b) {
        return std::less<const GameLuaObject*>()(a.first, b.first);
    };
    std::stable_sort(mUidsByAddress.begin(), mUidsByAddress.end(), byAddress);
    const GameLuaObject* lastObject = nullptr;
    uint32_t lastUid = 0;
    auto uidOf = [&](const GameLuaObject* o) -> uint32_t {
        if (!o) return 0;
        if (o == lastObject) return lastUid;  // a footprint's cells name one object in turn
        const auto it =
            std::upper_bound(mUidsByAddress.begin(), mUidsByAddress.end(), std::make_pair(o, 0u), byAddress);
        lastObject = o;
        lastUid = it != mUidsByAddress.begin() && std::prev(it)->first == o ? std::prev(it)->second : 0;
        return lastUid;
    };
    // Occupancy: each cell's marks and the uid of the object on it (0 for none or one
    // outside the battle). The grid is the last part, so it continues the hash as is.
    ZeroRunHash z(h.value());
    for (int32_t row = 0; row < map::kGridHeight; ++row) {
        for (int32_t column = 0; column < map::kGridWidth; ++column) {
            const map::GridNode* n = grid->node(column, row);
            z.addByte(n->walkable);
            z.addByte(n->buildable);
            z.addByte(n->objectType);
            z.add(uint64_t(uidOf(n->object)));
            z.add(uint64_t(uidOf(n->platform)));
            z.add(uint64_t(std::bit_cast<uint32_t>(grid->getWeight(column, row))));
        }
    }
    return z.value();
}

}  // namespace battle
