#include "sources/gameAPI/logic/BaseObject.h"

#include <cmath>
#include <limits>

#include "core/prerequisites.h"
#include "core/quv_log.h"

namespace gameAPI {

namespace {
uint32_t gUIDCounter = 0;
}

bool serverCell(const vec2& position, int32_t& x, int32_t& y) {
    auto axis = [](float v, int32_t& out) {
        const double whole = std::trunc(static_cast<double>(v));
        // NaN fails both comparisons; the minus 2 must stay inside int32 too.
        if (!(whole >= std::numeric_limits<int32_t>::min() + 2.0 && whole <= std::numeric_limits<int32_t>::max()))
            return false;
        out = static_cast<int32_t>(whole) - 2;
        return true;
    };
    if (axis(position.x, x) && axis(position.y, y)) return true;
    QUV_LOG_ERROR("Position (%f, %f) is no map cell!\n", static_cast<double>(position.x), static_cast<double>(position.y));
    return false;
}

BaseObject::BaseObject(BaseContext* starBase) : mStarBase(starBase) { QUV_ASSERT(mStarBase != NULL); }

BaseObjectUID::BaseObjectUID(int32_t uid, BaseContext* starBase) : BaseObject(starBase), mUID(uid) {
    if (mUID == 0) {
        mUID = nextUID();
        QUV_ASSERT(mUID > 0);
    }
}

int32_t BaseObjectUID::nextUID() { return static_cast<int32_t>(++gUIDCounter); }

int32_t BaseObjectUID::getUIDCounter() { return static_cast<int32_t>(gUIDCounter); }

void BaseObjectUID::setUIDCounter(int32_t value) { gUIDCounter = static_cast<uint32_t>(value); }

}  // namespace gameAPI
