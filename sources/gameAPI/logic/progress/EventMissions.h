#pragma once
// The event missions, told of the buildings the player buys and upgrades.

#include <cstdint>

namespace gameAPI {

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

}  // namespace gameAPI
