#include "sources/gameAPI/logic/shop/Shield.h"

#include "core/prerequisites.h"

namespace gameAPI {

void Shield::clear() {
    mShieldTime = 0;
    for (int32_t t = 0; t < numShieldTypes; ++t) {
        mReloadTimes[t] = 0;
        mRemainedTimes[t] = 0;
    }
    mAccumulator = 0.0f;
}

void Shield::load(const google::protobuf::RepeatedPtrField<game_logic::shield::Shield>& shields) {
    for (const auto& record : shields) {
        const int32_t shieldType = static_cast<int32_t>(record.type()) - 1;
        if (!QUV_CHECK(shieldType >= 0 && shieldType < numShieldTypes)) continue;
        mReloadTimes[shieldType] = static_cast<int32_t>(record.reload_time());
        if (!record.active()) continue;
        const int64_t length = static_cast<int64_t>(record.end_time()) - record.start_time();
        mRemainedTimes[shieldType] = length > 0 ? static_cast<int32_t>(length) : 0;
        if (mRemainedTimes[shieldType] > mShieldTime) mShieldTime = mRemainedTimes[shieldType];
    }
}

void Shield::takeSeconds(int32_t seconds) {
    for (int32_t t = 0; t < numShieldTypes; ++t) {
        if (mReloadTimes[t] > 0) mReloadTimes[t] = mReloadTimes[t] > seconds ? mReloadTimes[t] - seconds : 0;
        if (mRemainedTimes[t] > 0) mRemainedTimes[t] = mRemainedTimes[t] > seconds ? mRemainedTimes[t] - seconds : 0;
    }
    if (mShieldTime > 0) {
        mShieldTime = mShieldTime > seconds ? mShieldTime - seconds : 0;
        if (mShieldTime == 0) resetOnExpiry();
    }
}

void Shield::update(float dt) {
    mAccumulator += dt;
    if (mAccumulator < 1.0f) return;
    // Every whole second that arrived counts now, so that a long pause is not worked
    // off one second per update.
    const int32_t seconds = static_cast<int32_t>(mAccumulator);
    mAccumulator -= static_cast<float>(seconds);
    takeSeconds(seconds);
}

void Shield::resetOnExpiry() {
    // The shield document's per-type rules come with the shop's shields; here the shield
    // is over and no type runs any longer.
    for (int32_t& remained : mRemainedTimes) remained = 0;
    ++mExpiryResets;
}

int32_t Shield::getReloadTime(int32_t type) const {
    return type >= 0 && type < numShieldTypes ? mReloadTimes[type] : 0;
}

int32_t Shield::getRemainedTime(int32_t type) const {
    return type >= 0 && type < numShieldTypes ? mRemainedTimes[type] : 0;
}

}  // namespace gameAPI
