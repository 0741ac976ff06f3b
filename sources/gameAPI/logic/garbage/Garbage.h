#pragma once
// Debris on a base and the server's phantom markers: cleared with a builder drone over
// time for a resource price, paying crystals and experience when done. The base owns
// at most 64; each adds itself to the base's list and leaves it when deleted.

#include <cstdint>

#include "core/enum_list.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace game_logic::garbage {
class Garbage;
}
namespace game_logic::phantom_objects {
class PhantomObject;
}

namespace gameAPI {

class RemoveGarbageProcess;

// Held by scripts through checked handles (LiveObject): a removed object is refused,
// never read.
class Garbage : public BaseObjectUID, public LiveObject {
public:
    // The kinds 0 to 13 have script names; the others do not.
#define QUV_GARBAGE_SCRIPT_TYPES(X) \
    X(gtAsteroid1, 0)               \
    X(gtAsteroid2, 1)               \
    X(gtSatellite1, 2)              \
    X(gtSatellite2, 3)              \
    X(gtSatellite3, 4)              \
    X(gtShip1, 5)                   \
    X(gtShip2, 6)                   \
    X(gtShip3, 7)                   \
    X(gtTitanWagon, 8)              \
    X(gtRadioModule, 9)             \
    X(gtOldTurret, 10)              \
    X(gtOldPlasma, 11)              \
    X(gtOldTesla, 12)               \
    X(gtOldGenerator, 13)
    enum Type : int32_t {
        QUV_GARBAGE_SCRIPT_TYPES(QUV_ENUMERATOR) gtForestLittle1,
        gtForestLittle2,
        gtForestLittle3,
        gtForestBig1,
        gtForestBig2,
        gtForestBig3,
        gtPhantomArmy,
        gtPhantomRocket,
        gtPhantomTitan,
        gtPhantomEnergy,
        gtPhantomHeroPad,
        gtPhantomDronPod,
        numGarbageTypes,
    };

    Garbage(int32_t uid, BaseContext* starBase, int32_t type);
    ~Garbage() override;

    int32_t getObjectType() const override { return otGarbage; }
    Process* newOwnProcess(int32_t type, BaseContext* starBase) override;
    bool hasDrone() const override;
    int32_t droneUID() const override;

    static Garbage* create(int32_t type, BaseContext* starBase, const vec2& position);
    static Garbage* load(const game_logic::garbage::Garbage& info, BaseContext* starBase);
    // Phantom kinds 1..6; null (nothing created) for other kinds.
    static Garbage* loadPhantom(const game_logic::phantom_objects::PhantomObject& info, BaseContext* starBase);

    bool canRemove() const;
    bool startRemove();
    bool cancelRemove();
    bool removeInstantly();
    bool setFallen();
    bool dev_setPosition(const vec2& position);

    const vec2& getPosition() const { return mPosition; }
    int32_t getGarbageType() const { return mType; }
    const char* getTypeName() const { return getTypeName(mType); }
    static const char* getTypeName(int32_t type);
    // The same for the scripts: a type outside the list is asserted and named "".
    static const char* getTypeNameChecked(int32_t type);
    static int32_t getTypeByName(const char* name);
    static int32_t getNumSprites(int32_t type);
    int32_t getRemoveTime() const;
    // The type's remove time while a removal runs; without one, asserted and 0.
    float getRunningRemoveTime() const;
    int32_t getResourceType() const;
    int32_t getResourceCount() const;
    float getRemoveRemainedTime() const;
    bool isRemoving() const;
    bool hasFallen() const { return mFallen; }
    int32_t getSprite() const { return mSprite; }
    int32_t getDecal() const { return mDecal; }
    int32_t getNumCrystals() const { return mCrystals; }
    int32_t getPhantomDronePadDroneUID() const { return mPhantomDroneUID; }
    RemoveGarbageProcess* getRemoveProcess() const { return mRemoveProcess; }

private:
    friend class RemoveGarbageProcess;
    void completeRemoval(RemoveGarbageProcess* process);

    int32_t mType;
    vec2 mPosition;
    bool mFallen = false;
    int32_t mCrystals = 0;
    int32_t mSprite = 0;
    int32_t mDecal = 0;
    RemoveGarbageProcess* mRemoveProcess = nullptr;
    int32_t mPhantomDroneUID = -1;
};

class RemoveGarbageProcess : public Process {
public:
    RemoveGarbageProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return RemoveGarbage; }
    bool update(float dt) override { return runTimer(dt); }
    bool canFinishNow() const override { return true; }
    float getRemainedTime() const override;
    float getTotalTime() const override { return static_cast<float>(mDuration); }
    void complete() override;
};

}  // namespace gameAPI
