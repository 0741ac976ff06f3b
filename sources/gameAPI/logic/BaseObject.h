#pragma once
// What a star base owns on its map or in its timers: buildings, processes, garbage and
// decorations. Objects named in user actions carry a UID from one process-wide counter,
// which the star base sets from the server's numbering when it loads a base.

#include <cstdint>

namespace gameAPI {

class BaseContext;
class Process;
class UpgradeProcess;
class LimitedTimeProcess;
class HeroLevelUpProcess;
class HeroRepairProcess;

// A map cell; records and actions carry it minus 2 on each axis.
struct vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// The cell of `position` as records and actions carry it (whole cells, minus 2). False,
// with a logged error, for a position no int32 cell holds (NaN, infinity, out of range).
bool serverCell(const vec2& position, int32_t& x, int32_t& y);

class BaseObject {
public:
    enum ObjectType : int32_t { otBuilding = 0, otProcess = 1, otGarbage = 2, otDecoration = 3 };

    explicit BaseObject(BaseContext* starBase);
    virtual ~BaseObject() = default;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    virtual int32_t getObjectType() const = 0;
    BaseContext* getStarBase() const { return mStarBase; }

protected:
    BaseContext* mStarBase;
};

class BaseObjectUID : public BaseObject {
public:
    // uid 0 takes the next value of the counter.
    BaseObjectUID(int32_t uid, BaseContext* starBase);

    virtual bool hasDrone() const = 0;
    virtual int32_t droneUID() const = 0;

    int32_t getUID() const { return mUID; }

    // What its processes ask of their owner, so that a process needs no owner's class:
    // the owner's own kind answers, the rest keep these defaults.
    // A process of the owner's own class (a mine's mining, a garbage's removal); null for
    // a type this owner has no class of.
    virtual Process* newOwnProcess(int32_t /*type*/, BaseContext* /*starBase*/) { return nullptr; }
    // The seconds a new process of `type` runs; 0 where the owner sets none.
    virtual int32_t processDuration(int32_t /*type*/, BaseContext* /*starBase*/) const { return 0; }
    // Whether its processes take drones of the space base.
    virtual bool processesInSpace() const { return false; }
    virtual bool onUpgradeComplete(UpgradeProcess* /*process*/) { return false; }
    virtual bool onLimitedTimeExpired(LimitedTimeProcess* /*process*/) { return false; }
    virtual void onProcessComplete(Process* /*process*/) {}
    virtual void onHeroLevelUpStarted(HeroLevelUpProcess* /*process*/) {}
    virtual void onHeroLevelUpFinished(HeroLevelUpProcess* /*process*/, bool /*cancelled*/) {}
    virtual void onHeroRepairFinished(HeroRepairProcess* /*process*/) {}

    // The process-wide counter: raised before each use.
    static int32_t nextUID();
    static int32_t getUIDCounter();
    static void setUIDCounter(int32_t value);

protected:
    int32_t mUID;
};

}  // namespace gameAPI
