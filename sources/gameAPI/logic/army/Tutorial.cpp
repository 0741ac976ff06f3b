#include "sources/gameAPI/logic/army/Tutorial.h"

#include "tutorial.pb.h"

namespace gameAPI {

void Tutorial::load(const game_logic::tutorial::Tutorial* info) { mActive = info && !info->complete(); }

}  // namespace gameAPI
