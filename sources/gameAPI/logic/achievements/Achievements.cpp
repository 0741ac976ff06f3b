#include "sources/gameAPI/logic/achievements/Achievements.h"

#include <algorithm>

#include "achievements.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

constexpr const char* kBadIndex = "index < mNumInfos";

plist::Elem document() { return cfg::get(cfg::docAchievements); }

// The element [name][star] of the document; a null name finds nothing.
plist::Elem starEntry(const char* name, int32_t star) {
    QUV_ASSERT_AS(name && *name && star >= 0, "name && *name && forStar >= 0");
    plist::Elem entry;
    if (name) entry = document().get(name).getAt(star);
    QUV_ASSERT_AS(entry, "attr.isValid()");
    return entry;
}

int32_t starValue(const char* name, int32_t star, const char* key) {
    const plist::Elem value = starEntry(name, star).get(key);
    if (!QUV_CHECK_AS(value, "attr.isValid()")) return 0;
    return value.getInt(0);
}

}  // namespace

Achievements::~Achievements() {
    if (_numRegs > 0) EventManager::instance()->unregisterListener(EVENT_ACHIEVEMENTS, this);
}

void Achievements::load(const google::protobuf::RepeatedPtrField<game_logic::achievements::Achievement>& list) {
    mInfos.clear();
    mInfos.reserve(static_cast<size_t>(list.size()));
    const plist::Elem known = document();
    for (const game_logic::achievements::Achievement& record : list) {
        if (known.getType() != plist::tDict || !known.get(record.name().c_str())) continue;
        Info& info = mInfos.emplace_back();
        info.name = record.name().c_str();
        // The wire's unsigned count; anything above the three stars stays unclaimable.
        info.stars = static_cast<int32_t>(std::min<uint32_t>(record.num_stars(), INT32_MAX));
        info.progress = record.progress();
    }
    if (_numRegs == 0) EventManager::instance()->registerListener(EVENT_ACHIEVEMENTS, this);
}

const Achievements::Info* Achievements::find(int32_t index) const {
    // Both bounds: a negative index from a script must not read before the records.
    if (!QUV_CHECK_AS(index >= 0 && index < getNum(), kBadIndex)) return nullptr;
    return &mInfos[static_cast<size_t>(index)];
}

const char* Achievements::getName(int32_t index) const {
    const Info* info = find(index);
    return info ? info->name.c_str() : "";
}

int32_t Achievements::getNumStars(int32_t index) const {
    const Info* info = find(index);
    return info ? info->stars : 0;
}

int64_t Achievements::getProgress(int32_t index) const {
    const Info* info = find(index);
    return info ? info->progress : 0;
}

int32_t Achievements::getInfo_target(const char* name, int32_t star) const { return starValue(name, star, "target"); }

int32_t Achievements::getInfo_exp(const char* name, int32_t star) const { return starValue(name, star, "exp"); }

int32_t Achievements::getInfo_crystals(const char* name, int32_t star) const {
    return starValue(name, star, "crystals");
}

int32_t Achievements::getCompletePercent(int32_t index) const {
    const Info* info = find(index);
    if (!info) return 0;
    const int64_t target = getInfo_target(info->name.c_str(), info->stars);
    if (target <= 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(info->progress * 100 / target, 0, 100));
}

bool Achievements::canClaimReward(int32_t index) const {
    if (!mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return false;
    const Info* info = find(index);
    if (!info || info->stars >= kMaxStars) return false;
    return getCompletePercent(index) > 99;
}

bool Achievements::claimReward(int32_t index) {
    if (!QUV_CHECK_AS(canClaimReward(index), "canClaim")) return false;
    Info& info = mInfos[static_cast<size_t>(index)];
    const char* name = info.name.c_str();
    mStarBase->addCrystals(getInfo_crystals(name, info.stars), "achievement complete");
    mStarBase->addExp(getInfo_exp(name, info.stars));
    actions::own("achievement_claim_reward", {actions::Param("achievement_key", name)});
    ++info.stars;
    return true;
}

void Achievements::onEvent(uint8_t id, void*) {
    if (id == EVENT_ACHIEVEMENTS) EventManager::instance()->unregisterListener(EVENT_ACHIEVEMENTS, this);
}

}  // namespace gameAPI
