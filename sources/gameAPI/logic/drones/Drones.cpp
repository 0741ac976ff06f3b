#include "sources/gameAPI/logic/drones/Drones.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/Clock.h"

namespace gameAPI {

Drones::Drones(BaseContext* owner) : mOwner(owner) {}

bool Drones::addPermanentDrone(int32_t uid) {
    if (!QUV_CHECK_AS(mDrones.canAdd(), "canAdd()")) return false;
    mDrones.add({DroneRecord::kPermanent, uid, -1});
    return true;
}

bool Drones::addProfileDrone(int32_t endTime, int32_t uid) {
    if (!QUV_CHECK_AS(mAdditionalDrones.canAdd(), "canAdd()")) return false;
    mAdditionalDrones.add({endTime < 0 ? DroneRecord::kNeverEnds : endTime, uid, -1});
    return true;
}

int32_t Drones::addAdditionalDron(int32_t endTime, int32_t uid) {
    const int32_t newUID = BaseObjectUID::nextUID();
    if (uid != -1) QUV_ASSERT(newUID == uid);
    const int32_t used = uid != -1 ? uid : newUID;
    if (!QUV_CHECK_AS(mAdditionalDrones.canAdd(), "canAdd()")) return used;
    mAdditionalDrones.add({endTime, used, -1});
    if (mOwner) mOwner->callScript("onSpawnAdditionalDron", {ScriptArg::i(used)});
    return used;
}

int32_t Drones::getNumFreeDrones() const {
    int32_t n = 0;
    for (const DroneRecord& d : mDrones) n += d.isFree();
    for (const DroneRecord& d : mAdditionalDrones) n += d.isFree();
    return n;
}

int32_t Drones::chooseFreeDrone() const {
    for (const DroneRecord& d : mDrones)
        if (d.isFree()) return d.uid;
    const DroneRecord* latest = nullptr;
    for (const DroneRecord& d : mAdditionalDrones) {
        if (!d.isFree()) continue;
        if (d.endTime == DroneRecord::kNeverEnds) return d.uid;
        if (!latest || d.endTime > latest->endTime) latest = &d;
    }
    return latest ? latest->uid : -1;
}

bool Drones::hasDrone(int32_t uid) const { return findDrone(uid) != nullptr; }

const DroneRecord* Drones::findDrone(int32_t uid) const {
    for (const DroneRecord& d : mDrones)
        if (d.uid == uid) return &d;
    for (const DroneRecord& d : mAdditionalDrones)
        if (d.uid == uid) return &d;
    return nullptr;
}

DroneRecord* Drones::find(int32_t uid) { return const_cast<DroneRecord*>(findDrone(uid)); }

void Drones::notifyStateChanged() {
    if (mOwner) mOwner->callScript("onDronesStateChanged");
}

void Drones::bindDrone(int32_t droneUID, int32_t targetUID) {
    DroneRecord* drone = find(droneUID);
    if (drone) drone->target = targetUID;
    notifyStateChanged();
    if (!drone) QUV_ASSERT(!"Fail to find dron for process!");
}

void Drones::releaseDrone(int32_t droneUID, bool strict) {
    DroneRecord* drone = find(droneUID);
    if (!drone) {
        if (strict) QUV_ASSERT(false);
        return;
    }
    drone->target = -1;
    notifyStateChanged();
}

bool Drones::updateAdditionalDrones() {
    const int64_t now = clock().getServerTimeCurrent();
    bool left = false;
    unsigned i = 0;
    while (i < mAdditionalDrones.size()) {
        DroneRecord& d = mAdditionalDrones[i];
        bool leaves = false;
        auto it = std::find(mRemovalList.begin(), mRemovalList.end(), d.uid);
        if (it != mRemovalList.end()) {
            mRemovalList.erase(it);
            leaves = true;
        } else if (d.endTime != DroneRecord::kNeverEnds && d.endTime < now) {
            leaves = true;
        }
        if (!leaves) {
            ++i;
            continue;
        }
        const DroneRecord gone = d;
        if (mOwner) mOwner->callScript("onRemoveAdditionalDrone", {ScriptArg::i(gone.uid)});
        if (mDepartedDrones.canAdd()) mDepartedDrones.add(gone);
        else QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        mAdditionalDrones.removeAtSwap(i);
        left = true;
    }
    if (left) notifyStateChanged();
    return left;
}

int32_t Drones::getAdditionalDroneEndTimestamp(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mAdditionalDrones.size()),
                      "index >= 0 && index < mAdditionalDrones.size()"))
        return 0;
    return mAdditionalDrones[static_cast<unsigned>(index)].endTime;
}

int32_t Drones::getAdditionalDroneUID(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mAdditionalDrones.size()),
                      "index >= 0 && index < mAdditionalDrones.size()"))
        return -1;
    return mAdditionalDrones[static_cast<unsigned>(index)].uid;
}

}  // namespace gameAPI
