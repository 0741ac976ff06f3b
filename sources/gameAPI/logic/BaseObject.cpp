#include "sources/gameAPI/logic/BaseObject.h"

#include "core/prerequisites.h"

namespace gameAPI {

namespace {
uint32_t gUIDCounter = 0;
}

BaseObject::BaseObject(StarBase* starBase) : mStarBase(starBase) { QUV_ASSERT(mStarBase != NULL); }

BaseObjectUID::BaseObjectUID(int32_t uid, StarBase* starBase) : BaseObject(starBase), mUID(uid) {
    if (mUID == 0) {
        mUID = nextUID();
        QUV_ASSERT(mUID > 0);
    }
}

int32_t BaseObjectUID::nextUID() { return static_cast<int32_t>(++gUIDCounter); }

int32_t BaseObjectUID::getUIDCounter() { return static_cast<int32_t>(gUIDCounter); }

void BaseObjectUID::setUIDCounter(int32_t value) { gUIDCounter = static_cast<uint32_t>(value); }

}  // namespace gameAPI
