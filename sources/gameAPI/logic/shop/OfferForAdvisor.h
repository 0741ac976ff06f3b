#pragma once
// When the scripts may offer the premium advisor, per kind of pop-up: each showing
// pushes the kind's next showing out along the configured delays (the last one repeats),
// and after any showing nothing is offered again in this program run. One instance for
// the whole run; its state travels with the profile.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/enum_list.h"
#include "core/plist/plist.h"

namespace gameAPI {

class OfferForAdvisor {
public:
#define QUV_OFFER_FOR_ADVISOR_TYPES(X) X(oatUnits, 0) X(oatDron, 1) X(oatResouces, 2) X(oatMine, 3)
    enum Type : int32_t { QUV_OFFER_FOR_ADVISOR_TYPES(QUV_ENUMERATOR) numOfferForAdvisorTypes };
    static constexpr unsigned kMaxDelays = 20;

    static OfferForAdvisor& instance();

    // The "offer_for_advisor" configuration, replacing what was read before.
    void readConfig(plist::Elem config);
    void readConfig();
    // The profile's "offer_for_advisor" dictionary; false without one.
    bool save(plist::Elem dict) const;
    bool load(plist::Elem dict);

    bool isActive(int32_t type) const;
    void setCountdown(int32_t type);
    void clearCountdowns();
    void setNeedShow(int32_t value) { mNeedShow = value; }
    int32_t getNeedShow() const { return mNeedShow; }
    bool isEnabled() const { return mEnabled; }
    int32_t getMinePercent() const { return mMinePercent; }
    int32_t getResoucesPercent() const { return mResourcesPercent; }
    int32_t getOnScreenTime() const { return mOnScreenTime; }

    int32_t getCountdown(int32_t type) const;
    int32_t getDelayIndex(int32_t type) const;
    bool wasShown() const { return mShown; }
    // Back to the start of a program run (tests and the restart of the game).
    void reset();

private:
    struct Record {
        int32_t countdown = 0;
        int32_t delayIndex = 0;
    };
    bool validType(int32_t type) const;
    int32_t delaySeconds(int32_t index) const;

    Record mRecords[numOfferForAdvisorTypes];
    int32_t mNeedShow = 0;
    bool mShown = false;
    simple_array<float, kMaxDelays> mDelays;
    bool mEnabled = false;
    int32_t mMinePercent = 0;
    int32_t mResourcesPercent = 0;
    int32_t mOnScreenTime = 0;
};

}  // namespace gameAPI
