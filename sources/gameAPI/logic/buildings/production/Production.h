#pragma once
// Production of technologies and units: the player orders items of a researched type,
// pays for them at once, and a process makes them one after another into its
// producer's store. The tech centers and the space shuttle produce technologies on
// their own; the star ports produce units one port at a time, the space shuttle on
// its own.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace game_logic::builds {
class Build;
}

namespace gameAPI {

class Building;
class Producer;

// One group of the queue: one type, the items still to make, the time spent on its
// current item, and what the player paid for the items still queued.
struct ProductionGroup {
    int32_t type;
    int32_t count;
    int32_t countMax;
    float elapsed;
    int32_t itemTime;
    int32_t paidResource;
    int64_t paid;
};

class ProductionProcess : public Process {
public:
    static constexpr unsigned kMaxGroups = 16;
    static constexpr int32_t kNumTypes = 10;

    ProductionProcess(BaseContext* starBase, BaseObjectUID* owner, int32_t processType);
    ~ProductionProcess() override;

    int32_t getProcessType() const override { return mType; }
    bool update(float dt) override;
    bool canFinishNow() const override { return hasProduction(); }
    int32_t getNumCrystalsForFinishNow() const override;
    bool finishNow() override;
    float getRemainedTime() const override;
    void complete() override {}

    void setProducer(Producer* producer) { mProducer = producer; }
    Producer* getProducer() const { return mProducer; }
    bool addToQueue(int32_t type, int32_t count, int32_t paidResource, int64_t paid);
    // The refund the removed items paid, 0 with nothing removed; -1 when refused.
    int64_t removeFromQueue(int32_t type, int32_t count, int32_t* paidResource);
    bool hasProduction() const;
    int32_t getCurrentRemainedTime() const;
    int32_t getGroupRemainedTime(int32_t index) const;
    void startProduction();
    bool isProductionInProgress() const { return mProductionInProgress; }
    uint32_t getStartTime() const { return mStartTime; }
    void setStartTime(uint32_t time) { mStartTime = time; }
    // Whether a waiting star port may start (always for the others).
    bool mayStart() const;
    void recalcTimes();

    simple_array<ProductionGroup, kMaxGroups>& queue() { return mQueue; }
    const simple_array<ProductionGroup, kMaxGroups>& queue() const { return mQueue; }

private:
    int32_t firstWithItems() const;
    bool ownerValid() const;
    void takeItem(int32_t groupIndex);

    int32_t mType;
    Producer* mProducer = nullptr;
    simple_array<ProductionGroup, kMaxGroups> mQueue;
    bool mProductionInProgress = false;
    uint32_t mStartTime = 0;
};

class ProductionTechProcess : public ProductionProcess {
public:
    ProductionTechProcess(BaseContext* starBase, BaseObjectUID* owner)
        : ProductionProcess(starBase, owner, ProductionTech) {}
};

class ProductionUnitProcess : public ProductionProcess {
public:
    ProductionUnitProcess(BaseContext* starBase, BaseObjectUID* owner)
        : ProductionProcess(starBase, owner, ProductionUnit) {}
};

class Producer {
public:
    struct Stored {
        int32_t type;
        int32_t count;
    };
    static constexpr unsigned kMaxStored = 16;

    Producer(Building* owner, bool units) : mOwner(owner), mUnits(units) {}
    virtual ~Producer();

    Building* getOwner() const { return mOwner; }
    bool producesUnits() const { return mUnits; }
    ProductionProcess* getProcess() const { return mProcess; }
    void detachProcess() { mProcess = nullptr; }

    bool hasProduction() const;
    float getProductionTotalTime() const { return hasProduction() ? 1.0f : 0.0f; }
    // The queue's remained times (whole, current and a group's) are 0, asserted, without a process.
    float getProductionRemainedTime() const;
    float getProductionRemainedTimeForCrystalsCost() const;
    int32_t getProductionCurrentPercent() const;
    int32_t getProductionCurrentRemainedTime() const;
    int32_t getProductionCurrentType() const;
    int32_t getProductionNumGroups() const;
    int32_t getProductionType(int32_t index) const;
    int32_t getProductionCount(int32_t index) const;
    int32_t getProductionCountMax(int32_t index) const;
    int32_t getProductionGroupRemainedTime(int32_t index) const;
    bool isProductionInProgress() const { return mProcess && mProcess->isProductionInProgress(); }
    int32_t getStartTime() const { return mProcess ? static_cast<int32_t>(mProcess->getStartTime()) : 0; }

    bool canAddToProduction(int32_t type, int32_t count) const;
    bool addToProduction(int32_t type, int32_t count);
    bool removeFromProduction(int32_t type, int32_t count);
    bool cancelProduction();
    bool canFinishProduction() const;
    int32_t getNumCrystalsForFinishProduction() const;
    bool finishProduction();
    bool speedUpProduction(int32_t seconds);
    void recalcProductionTime();

    int32_t getTotalCapacity() const { return mCapacity; }
    void setCapacity(int32_t capacity) { mCapacity = capacity; }
    int32_t getStoredSpaceSize() const;
    int32_t getTotalFreeSpace() const { return mCapacity - getStoredSpaceSize(); }
    int32_t getNumStoredGroups() const { return static_cast<int32_t>(mStored.size()); }
    int32_t getStoredType(int32_t index) const;
    int32_t getStoredIndex(int32_t type) const;
    int32_t getStoredCount(int32_t index) const;
    bool canAddToStore(int32_t type, int32_t count) const;
    bool addToStore(int32_t type, int32_t count);
    bool hasInStore(int32_t type, int32_t count) const;
    bool removeFromStore(int32_t type, int32_t count);

    bool load(const game_logic::builds::Build& info);

    // The level at which a type is produced now (-1 when not researched), its item time
    // at that level, and the price of one item (0 for the tutorial's free marines).
    int32_t currentLevel(int32_t type) const;
    int32_t itemTime(int32_t type) const;
    int32_t itemCost(int32_t type, int32_t level) const;
    int32_t itemCostResource(int32_t type, int32_t level) const;
    int32_t placesOf(int32_t type) const;
    // A finished item into the store, told to the quest list; `notify` tells the script
    // too.
    void onItemProduced(int32_t type, bool notify);
    // The queue ran out or was finished at once.
    void onQueueDone(bool notify);
    void notifyStarted();

private:
    ProductionProcess* newProcess(bool player);
    const char* typeArgName() const { return mUnits ? "type" : "technology_type"; }
    bool typeValid(int32_t type) const { return type >= 0 && type < ProductionProcess::kNumTypes; }

    Building* mOwner;
    bool mUnits;
    ProductionProcess* mProcess = nullptr;
    simple_array<Stored, kMaxStored> mStored;
    int32_t mCapacity = 0;
};

class TechProducer : public Producer {
public:
    explicit TechProducer(Building* owner) : Producer(owner, false) {}
};

class UnitProducer : public Producer {
public:
    explicit UnitProducer(Building* owner) : Producer(owner, true) {}
    // The unit level of the base's research buildings (1 for the space marine without an
    // academy, 0 for the other units without their researcher).
    static int32_t getUnitCurrentLevel(const BaseContext* starBase, int32_t unitType);
};

// The star port designated to produce next; null when none.
extern Building* gNextProductionStarPort;

}  // namespace gameAPI
