#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"

#include <algorithm>

#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "video.pb.h"

namespace gameAPI {

namespace {

constexpr cfg::Document kAd = static_cast<cfg::Document>(37);  // "ad"
constexpr int32_t kDefaultCooldownFromInstall = 3600;          // "1h"
constexpr const char* kSourceFile = "gameAPI/logic/attack/AttackInfoAdsHelper";

// The player's state the profile keeps; without a profile side: no payer, no segment.
bool isPayer() { return profileRequests().isPayer(); }
int32_t adsSegment() { return profileRequests().adsSegment(); }

// The player's segment's forced ads when it has its own, else the common ones.
plist::Elem forcedAds() {
    const plist::Elem ad = cfg::get(kAd);
    const int32_t segment = adsSegment();
    if (segment >= 0) {
        const plist::Elem bySegment = ad.get("forced_ads_by_segments");
        if (bySegment.getType() == plist::tArray && segment < bySegment.getNumElems()) {
            const plist::Elem own = bySegment.getAt(segment);
            if (!own.isNull()) return own;
        }
    }
    return ad.get("forced_ads");
}

plist::Elem battleAdSection(const char* name) {
    const plist::Elem battleAds = forcedAds().get("battle_ads");
    if (battleAds.getType() != plist::tDict) return {};
    const plist::Elem section = battleAds.get(name);
    return section.getType() == plist::tDict ? section : plist::Elem();
}

// 1 + "increase_percent" / 100 of the section; 1.0 when the section is missing.
float increaseMultiplicator(const char* section) {
    const plist::Elem s = battleAdSection(section);
    if (s.isNull()) return 1.0f;
    const plist::Elem percent = s.get("increase_percent");
    return 1.0f + static_cast<float>(percent.isNull() ? 0 : percent.getInt(0)) / 100.0f;
}

bool isValidHeroType(int32_t heroType) {
    if (heroType >= 0 && heroType < AttackInfoAdsHelper::kNumHeroTypes) return true;
    QUV_ASSERT_AT(kSourceFile, __LINE__, "heroType < Hero::Type::numTypes");
    return false;
}

int32_t bonusOf(bool enabled, float bonus, int32_t amount) {
    if (!enabled || amount <= 0) return 0;
    return static_cast<int32_t>(static_cast<float>(amount) * bonus);
}

}  // namespace

void AttackInfoAdsHelper::loadAttackModeData(const game_logic::profile_data::AttackModeData& data) {
    if (data.has_attacker_info()) mInstallTime = data.attacker_info().account_creation_time();
}

void AttackInfoAdsHelper::takeMatchVideos(const game_logic::pvp_match::PVPMatch& match) {
    if (!match.has_video()) return;
    for (const game_logic::video::VideoInfo& info : match.video().videos()) {
        const int64_t time = info.last_watch_timestamp();
        switch (info.type()) {
            case game_logic::video::VIDEO_MULTIPLICATION_OF_RESOURCES:
                mResourcesLastWatch = time;
                break;
            case game_logic::video::VIDEO_MULTIPLICATION_OF_MEDALS_AND_POINTS:
                mMedalsLastWatch = time;
                break;
            case game_logic::video::VIDEO_INSTANT_TRAINING:
                mTrainingLastWatch = time;
                break;
            default:
                break;
        }
    }
}

bool AttackInfoAdsHelper::isAdEnabled(const char* sectionName, int64_t lastWatch) const {
    const plist::Elem section = battleAdSection(sectionName);
    if (section.isNull()) return false;
    if (!section.get("is_enabled").getBool(false)) return false;
    if (isPayer() && !section.get("is_enabled_for_payers").getBool(false)) return false;

    const int64_t now = clock().getServerTimeCurrent();
    const plist::Elem fromInstall = section.get("cooldown_from_install");
    const int64_t installCooldown =
        fromInstall.isNull() ? kDefaultCooldownFromInstall : cfg::parseDuration(fromInstall.getString(""));
    if (now - static_cast<int64_t>(mInstallTime) < installCooldown) return false;

    if (lastWatch <= 0) return true;
    const plist::Elem cooldown = section.get("cooldown");
    if (cooldown.isNull()) return true;
    return now - lastWatch >= cfg::parseDuration(cooldown.getString(""));
}

void AttackInfoAdsHelper::watchVideo(int32_t videoType, const char* videoId) {
    if (protocol::gMode == StarBaseModes::modeAttack) {
        // A refused id (over 63 characters) leaves its argument empty and the queue then
        // drops the action with a logged error rather than report a video without its id.
        protocol::addAction("watch_video",
                            {protocol::Param("video_type", videoType), protocol::Param("video_id", videoId)});
    }
    protocol::sendActions(true);
}

void AttackInfoAdsHelper::enablePowerUp() {
    mPowerUpEnabled = true;
    mPowerUpMultiplier = static_cast<float>(getPowerUpPercent() + 100) * 0.01f;
    watchVideo(vtPowerUp, "");
}

int32_t AttackInfoAdsHelper::getHeroesRestoreState(int32_t heroType) const {
    if (!canUseHeroesRestore()) return hrsCantUse;
    if (!isValidHeroType(heroType)) return hrsCantUse;
    return mHeroesRestore[heroType];
}

void AttackInfoAdsHelper::markHeroAsRestored(int32_t heroType) {
    if (isValidHeroType(heroType)) mHeroesRestore[heroType] = hrsAlreadyUsed;
    watchVideo(vtHeroesRestore, "");
}

void AttackInfoAdsHelper::enableResources() {
    mResourcesEnabled = true;
    mResourcesBonus = std::max(getResourcesAdsMultiplicator() - 1.0f, 0.0f);
    watchVideo(vtResources, "");
}

int32_t AttackInfoAdsHelper::calcBonusResource(int32_t amount) const {
    return bonusOf(mResourcesEnabled, mResourcesBonus, amount);
}

void AttackInfoAdsHelper::enableMedalsAndPoints() {
    mMedalsEnabled = true;
    mMedalsBonus = std::max(getMedalsAndPointsAdsMultiplicator() - 1.0f, 0.0f);
    watchVideo(vtMedalsAndPoints, "");
}

int32_t AttackInfoAdsHelper::calcBonusMedalsAndPoints(int32_t amount) const {
    return bonusOf(mMedalsEnabled, mMedalsBonus, amount);
}

void AttackInfoAdsHelper::useFastConstruction() {
    watchVideo(vtInstantTraining, "");
    if (BaseContext* base = profileRequests().currentBase())
        base->callScript("onUnitsRecreationFinish", {ScriptArg::b(true)});
}

void AttackInfoAdsHelper::useForceVideoAfterBattle(const char* videoId) {
    watchVideo(vtForcedAfterBattle, videoId ? videoId : "");
}

int32_t AttackInfoAdsHelper::getPowerUpPercent() {
    const plist::Elem percent = battleAdSection(kPowerUpSection).get("percentage_of_power_up");
    return percent.isNull() ? 0 : percent.getInt(0);
}

float AttackInfoAdsHelper::getResourcesAdsMultiplicator() { return increaseMultiplicator(kResourcesSection); }

float AttackInfoAdsHelper::getMedalsAndPointsAdsMultiplicator() { return increaseMultiplicator(kMedalsSection); }

}  // namespace gameAPI
