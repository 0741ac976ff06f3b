// Outside bytes as a star-base answer, built into a star base in the mode it names, its
// buildings upgraded, cancelled and finished where they can be, then updated through a
// week of its clock and taken down. Whatever the bytes, the model must keep its lists,
// levels and resource counts whole; a broken one traps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/star_base_world.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace {

using gameAPI::Building;
using gameAPI::StarBase;

using fuzz::star_base::gClock;

void expect(bool ok) {
    if (!ok) __builtin_trap();
}

bool isProcessOwnerAlive(const StarBase& base, const gameAPI::BaseObjectUID* owner) {
    if (owner->getObjectType() != gameAPI::BaseObject::otBuilding) return true;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (const Building* b : base.getBuildings(type))
            if (b == owner) return true;
    return false;
}

void checkInvariants(StarBase& base) {
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
        for (const Building* b : base.getBuildings(type)) {
            expect(b->getBuildingType() == type);
            expect(b->getStarBase() == &base);
            expect(b->getLevel() >= 0 && b->getLevel() <= Building::getMaxLevel(type, false));
        }
    }
    expect(base.getNumProcesses() <= static_cast<int32_t>(StarBase::kMaxProcesses));
    expect(base.getGarbageCount() <= static_cast<int32_t>(StarBase::kMaxGarbage));
    expect(base.getNumDecorations() <= static_cast<int32_t>(StarBase::kMaxDecorations));
    for (int32_t i = 0; i < base.getNumProcesses(); ++i) {
        const gameAPI::Process* process = base.getProcess(i);
        expect(process->getOwner() && isProcessOwnerAlive(base, process->getOwnerUID()));
    }
    for (bool space : {false, true}) {
        const gameAPI::Drones& drones = base.getDrones(space);
        expect(drones.getDronsCount() <= static_cast<int32_t>(gameAPI::Drones::kCapacity));
        expect(drones.getAdditionalDronesCount() <= static_cast<int32_t>(gameAPI::Drones::kCapacity));
        expect(drones.getNumFreeDrones() <= drones.getDronsCountWithAdditional());
    }
    // The counts are what the storages hold, while no storage is left out of them.
    for (int32_t t = 0; t < gameAPI::resources::numResourceTypes; ++t) {
        StarBase::StorageList storages;
        base.collectStorages(t, false, false, storages);
        if (storages.size() >= StarBase::kMaxStorages) continue;
        double sum = 0;
        for (gameAPI::BaseStorage* s : storages) sum += static_cast<int32_t>(s->getResource(t));
        expect(static_cast<int64_t>(sum) == base.getResource(t));
    }
}

// Starts what can start, then cancels every third and finishes every other one the
// player can pay for; no action leaves (the queue is not open).
void play(StarBase& base) {
    std::vector<int32_t> uids;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (const Building* b : base.getBuildings(type))
            if (uids.size() < 64) uids.push_back(b->getUID());
    for (size_t i = 0; i < uids.size(); ++i) {
        Building* b = base.findBuilding(uids[i]);
        if (!b) continue;
        if (!b->isUpgrading() && b->canUpgrade(false, false)) b->startUpgrade(false);
        checkInvariants(base);
        if (!b->isUpgrading()) continue;
        if (i % 3 == 0)
            b->cancelUpgrade();
        else if (i % 2 == 0 && b->canFinishUpgrade())
            b->finishUpgrade();
        checkInvariants(base);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    game_logic::profile_data::ProfileData profile;
    if (!profile.ParseFromArray(data, static_cast<int>(size))) return 0;
    {
        StarBase base(profile);
        gameAPI::gStarBase = &base;
        base.start();
        checkInvariants(base);
        if (base.canChange()) play(base);
        for (double seconds : {1.0, 0.5, 60.0, 3600.0, 86400.0, 604800.0}) {
            gClock.advance(seconds);
            base.update(static_cast<float>(seconds));
            checkInvariants(base);
        }
        gameAPI::gStarBase = nullptr;
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
