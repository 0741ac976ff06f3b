#pragma once
// The builder drones of one side of a base: one permanent drone per drone pod and the
// temporary drones the server or a reward grants. A process that needs a drone holds one
// for as long as it runs. Main thread.

#include <cstdint>
#include <vector>

#include "core/containers/simple_array.h"

namespace gameAPI {

class BaseContext;

struct DroneRecord {
    static constexpr int32_t kPermanent = -1;
    static constexpr int32_t kNeverEnds = -2;

    int32_t endTime = -1;  // server seconds; kPermanent or kNeverEnds otherwise
    int32_t uid = -1;
    int32_t target = -1;  // UID of the object worked on; -1 free

    bool isFree() const { return target == -1; }
};

class Drones {
public:
    static constexpr unsigned kCapacity = 32;

    explicit Drones(BaseContext* owner);

    // The drone of a new drone pod; "canAdd()" and nothing beyond 32.
    bool addPermanentDrone(int32_t uid);
    // A temporary drone of the profile (no script call). endTime < 0 never ends.
    bool addProfileDrone(int32_t endTime, int32_t uid);
    // A granted temporary drone: takes the next object UID (which a given uid must equal).
    int32_t addAdditionalDron(int32_t endTime, int32_t uid = -1);

    int32_t getNumFreeDrones() const;
    // The drone a process would take now; -1 when none is free.
    int32_t chooseFreeDrone() const;
    bool hasDrone(int32_t uid) const;

    // A drone set to work on an object (-1 for none) and set free again; a drone this side
    // does not hold is asserted (on release only when strict).
    void bindDrone(int32_t droneUID, int32_t targetUID);
    void releaseDrone(int32_t droneUID, bool strict);
    // Lets expired temporary drones and those on the removal list leave; true when one left.
    bool updateAdditionalDrones();
    void scheduleRemoval(int32_t uid) { mRemovalList.push_back(uid); }

    int32_t getDronsCount() const { return static_cast<int32_t>(mDrones.size()); }
    int32_t getDronsCountWithAdditional() const {
        return static_cast<int32_t>(mDrones.size() + mAdditionalDrones.size());
    }
    int32_t getFreeDronsCountWithAdditional() const { return getNumFreeDrones(); }
    bool hasFreeDronsWithAdditional() const { return getNumFreeDrones() > 0; }
    int32_t getAdditionalDronesCount() const { return static_cast<int32_t>(mAdditionalDrones.size()); }
    int32_t getAdditionalDroneEndTimestamp(int32_t index) const;
    int32_t getAdditionalDroneUID(int32_t index) const;
    int32_t getNumDepartedDrones() const { return static_cast<int32_t>(mDepartedDrones.size()); }
    const DroneRecord* findDrone(int32_t uid) const;

private:
    DroneRecord* find(int32_t uid);
    void notifyStateChanged();

    simple_array<DroneRecord, kCapacity> mDrones;
    simple_array<DroneRecord, kCapacity> mAdditionalDrones;
    simple_array<DroneRecord, kCapacity> mDepartedDrones;
    std::vector<int32_t> mRemovalList;
    BaseContext* mOwner;
};

}  // namespace gameAPI
