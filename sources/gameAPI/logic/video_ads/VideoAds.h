#pragma once
// The record of the rewarded video being watched: "video_ads" in the documents storage,
// a binary property list of the video's id and the server time it started. A video
// whose end was never reported is still recorded at the next start, and once it ran long
// enough ("min_watch_video_time" of the "ad" document) the own base's request reports
// it; the server judges it. The object holds no state: it is the scripts' handle.
//
// Below it, the least of the video-ad service: showing an ad of a kind through the
// platform's hooks and remembering which kind runs. Main thread only.

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/live_object.h"

namespace gameAPI {

class VideoAds : public LiveObject {
public:
    static constexpr const char* kRecordFile = "video_ads";

    // Writes the record (replacing any earlier one); a null or empty id (asserted)
    // writes nothing.
    static void show(const char* videoId);
    // The recorded id once the video has run past the minimum, else "".
    static simple_string<256> getPendingVideoId();
    // Removes the record; false when there was none.
    static bool removeRecord();
};

}  // namespace gameAPI

namespace gameAPI {
class BaseContext;
}

namespace game_logic::profile_data {
class ProfileData;
}

namespace video_ads {

// The kinds of rewarded videos; numVideoAdTypes is also "none".
enum VideoAdType : int32_t {
    vatBuildings = 0,
    vatUnits,
    vatTechs,
    vatFortune,
    vatFortuneForce,
    vatDebriefingForce,
    vatFreeModules,
    vatPowerUpArmyInBattle,
    vatRestoreHeroesInBattle,
    vatMultiplicationOfResources,
    vatMultiplicationOfMedalsAndPoints,
    vatFastConstruction,
    numVideoAdTypes,
};

enum VideoAdState : int32_t { vasOk = 0, vasNeedBanner, vasLocked, numVideoAdStates };

// The network of AppLovin, whose mediation debugger the developer opens.
constexpr int32_t kAppLovinService = 4;

// Completion the platform calls when the shown ad ends.
using ShowCompletion = void (*)(int32_t service, bool success);

// Finds a ready placement of the kind (the "ad" document's "video"."android" list) and
// asks the platform to show it; false when none is ready, no video is left, or the
// platform cannot show ads. With `pauseMusic` the app pauses the music while it shows
// (the completion resumes it). The completion is the caller's, so that the model links
// no platform code.
bool showVideoAd(int32_t type, ShowCompletion completion, bool pauseMusic = false);
// The same with the music paused, and the kind (with the building of a speed-up) becomes
// the current video.
bool show(int32_t type, int32_t targetUid, ShowCompletion completion);
int32_t getCurrentType();
// A video is current: shown and its end not yet handled.
inline bool isShowing() { return getCurrentType() != numVideoAdTypes; }
int32_t getCurrentParam();
void setCurrent(int32_t type, int32_t param);

// -1: no limit; 0 blocks every video.
int32_t getRemainingVideos();
void setRemainingVideos(int32_t remaining);
bool isEnabled();
void setEnabled(bool enabled);
// The count left and the switch, where the star-base answer carries them.
void loadLimits(const game_logic::profile_data::ProfileData& profile);
// The kind of a configuration name; numVideoAdTypes (asserted) for an unknown one.
int32_t typeByName(const char* name);

// Whether a placement of the named kind is ready; never in a base without ads.
bool hasVideoAd(const gameAPI::BaseContext* base, const char* typeName);
int32_t videoAdState(const gameAPI::BaseContext& base);
bool isVideoAdForCrystalsAvailable(const gameAPI::BaseContext* base);
bool isVideoAdForSpeedupAvailable(const gameAPI::BaseContext* base);
// Seconds a building video takes off an upgrade of `upgradeTime` seconds: the document's
// percent of it, at least its minimum, at most all of it; negative times as they are.
int32_t getBuildingSpeedUpSeconds(float upgradeTime);
// Opens the AppLovin mediation debugger where the platform has network commands.
void showApplovinDebugger();

using LoadCompletion = void (*)(int32_t service, const char* placement, bool loaded);
// The end of the current video (event 61): "finish_watch_video", the reward of its kind
// (amount > 0) on the base, told to the scripts' "GUICallbackCenter" or the base, then the
// service's placements again. Service -1: only the report. The current kind is none
// afterwards.
void onShowFinished(gameAPI::BaseContext* base, int32_t service, int32_t amount, LoadCompletion loaded);
// Loads the placements that are not ready, of one service or of all (numAdServices);
// nothing without a base or while the base has its videos switched off.
void reloadPlacements(gameAPI::BaseContext* base, int32_t service, LoadCompletion completion);

}  // namespace video_ads
