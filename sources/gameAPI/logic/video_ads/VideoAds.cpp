#include "sources/gameAPI/logic/video_ads/VideoAds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/random.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/StarBaseFlags.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

constexpr cfg::Document kAd = static_cast<cfg::Document>(37);  // "ad"
constexpr unsigned kMaxIdLength = 255;

// The record's full path while it is known to be absent, else empty. The own base's
// load removes the record at every entry and only show() writes one, so the file system
// is asked once after each show (and after a change of the documents root).
file::Path gKnownAbsent;

}  // namespace

void VideoAds::show(const char* videoId) {
    if (!QUV_CHECK_AS(videoId && *videoId, "videoId && *videoId")) return;
    gKnownAbsent.clear();
    plist::Element* root = plist::createDict(nullptr, nullptr);
    if (!root) return;
    const plist::Elem record(root);
    record.addString("video_id", videoId);
    record.addInt("timestamp", static_cast<int32_t>(clock().getServerTimeCurrent()));
    // Written beside the record and renamed over it: a crash never leaves half a record.
    tools::savePlistToFile(kRecordFile, file::stDocuments, root, true);
    delete root;
}

simple_string<256> VideoAds::getPendingVideoId() {
    simple_string<256> id;
    if (!file::exists(file::stDocuments, kRecordFile)) return id;
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, kRecordFile, &size);
    if (!data) return id;
    plist::Element* root = plist::load(data, size, nullptr);
    std::free(data);
    if (!root) return id;
    const plist::Elem record(root);
    const char* text = record.get("video_id").getString("");
    QUV_ASSERT_AS(strlen(text) <= kMaxIdLength, "!*p");
    id.append(text, static_cast<unsigned>(std::min<size_t>(strlen(text), kMaxIdLength)));
    const uint32_t started = static_cast<uint32_t>(record.get("timestamp").getInt(0));
    delete root;
    if (id.empty()) return id;
    const int32_t minimum = cfg::parseDuration(cfg::get(kAd).get("min_watch_video_time").getString("15s"));
    const uint32_t due = started + static_cast<uint32_t>(minimum);
    if (clock().getServerTimeCurrent() > static_cast<int64_t>(due)) return id;
    return simple_string<256>();
}

bool VideoAds::removeRecord() {
    file::Path full;
    if (!file::getFullPath(file::stDocuments, kRecordFile, full)) full.clear();
    if (!full.empty() && full == gKnownAbsent) return false;
    if (!file::exists(file::stDocuments, kRecordFile)) {
        gKnownAbsent = full;
        return false;
    }
    const bool removed = file::remove(file::stDocuments, kRecordFile);
    if (removed) gKnownAbsent = full;
    return removed;
}

}  // namespace gameAPI

namespace video_ads {

namespace {

constexpr const char* kTypeNames[numVideoAdTypes] = {"buildings",
                                                     "units",
                                                     "techs",
                                                     "fortune",
                                                     "fortune_force",
                                                     "debriefing_force",
                                                     "free_modules",
                                                     "power_up_army_in_battle",
                                                     "restore_heroes_in_battle",
                                                     "multiplication_of_resources_ads",
                                                     "multiplication_of_medals_and_points_ads",
                                                     "fast_construction_ads"};
constexpr const char* kLabels[numVideoAdTypes] = {"building_acceleration", "troop_acceleration",
                                                  "technology_acceleration"};
constexpr const char* kServices[] = {"Unity", "AdMob", "Tapligh", "Facebook", "AppLovin", "Yandex"};
constexpr int32_t kNumServices = 6;
constexpr gameAPI::cfg::Document kAdDocument = static_cast<gameAPI::cfg::Document>(37);    // "ad"
constexpr gameAPI::cfg::Document kConfigDocument = static_cast<gameAPI::cfg::Document>(0);  // "config"

int32_t gCurrentType = numVideoAdTypes;
int32_t gCurrentParam = 0;
int32_t gRemaining = -1;
bool gEnabled = true;

int32_t serviceByName(const char* name) {
    for (int32_t i = 0; name && i < kNumServices; ++i)
        if (strcmp(kServices[i], name) == 0) return i;
    return kNumServices;
}

struct Placement {
    int32_t service;
    std::string id;
};

bool isReady(const Placement& p) {
    return gPlatformCallbacks.isAdLoaded && gPlatformCallbacks.isAdLoaded(p.service, p.id.c_str());
}

// The first ready placement in the document's order; the random ones, shuffled, only
// when no fixed one is ready.
bool findReady(int32_t type, Placement& out) {
    const char* name = "";
    if (type >= 0 && type < numVideoAdTypes)
        name = kTypeNames[type];
    else
        QUV_ASSERT_AT(__FILE__, __LINE__, "type < video_ads::VideoAdType::numVideoAdTypes");
    const plist::Elem list = gameAPI::cfg::get(kAdDocument).get("video").get("android").get(name);
    std::vector<Placement> random;
    for (int i = 0; i < list.getNumElems(); ++i) {
        const plist::Elem entry = list.getAt(i);
        Placement p{serviceByName(entry.get("type").getString("")), entry.get("id").getString("")};
        if (p.service >= kNumServices) continue;
        if (entry.get("random").getBool(false)) {
            random.push_back(p);
        } else if (isReady(p)) {
            out = p;
            return true;
        }
    }
    // Fisher-Yates through the injectable generator, so that tests can fix the order.
    quv_random::Generator& generator = quv_random::defaultGenerator();
    for (size_t i = random.size(); i > 1; --i)
        std::swap(random[i - 1], random[generator.below(static_cast<uint32_t>(i))]);
    for (const Placement& p : random) {
        if (!isReady(p)) continue;
        out = p;
        return true;
    }
    return false;
}

bool showsAds(const gameAPI::BaseContext& base) {
    return base.getMode() == gameAPI::BaseContext::modeOwn || base.getMode() == gameAPI::BaseContext::modeAttack;
}

}  // namespace

bool showVideoAd(int32_t type, ShowCompletion completion, bool pauseMusic) {
    if (gRemaining == 0) return false;
    Placement placement;
    if (!findReady(type, placement)) return false;
    // Without the platform's show nothing would ever end the video: no start is reported
    // and the music keeps playing.
    if (!gPlatformCallbacks.showAd) {
        quv_log(elError, __FILE__, "video_ads::showVideoAd", __LINE__, "The platform cannot show video ads.\n");
        return false;
    }
    const char* label = type >= 0 && type < numVideoAdTypes && kLabels[type] ? kLabels[type] : "";
    gameAPI::actions::own("start_watch_video", {gameAPI::actions::Param("label", label)});
    gameAPI::protocol::sendActions(true);
    if (pauseMusic) gameAPI::appShell().pauseMusic();
    gPlatformCallbacks.showAd(placement.service, placement.id.c_str(), completion);
    if (gRemaining > 0) --gRemaining;
    return true;
}

bool show(int32_t type, int32_t targetUid, ShowCompletion completion) {
    if (!showVideoAd(type, completion, true)) return false;
    setCurrent(type, type <= vatTechs ? targetUid : 0);
    return true;
}

int32_t getCurrentType() { return gCurrentType; }
int32_t getCurrentParam() { return gCurrentParam; }

void setCurrent(int32_t type, int32_t param) {
    gCurrentType = type;
    gCurrentParam = param;
}

int32_t getRemainingVideos() { return gRemaining; }
void setRemainingVideos(int32_t remaining) { gRemaining = remaining; }
bool isEnabled() { return gEnabled; }
void setEnabled(bool enabled) { gEnabled = enabled; }

void loadLimits(const game_logic::profile_data::ProfileData& profile) {
    if (profile.has_video_ads_left()) setRemainingVideos(profile.video_ads_left());
    if (profile.has_video_ads_enabled()) setEnabled(profile.video_ads_enabled());
}

int32_t typeByName(const char* name) {
    for (int32_t t = 0; name && t < numVideoAdTypes; ++t)
        if (strcmp(kTypeNames[t], name) == 0) return t;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown video ad type name!\"");
    return numVideoAdTypes;
}

bool hasVideoAd(const gameAPI::BaseContext* base, const char* typeName) {
    if ((base && !showsAds(*base)) || gRemaining == 0) return false;
    Placement placement;
    return findReady(typeByName(typeName), placement);
}

int32_t videoAdState(const gameAPI::BaseContext& base) {
    return base.getFlags().getVideoAdsFlag() || gRemaining == 0 ? vasNeedBanner : vasOk;
}

bool isVideoAdForCrystalsAvailable(const gameAPI::BaseContext* base) {
    const plist::Elem game = gameAPI::cfg::get(kConfigDocument).get("game");
    return base && base->getRank() >= game.get("video_ad_for_crystals_rank").getInt(10);
}

bool isVideoAdForSpeedupAvailable(const gameAPI::BaseContext* base) {
    if (!base) return false;
    // The event's base lets every rank speed up with a video.
    const int32_t minimum = base->isEventOwnMode() && isEnabled()
                                ? 1
                                : gameAPI::cfg::get(kAdDocument).get("videoAdSpeedupMinrank").getInt(5);
    return base->getRank() >= minimum;
}

int32_t getBuildingSpeedUpSeconds(float upgradeTime) {
    const plist::Elem ad = gameAPI::cfg::get(kAdDocument);
    const float percent = ad.get("videoAdBuildingSpeedUpPercent").getFloat(0.0f);
    const float minimum = static_cast<float>(
        gameAPI::cfg::parseDuration(ad.get("videoAdBuildingSpeedUpMinTime").getString("10m")));
    const float removed = std::max(percent * 0.01f * upgradeTime, minimum);
    return static_cast<int32_t>(std::min(removed, upgradeTime));
}

void showApplovinDebugger() {
    if (gPlatformCallbacks.adCommand) gPlatformCallbacks.adCommand(kAppLovinService, "show_mediation_debugger");
}

namespace {

using gameAPI::Building;
using gameAPI::ScriptArg;

gameAPI::UnitProducer* unitProducerOf(Building& b) {
    if (auto* port = dynamic_cast<gameAPI::StarPort*>(&b)) return port->getUnitProducer();
    if (auto* shuttle = dynamic_cast<gameAPI::SpaceShuttle*>(&b)) return shuttle->getUnitProducer();
    return nullptr;
}

gameAPI::TechProducer* techProducerOf(Building& b) {
    if (auto* centre = dynamic_cast<gameAPI::TechCenter*>(&b)) return centre->getTechProducer();
    if (auto* shuttle = dynamic_cast<gameAPI::SpaceShuttle*>(&b)) return shuttle->getTechProducer();
    return nullptr;
}

constexpr gameAPI::ScriptCallback kUpgradeSpedUp{"GUICallbackCenter.onSpeedUpUpgradeForVideoAd", "i",
                                                 gameAPI::ScriptCallback::kGlobal};
constexpr gameAPI::ScriptCallback kUnitsSpedUp{"GUICallbackCenter.onSpeedUpUnitProductionForVideoAd", "ii",
                                               gameAPI::ScriptCallback::kGlobal};
constexpr gameAPI::ScriptCallback kTechsSpedUp{"GUICallbackCenter.onSpeedUpTechProductionForVideoAd", "ii",
                                               gameAPI::ScriptCallback::kGlobal};

// The production speed-ups of kinds 1 and 2: only what was sped up is reported. A
// building that produces nothing of the kind gets nothing and no report.
template <class Producer>
void speedUpProduction(gameAPI::BaseContext& base, Producer* (*producerOf)(Building&),
                       const gameAPI::ScriptCallback& handler) {
    Building* building = base.findBuilding(gCurrentParam);
    if (!building) return;
    const int32_t seconds = gameAPI::cfg::get(kAdDocument).get("videoAdSpeedUpTimeSeconds").getInt(900);
    Producer* producer = producerOf(*building);
    if (!producer || !producer->speedUpProduction(seconds)) {
        quv_log(elWarning, __FILE__, "video_ads::onShowFinished", __LINE__,
                "No production of building %d to speed up for a video.\n", gCurrentParam);
        return;
    }
    const ScriptArg args[] = {ScriptArg::i(seconds), ScriptArg::i(gCurrentParam)};
    gameAPI::callScriptGlobal(handler, args);
}

constexpr const char* kRewardHandlers[numVideoAdTypes] = {nullptr,
                                                          nullptr,
                                                          nullptr,
                                                          "onVideoForLuckyWheelCallback",
                                                          "onVideoForLuckyWheelCallback",
                                                          "onForceDebriefingVideoCallback",
                                                          "onVideoForFreeModulesCallback",
                                                          "onVideoForPowerUpArmyInBattleCallback",
                                                          "onVideoForRestoreHeroesInBattleCallback",
                                                          "onVideoForMultiplicationOfResourcesCallback",
                                                          "onVideoForMultiplicationOfMedalsAndPointsCallback",
                                                          "onVideoForFastConstructionCallback"};

void reward(gameAPI::BaseContext& base, int32_t service, int32_t amount) {
    const int32_t type = gCurrentType;
    const bool validService = service >= 0 && service < kNumServices;
    if (amount > 0 && type == vatBuildings) {
        Building* building = base.findBuilding(gCurrentParam);
        if (!building) return;
        const int32_t seconds = getBuildingSpeedUpSeconds(building->isUpgrading() ? building->getUpgradeTime() : -1.0f);
        if (seconds > 0 && building->forceUpgrade(static_cast<uint32_t>(seconds))) {
            const ScriptArg args[] = {ScriptArg::i(seconds)};
            gameAPI::callScriptGlobal(kUpgradeSpedUp, args);
            gameAPI::protocol::sendActions(true);
        }
        return;
    }
    if (amount > 0 && (type == vatUnits || type == vatTechs)) {
        if (!QUV_CHECK_AS(validService, "service >= 0 && service < platform::numAdServices")) return;
        if (type == vatUnits)
            speedUpProduction(base, &unitProducerOf, kUnitsSpedUp);
        else
            speedUpProduction(base, &techProducerOf, kTechsSpedUp);
        return;
    }
    if (type < 0 || type >= numVideoAdTypes || !kRewardHandlers[type]) return;
    // The battle's two kinds hear of every end; the wheel and the debriefing of a zero too.
    const bool battle = type == vatPowerUpArmyInBattle || type == vatRestoreHeroesInBattle;
    const bool zeroHeard = type == vatFortune || type == vatFortuneForce || type == vatDebriefingForce;
    if (battle || amount > 0 || (amount == 0 && zeroHeard))
        base.callScript(kRewardHandlers[type], {ScriptArg::i(amount)});
}

}  // namespace

void onShowFinished(gameAPI::BaseContext* base, int32_t service, int32_t amount, LoadCompletion loaded) {
    const char* label = gCurrentType >= 0 && gCurrentType < numVideoAdTypes && kLabels[gCurrentType]
                            ? kLabels[gCurrentType]
                            : "";
    gameAPI::actions::own("finish_watch_video", {gameAPI::actions::Param("label", label)});
    if (service != -1) {
        // A watched video is paid even while the tutorial keeps placements from reloading.
        if (base && showsAds(*base)) reward(*base, service, amount);
        if (service >= 0 && service < kNumServices) reloadPlacements(base, service, loaded);
    }
    gCurrentType = numVideoAdTypes;
}

void reloadPlacements(gameAPI::BaseContext* base, int32_t service, LoadCompletion completion) {
    if (!base || base->getTutorial().isVideoAdsDisabled() || !gPlatformCallbacks.loadAd) return;
    const plist::Elem lists = gameAPI::cfg::get(kAdDocument).get("video").get("android");
    for (const char* name : kTypeNames) {
        const plist::Elem list = lists.get(name);
        for (int i = 0; i < list.getNumElems(); ++i) {
            const plist::Elem entry = list.getAt(i);
            const Placement p{serviceByName(entry.get("type").getString("")), entry.get("id").getString("")};
            if (p.service >= kNumServices || (service != kNumServices && p.service != service)) continue;
            if (!isReady(p)) gPlatformCallbacks.loadAd(p.service, p.id.c_str(), completion);
        }
    }
}

}  // namespace video_ads
