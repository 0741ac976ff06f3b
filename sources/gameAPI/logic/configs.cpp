#include "sources/gameAPI/logic/configs.h"

#include <string>

#include "common/config.h"

namespace gameAPI::cfg {

namespace detail {
// Moved on whenever the documents may have changed.
uint64_t gStamp = 1;
int gLoadDepth = 0;
}  // namespace detail

namespace {
using detail::gLoadDepth;
using detail::gStamp;
Source gSource = nullptr;
Revision gRevision = nullptr;
uint64_t gSeenRevision = 0;

bool tracked() { return !gSource || gRevision; }

uint64_t sourceRevision() { return gSource ? gRevision() : config::getRevision(); }
}  // namespace

plist::Elem get(Document document) { return gSource ? gSource(document) : config::get(document); }

void setSource(Source source, Revision revision) {
    gSource = source;
    gRevision = source ? revision : nullptr;
    ++gStamp;
    gSeenRevision = tracked() ? sourceRevision() : 0;
}

// The stamp taken when a load began holds to its end (stamp(), inline).
uint64_t detail::stampOutsideLoad() {
    if (gLoadDepth > 0) return gStamp;
    if (!tracked()) return 0;
    const uint64_t revision = sourceRevision();
    if (revision != gSeenRevision) {
        gSeenRevision = revision;
        ++gStamp;
    }
    return gStamp;
}

void beginLoad() {
    if (gLoadDepth == 0) {
        if (tracked()) stamp();
        else ++gStamp;
    }
    ++gLoadDepth;
}

void endLoad() {
    if (gLoadDepth > 0) --gLoadDepth;
}

int32_t getDuration(plist::Elem elem) { return parseDuration(elem.getString(nullptr)); }

int32_t getFreeTimeForUpgradeSeconds() {
    return get(docResources).get("freeTimeForUpgradingBuildingAndShip").getInt(30) * 60;
}

int32_t getCancelResourceRestorePercent() {
    return get(docResources).get("cancelResourceRestorePercent").getInt(0);
}

float massacreRewardCoefficient(Document document, int32_t place) {
    const std::string key = std::to_string(place);
    plist::Elem coefficient = get(document).get("reward_coeff_from_place").get(key.c_str());
    return coefficient ? coefficient.getFloat(1.0f) : 1.0f;
}

}  // namespace gameAPI::cfg
