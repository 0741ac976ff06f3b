#include "sources/gameAPI/logic/VideoAds/VideoAds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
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

int32_t gCurrentType = numVideoAdTypes;
int32_t gCurrentParam = 0;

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
    const plist::Elem list =
        gameAPI::cfg::get(static_cast<gameAPI::cfg::Document>(37)).get("video").get("android").get(name);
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
    std::mt19937 generator(std::random_device{}());
    std::shuffle(random.begin(), random.end(), generator);
    for (const Placement& p : random) {
        if (!isReady(p)) continue;
        out = p;
        return true;
    }
    return false;
}

}  // namespace

bool showVideoAd(int32_t type, ShowCompletion completion) {
    Placement placement;
    if (!findReady(type, placement)) return false;
    const char* label = type >= 0 && type < numVideoAdTypes && kLabels[type] ? kLabels[type] : "";
    gameAPI::actions::own("start_watch_video", {gameAPI::actions::Param("label", label)});
    gameAPI::protocol::sendActions(true);
    if (gPlatformCallbacks.showAd) gPlatformCallbacks.showAd(placement.service, placement.id.c_str(), completion);
    return true;
}

int32_t getCurrentType() { return gCurrentType; }
int32_t getCurrentParam() { return gCurrentParam; }

void setCurrent(int32_t type, int32_t param) {
    gCurrentType = type;
    gCurrentParam = param;
}

}  // namespace video_ads
