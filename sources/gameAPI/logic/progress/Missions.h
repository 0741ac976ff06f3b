#pragma once
// The player-progress members the star base drives: missions with their timers, daily
// rewards, event missions and quests, told of what the player builds and collects.

#include <cstdint>
#include <memory>

#include "core/containers/simple_array.h"
#include "missions.pb.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"

struct GSRequest;

namespace gameAPI {

class Missions {
public:
    enum State : int32_t { msInactive = 0, msActive, msComplete };
    enum Event : int32_t { meCollectTitan = 5, meCollectEnergy = 6, meBuildingLevel = 10 };
    struct Entry {
        int32_t state = msInactive;
        int32_t secondsToNew = 0;
    };
    static constexpr unsigned kMaxLevels = 4;

    ~Missions();
    void load(const google::protobuf::RepeatedPtrField<game_logic::missions::MissionLevel>& levels, int64_t now);
    bool isLoaded() const { return mLoaded; }
    simple_array<Entry, kMaxLevels>& getEntries() { return mEntries; }
    // Asks the server for new missions unless a request is already out.
    void requestMissions();
    bool isRequestPending() const { return *mRequest != nullptr; }
    void onMissionEvent(int32_t event, int32_t value);

private:
    bool mLoaded = false;
    simple_array<Entry, kMaxLevels> mEntries;
    // Shared with the request's completion, which may come after the missions are gone.
    std::shared_ptr<GSRequest*> mRequest = std::make_shared<GSRequest*>(nullptr);
};

class DailyRewards {
public:
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }
    void update(float x);
    void onBuildBuilding(int32_t buildingType);

private:
    bool mActive = false;
};

class EventMissions {
public:
    enum Event : int32_t { emTitanBought = 5, emEnergyBought = 6, emBuildingLevel = 10 };
    struct Info {
        int32_t buildingType;
        int32_t count;
        int32_t level;
    };
    void onBuildingEvent(int32_t event, const Info& info);
};

class QuestList {
public:
    enum Action : int32_t { qaBuildingBuilt = 0, qaBuildingUpgraded = 1, qaUnitResearched = 2, qaShipUpgraded = 7 };
    void onAction(int32_t action);
    // Counts one unit that left a production queue, for the unit-production quests.
    void onUnitProduced(int32_t unitType);
    int32_t getUnitsProduced(int32_t unitType) const;

private:
    int32_t mUnitsProduced[units::numUnitTypes] = {};
};

}  // namespace gameAPI
