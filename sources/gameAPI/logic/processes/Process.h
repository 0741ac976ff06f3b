#pragma once
// Everything on a base that takes time: a process belongs to an owner (a building, a
// garbage object or the headquarters) and to the star base, whose update advances it in
// the own mode. The base lists every process; the list holds at most 128.

#include <cstdint>

#include "sources/gameAPI/logic/BaseObject.h"

namespace game_logic::processes {
class ProcessData;
}

namespace gameAPI {

class Building;

class Process : public BaseObject {
public:
    enum Type : int32_t {
        Upgrade = 0,
        Mining = 1,
        ProductionUnit = 2,
        UpgradeUnit = 3,
        StarPortShipUpgrade = 4,
        RemoveGarbage = 5,
        LimitedTime = 6,
        MercTime = 7,
        ProductionTech = 8,
        UpgradeTech = 9,
        HeroLevelUp = 10,
        HeroRepair = 11,
        UnlockResearch = 12,
        MineAntimatter = 13,
        numProcessTypes = 14,
    };

    // The factory: builds the class of the type and lists it in the base. A full list
    // refuses the process (null), so that nothing is paid or queued for it.
    static Process* create(int32_t type, BaseContext* starBase, BaseObjectUID* owner);
    static const char* getTypeName(int32_t type);
    static bool needsDron(int32_t type);

    ~Process() override;

    int32_t getObjectType() const override { return otProcess; }
    virtual int32_t getProcessType() const = 0;
    virtual bool setOwner(BaseObjectUID* owner);
    // False once the process is over; the base then deletes it.
    virtual bool update(float dt) = 0;
    virtual bool canFinishNow() const = 0;
    virtual int32_t getNumCrystalsForFinishNow() const;
    virtual bool finishNow();
    virtual float getRemainedTime() const;
    virtual float getTotalTime() const { return 0.0f; }
    virtual bool cancel();
    // Tells the owner that the time is over.
    virtual void complete() = 0;

    // Takes the elapsed time, the duration and the drone of a server record.
    void loadData(const game_logic::processes::ProcessData& data);
    // Picks a drone of its side when it needs one and has none; refreshes mHasDron.
    void attachDron();
    // attachDron, then the drone held set to work on the owner.
    void takeDron();

    BaseObjectUID* getOwner() const { return mOwner; }
    const BaseObjectUID* getOwnerUID() const { return mOwner; }
    int32_t getDronUID() const { return mDronUID; }
    bool hasDron() const { return mHasDron; }
    bool needDron() const { return mNeedDron; }
    void setNeedDron(bool need) { mNeedDron = need; }
    bool isFinished() const { return mIsFinished; }
    bool isSpace() const { return mIsSpace; }
    float getTime() const { return mTime; }
    int32_t getDuration() const { return mDuration; }
    void setTime(float time) { mTime = time; }
    void setDuration(int32_t duration) { mDuration = duration; }
    void setDronUID(int32_t uid) { mDronUID = uid; }

protected:
    Process(BaseContext* starBase, BaseObjectUID* owner, int32_t type);
    // The plain timer: over at once when finished, else complete when the time is up.
    bool runTimer(float dt);
    void releaseDron(bool strict);

    int32_t mDronUID = -1;
    bool mHasDron = false;
    bool mNeedDron = false;
    BaseObjectUID* mOwner = nullptr;
    bool mIsFinished = false;
    BaseContext* mDronesBase = nullptr;
    bool mIsSpace = false;
    float mTime = 0.0f;
    int32_t mDuration = 0;
};

class UpgradeProcess : public Process {
public:
    UpgradeProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return Upgrade; }
    bool update(float dt) override { return runTimer(dt); }
    bool canFinishNow() const override { return true; }
    float getTotalTime() const override { return static_cast<float>(mDuration); }
    void complete() override;
};

class LimitedTimeProcess : public Process {
public:
    LimitedTimeProcess(BaseContext* starBase, BaseObjectUID* owner);
    int32_t getProcessType() const override { return LimitedTime; }
    bool update(float dt) override { return runTimer(dt); }
    bool canFinishNow() const override { return false; }
    bool cancel() override { return false; }
    void complete() override;
};

// The process types whose owners come with later work: a plain timer that tells its
// owner building when it is over.
class OwnerTimedProcess : public Process {
public:
    OwnerTimedProcess(BaseContext* starBase, BaseObjectUID* owner, int32_t type);
    int32_t getProcessType() const override { return mType; }
    bool update(float dt) override { return runTimer(dt); }
    bool canFinishNow() const override { return true; }
    float getTotalTime() const override { return static_cast<float>(mDuration); }
    void complete() override;

private:
    int32_t mType;
};

}  // namespace gameAPI
