#include "sources/gameAPI/logic/progress/DailyRewards.h"

namespace gameAPI {

void DailyRewards::update(float) {
    // The day timer comes with the daily rewards' own rules.
}

void DailyRewards::onBuildBuilding(int32_t) {}

}  // namespace gameAPI
