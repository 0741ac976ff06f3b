#include "sources/gameAPI/logic/StarBasePower.h"

namespace gameAPI {

void StarBasePower::recalculate(bool space, const char* group) {
    // The partial sums of each group come with the indicator's own rules; the base asks
    // at every change, which is what is counted here.
    (void)group;
    mSpace = space;
    ++mRecalculations;
}

}  // namespace gameAPI
