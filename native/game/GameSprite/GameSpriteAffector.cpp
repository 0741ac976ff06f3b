#include "game/GameSprite/GameSpriteAffector.h"

#include "core/prerequisites.h"

bool setTimeToFinishAffector(GameSprite::Affector* affector, float t) {
    if (!affector) {
        QUV_ASSERT(affector);
        return false;
    }
    auto* timed = dynamic_cast<TimeRangeAffector*>(affector);
    if (!timed) {
        QUV_ASSERT(!"Invalid affector type");
        return false;
    }
    timed->setTimeToFinish(t);
    return true;
}
