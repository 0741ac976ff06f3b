#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"

#include <algorithm>
#include <climits>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {
constexpr const char* kTypeNames[OfferForAdvisor::numOfferForAdvisorTypes] = {"oatUnits", "oatDron", "oatResouces",
                                                                             "oatMine"};
// "offer_for_advisor" in the configuration list.
constexpr auto kDocOfferForAdvisor = static_cast<cfg::Document>(43);
constexpr int32_t kSecondsPerDay = 86400;

int32_t intOr0(plist::Elem elem) { return elem.getType() == plist::tInt ? elem.getInt(0) : 0; }
int64_t now() { return clock().getServerTimeCurrent(); }
// A countdown `seconds` from now, kept within the saved integer.
int32_t fromNow(int32_t seconds) {
    const int64_t t = now() + seconds;
    return t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : static_cast<int32_t>(t);
}
}  // namespace

OfferForAdvisor& OfferForAdvisor::instance() {
    static OfferForAdvisor offer;
    return offer;
}

void OfferForAdvisor::reset() { *this = OfferForAdvisor(); }

void OfferForAdvisor::readConfig() { readConfig(cfg::get(kDocOfferForAdvisor)); }

void OfferForAdvisor::readConfig(plist::Elem config) {
    mEnabled = intOr0(config.get("is_enabled")) == 1;
    mMinePercent = intOr0(config.get("offer_mine_percent"));
    mResourcesPercent = intOr0(config.get("offer_resources_percent"));
    mOnScreenTime = intOr0(config.get("onscreen_time"));
    mDelays.clear();
    plist::Elem delays = config.get("delay");
    if (delays.getType() != plist::tArray) return;
    for (int i = 0; i < delays.getNumElems(); ++i) {
        plist::Elem d = delays.getAt(i);
        const bool number = d.getType() == plist::tFloat || d.getType() == plist::tInt;
        if (mDelays.canAdd()) mDelays.add(number ? d.getFloat(0.0f) : 0.0f);
        else QUV_ASSERT_AS(false, "canAdd()");
    }
}

bool OfferForAdvisor::validType(int32_t type) const {
    return QUV_CHECK_AS(type >= 0 && type < numOfferForAdvisorTypes, "index < mNumElems");
}

int32_t OfferForAdvisor::delaySeconds(int32_t index) const {
    const float days = index >= 0 && index < static_cast<int32_t>(mDelays.size()) ? mDelays[index] : 0.0f;
    const float seconds = days * static_cast<float>(kSecondsPerDay);
    // Bad configuration values must not overflow the countdown.
    if (!(seconds > 0.0f)) return 0;
    return seconds >= 2.0e9f ? 2000000000 : static_cast<int32_t>(seconds);
}

int32_t OfferForAdvisor::getCountdown(int32_t type) const { return validType(type) ? mRecords[type].countdown : 0; }
int32_t OfferForAdvisor::getDelayIndex(int32_t type) const { return validType(type) ? mRecords[type].delayIndex : 0; }

bool OfferForAdvisor::isActive(int32_t type) const {
    if (!validType(type) || mShown) return false;
    const int32_t countdown = mRecords[type].countdown;
    return countdown == 0 || countdown < now();
}

void OfferForAdvisor::setCountdown(int32_t type) {
    if (!validType(type)) return;
    Record& r = mRecords[type];
    r.countdown = fromNow(delaySeconds(r.delayIndex));
    if (r.delayIndex < static_cast<int32_t>(mDelays.size()) - 1) ++r.delayIndex;
    mShown = true;
}

void OfferForAdvisor::clearCountdowns() {
    for (Record& r : mRecords) {
        r.countdown = mDelays.empty() ? 0 : std::min(r.countdown, fromNow(delaySeconds(0)));
        r.delayIndex = 0;
    }
}

bool OfferForAdvisor::save(plist::Elem dict) const {
    if (dict.getType() != plist::tDict) return false;
    for (int32_t t = 0; t < numOfferForAdvisorTypes; ++t) {
        plist::Elem child = dict.addDict(kTypeNames[t]);
        child.addInt("countdown", mRecords[t].countdown);
        child.addInt("delayIndex", mRecords[t].delayIndex);
    }
    return true;
}

bool OfferForAdvisor::load(plist::Elem dict) {
    if (dict.getType() != plist::tDict) return false;
    for (int32_t t = 0; t < numOfferForAdvisorTypes; ++t) {
        plist::Elem child = dict.get(kTypeNames[t]);
        mRecords[t].countdown = intOr0(child.get("countdown"));
        mRecords[t].delayIndex = intOr0(child.get("delayIndex"));
    }
    return true;
}

}  // namespace gameAPI
