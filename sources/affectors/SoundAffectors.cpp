#include "sources/affectors/SoundAffectors.h"

bool SoundTweenAffector::update(GameSound* sound, float dt) {
    mElapsed += dt;
    if (mStart <= mElapsed && mElapsed < mEnd) {
        if (sound) set(sound, mFrom + (mTo - mFrom) * (mElapsed - mStart) / (mEnd - mStart));
        return true;
    }
    if (mElapsed >= mEnd) {
        if (sound) set(sound, mTo);
        return false;
    }
    return true;
}
