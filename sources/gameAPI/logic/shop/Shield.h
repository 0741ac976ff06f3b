#pragma once
// The base's shields: per shield type its reload and remaining seconds, the longest
// active shield time, counted down in whole seconds by the base's update.

#include <cstdint>

#include "core/enum_list.h"
#include "shield.pb.h"

namespace gameAPI {

class BaseContext;

class Shield {
public:
#define QUV_SHIELD_TYPES(X) X(stOneDay, 0) X(stTwoDays, 1) X(stWeek, 2) X(stAfterBattle, 3)
    enum Type : int32_t { QUV_SHIELD_TYPES(QUV_ENUMERATOR) numShieldTypes };

    void clear();
    void load(const google::protobuf::RepeatedPtrField<game_logic::shield::Shield>& shields);
    // Takes whole seconds; a fraction waits in the accumulator.
    void update(float dt);
    // Run when the remaining active time reaches 0: the per-type counters from "shield".
    void resetOnExpiry();

    int32_t getShieldTime() const { return mShieldTime; }
    // The time left when the shield was last set, for progress displays.
    int32_t getFullTime() const { return mFullTime; }
    // -1 for a type outside the four, asserted.
    int32_t getReloadTime(int32_t type) const;
    int32_t getRemainedTime(int32_t type) const;

    // The "shield" document's values of a type: durations in seconds and the price.
    // The type's key in the "shield" document; "" (asserted) outside the four types.
    static const char* getTypeName(int32_t type);
    static int32_t getInfo_shieldDurationDays(int32_t type);
    static int32_t getInfo_shieldReloadDays(int32_t type);
    static int32_t getInfo_shieldCrystalCost(int32_t type);
    // On the own base, a bought type (never the after-battle one) whose reload is over,
    // with the crystals to pay for it.
    bool canPurchase(const BaseContext& base, int32_t type) const;
    // Adds the type's duration to the running shield, starts its reload, queues
    // "shield_purchase" and takes the crystals.
    bool purchase(BaseContext& base, int32_t type);
    float getAccumulator() const { return mAccumulator; }
    int32_t getExpiryResets() const { return mExpiryResets; }

private:
    void takeSeconds(int32_t seconds);

    int32_t mShieldTime = 0;
    int32_t mFullTime = 0;
    int32_t mReloadTimes[numShieldTypes] = {};
    int32_t mRemainedTimes[numShieldTypes] = {};
    float mAccumulator = 0.0f;
    int32_t mExpiryResets = 0;
};

}  // namespace gameAPI
