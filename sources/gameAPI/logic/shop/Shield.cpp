#include "sources/gameAPI/logic/shop/Shield.h"

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

bool validType(int32_t type) {
    return QUV_CHECK_AS(type >= 0 && type < Shield::numShieldTypes, "shieldType < numShieldTypes");
}

// The type's dictionary of the "shield" document; empty for a type outside the four.
plist::Elem infoOf(int32_t type) {
    const plist::Elem attr = validType(type) ? cfg::get(cfg::docShield).get(Shield::getTypeName(type)) : plist::Elem();
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

}  // namespace

const char* Shield::getTypeName(int32_t type) {
    static const char* const kNames[numShieldTypes] = {"one_day", "two_days", "week", "after_battle"};
    return validType(type) ? kNames[type] : "";
}

void Shield::clear() {
    mShieldTime = 0;
    mFullTime = 0;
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
        if (mRemainedTimes[shieldType] > mShieldTime) {
            mShieldTime = mRemainedTimes[shieldType];
            mFullTime = mShieldTime;
        }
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
    // One second per update; the rest waits for the next ones.
    mAccumulator -= 1.0f;
    takeSeconds(1);
}

void Shield::resetOnExpiry() {
    // The shield is over: no type runs any longer, and every type, the after-battle one
    // too, reloads for its whole time again.
    for (int32_t type = 0; type < numShieldTypes; ++type) {
        mReloadTimes[type] = getInfo_shieldReloadDays(type);
        mRemainedTimes[type] = 0;
    }
    mShieldTime = 0;
    mAccumulator = 0.0f;
    ++mExpiryResets;
}

int32_t Shield::getReloadTime(int32_t type) const { return validType(type) ? mReloadTimes[type] : -1; }

int32_t Shield::getRemainedTime(int32_t type) const { return validType(type) ? mRemainedTimes[type] : -1; }

int32_t Shield::getInfo_shieldDurationDays(int32_t type) { return cfg::getDuration(infoOf(type).get("duration_days")); }

int32_t Shield::getInfo_shieldReloadDays(int32_t type) { return cfg::getDuration(infoOf(type).get("reload_days")); }

int32_t Shield::getInfo_shieldCrystalCost(int32_t type) { return infoOf(type).get("crystal_cost").getInt(0); }

bool Shield::canPurchase(const BaseContext& base, int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < numShieldTypes && type != stAfterBattle,
                      "shieldType < numShieldTypes && mStarBase && shieldType != stAfterBattle"))
        return false;
    if (!QUV_CHECK_AS(base.canChange(), "mStarBase->canChange()")) return false;
    if (mReloadTimes[type] > 0) return false;
    return base.getCrystals() >= getInfo_shieldCrystalCost(type);
}

bool Shield::purchase(BaseContext& base, int32_t type) {
    if (!QUV_CHECK_AS(canPurchase(base, type), "can")) return false;
    mShieldTime += getInfo_shieldDurationDays(type);
    mFullTime = mShieldTime;
    mReloadTimes[type] = getInfo_shieldReloadDays(type);
    mRemainedTimes[type] = mShieldTime;
    mAccumulator = 0.0f;
    actions::own("shield_purchase", {actions::Param("shield_type", type + 1)});
    // Checked by canPurchase; the shield stays bought should the payment still fail.
    base.addCrystals(-getInfo_shieldCrystalCost(type), "purchase shield");
    return true;
}

}  // namespace gameAPI
