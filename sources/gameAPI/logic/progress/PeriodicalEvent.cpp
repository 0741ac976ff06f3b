#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"

#include "common/localization.h"
#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

// Process-wide: the event's finish time for the bases attacked from it, and whether the
// first base of this run announced the event.
int32_t gFinishTimestamp = 0;
bool gFirstLaunchBySession = false;

int32_t toInt32(uint32_t v) { return v > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v); }

// The default text, replaced by the first translation into the current language.
template <class Default, class Translations>
std::string localised(const Default& text, bool hasText, const Translations& translations) {
    std::string result = hasText ? text.text() : std::string();
    const int current = localization::getCurrentLanguage();
    for (const auto& t : translations) {
        // An unknown language name never matches, not even while no language is set.
        const int language =
            t.has_language() ? localization::getLanguageByName(t.language().c_str()) : localization::numLanguages;
        if (language >= localization::numLanguages || language != current) continue;
        result = t.text();
        break;
    }
    return result;
}

}  // namespace

bool takeFreshStart() { return appShell().takeFreshStart(); }

PeriodicalEvent::~PeriodicalEvent() {
    if (mEventOwnMode) gFirstLaunchBySession = false;
}

bool PeriodicalEvent::getIsFirstLaunchBySession() { return gFirstLaunchBySession; }

void PeriodicalEvent::load(const game_logic::profile_data::ProfileData& profile, BaseContext* starBase,
                           bool freshStart) {
    if (!starBase) return;
    mStarBase = starBase;
    mEventOwnMode = starBase->isEventOwnMode();
    if (starBase->getMode() == StarBaseModes::modeAttack) {
        mFinishTimestamp = gFinishTimestamp;
        return;
    }
    if (starBase->getMode() != StarBaseModes::modeOwn || !profile.has_periodic_event()) return;
    const game_logic::periodic_event::PeriodicEvent& event = profile.periodic_event();
    mPreviewTimestamp = toInt32(event.preview_timestamp());
    mStartTimestamp = toInt32(event.start_timestamp());
    mFinishTimestamp = toInt32(event.finish_timestamp());
    gFinishTimestamp = mFinishTimestamp;
    mNeedSignAboutEvent = event.need_sign_about_event();
    if (!mEventOwnMode) {
        if (freshStart) {
            gFirstLaunchBySession = true;
            const int64_t now = clock().getServerTimeCurrent();
            mNeedShowEvent = mFinishTimestamp > now && mPreviewTimestamp < now;
        }
        if (event.has_hq_level()) mEventHQLevel = toInt32(event.hq_level());
        if (event.has_need_show_event_finished()) mNeedShowEventFinished = event.need_show_event_finished();
    }
    mConversionRate = event.conversion_rate();
    mRewardItems.clear();
    mRewardItems.reserve(static_cast<size_t>(event.reward_items_size()));
    for (const auto& item : event.reward_items()) {
        mRewardItems.emplace_back();
        mRewardItems.back().load(item, starBase);
    }
    if (event.has_rewards_hq_level()) mRewardsHQLevel = toInt32(event.rewards_hq_level());
    mEventName = localised(event.title(), event.has_title(), event.titles());
    mEventDesc = localised(event.message(), event.has_message(), event.messages());
    if (mEventOwnMode && profile.has_event_attack_info()) loadAutoAttack(profile.event_attack_info());
}

void PeriodicalEvent::loadAutoAttack(const game_logic::periodic_event::EventAttackInfo& info) {
    AutoAttack& a = mAutoAttack;
    a = AutoAttack{};
    a.hasInfo = true;
    a.hasAttack = info.has_result();
    if (a.hasAttack) {
        a.attackWon = info.result() == game_logic::periodic_event::RESOURCES_GAINED;
        if (info.attacker_names_size() > 0) a.attackerName = info.attacker_names(0);
        for (const auto& resource : info.resources()) {
            const int32_t type = resources::fromProtoResourceType(static_cast<int32_t>(resource.type()));
            if (type < 0 || type >= kNumResources) continue;
            const int32_t amount = toInt32(resource.count());
            a.resources[type] = a.attackWon ? amount : -amount;
        }
    }
    if (info.attacker_names_size() > 0)
        a.nextAttackerName = info.attacker_names(info.attacker_names_size() > 1 ? 1 : 0);
    a.nextAttackBonus = toInt32(info.next_attack_bonus());
    a.nextAttackDelay = toInt32(info.next_attack_delay());
    a.nextAttackTimestamp = toInt32(info.next_attack_timestamp());
    const bool bonus = QUV_CHECK_AS(a.nextAttackBonus > 0, "nextAttackBonus > 0");
    const bool delay = QUV_CHECK_AS(a.nextAttackDelay > 0, "nextAttackDelay > 0");
    const bool timestamp = QUV_CHECK_AS(a.nextAttackTimestamp > 0, "nextAttackTimestamp > 0");
    if (bonus && delay && timestamp && a.nextAttackTimestamp <= INT32_MAX - a.nextAttackDelay)
        a.nextAttackTimestamp += a.nextAttackDelay;
    a.hasNextAttack = serverOrLocalTime() < a.nextAttackTimestamp;
}

void PeriodicalEvent::doManualAutoAttack() {
    AutoAttack& a = mAutoAttack;
    // Played at once: the server judges whether this attack may be played.
    if (!QUV_CHECK(mStarBase)) return;
    for (int32_t type = 0; type < kNumResources; ++type) {
        const float capacity = static_cast<float>(mStarBase->getResourceCapacity(type));
        const int32_t amount = static_cast<int32_t>(static_cast<float>(a.nextAttackBonus) * 0.01f * capacity + 0.5f);
        mStarBase->addResource(type, amount, false);
    }
    a.nextAttackTimestamp =
        a.nextAttackTimestamp <= INT32_MAX - a.nextAttackDelay ? a.nextAttackTimestamp + a.nextAttackDelay : INT32_MAX;
    actions::own("do_autoattack");
}

void PeriodicalEvent::onShowFinishWindow() {
    actions::own("show_finish_window_see");
    protocol::sendActions(true);
}

void PeriodicalEvent::clearEventAutoAttackInfo() {
    mAutoAttack.hasAttack = false;
    mAutoAttack.attackerName.clear();
    mAutoAttack.attackWon = false;
    for (int32_t& r : mAutoAttack.resources) r = 0;
}

int32_t PeriodicalEvent::getEventAutoAttackResource(int32_t resourceType) const {
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < kNumResources, "resourcesType < resources::numResourceTypes"))
        return 0;
    return mAutoAttack.resources[resourceType];
}

int32_t PeriodicalEvent::getRewardType() const {
    if (mRewardItems.empty()) return PlayerRewardItem::RewardItemType_END;
    if (mRewardItems.size() > 1) return PlayerRewardItem::REWARD_FOR_CHOOSE_OFFER;
    return mRewardItems.front().getType();
}

int32_t PeriodicalEvent::getRewardsCount() const { return first() ? first()->getCount() : 0; }

int32_t PeriodicalEvent::getArtifactType() const {
    return first() ? first()->getArtifactType() : PlayerRewardItem::kNoArtifactType;
}

int32_t PeriodicalEvent::getHeroCloneType() const {
    return first() ? first()->getHeroCloneType() : PlayerRewardItem::kNoHeroType;
}

int32_t PeriodicalEvent::getResourceWSType() const {
    return first() ? first()->getResourceWSType() : PlayerRewardItem::kNoResourceWSType;
}

int32_t PeriodicalEvent::getArtifactLevel() const { return first() ? first()->getArtifactLevel() : 0; }

int32_t PeriodicalEvent::getModuleType() const {
    const Module* module = first() ? first()->getModule() : nullptr;
    return module ? module->getType() : Module::numTypes;
}

int32_t PeriodicalEvent::getModuleTier() const {
    const Module* module = first() ? first()->getModule() : nullptr;
    return module ? module->getTier() : Module::numTiers;
}

int32_t PeriodicalEvent::getModuleLevel() const {
    const Module* module = first() ? first()->getModule() : nullptr;
    return module ? static_cast<int32_t>(module->getLevel()) : 0;
}

int32_t PeriodicalEvent::getOfferArtifactType(uint32_t index) const {
    if (!QUV_CHECK_AS(index < mRewardItems.size(), "index < mRewardItems.size()"))
        return PlayerRewardItem::kNoArtifactType;
    return mRewardItems[index].getArtifactType();
}

}  // namespace gameAPI
