#include "sources/gameAPI/logic/progress/EventMissions.h"

namespace gameAPI {

void EventMissions::onBuildingEvent(int32_t, const Info&) {}

}  // namespace gameAPI
