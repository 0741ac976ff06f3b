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

namespace video_ads {

// The kinds of rewarded videos; numVideoAdTypes is also "none".
enum VideoAdType : int32_t {
    vatBuildings = 0,
    vatDebriefingForce = 5,
    numVideoAdTypes = 12,
};

// Completion the platform calls when the shown ad ends.
using ShowCompletion = void (*)(int32_t service, bool success);

// Finds a ready placement of the kind (the "ad" document's "video"."android" list) and
// asks the platform to show it; false when none is ready. The completion is the
// caller's, so that the model links no sound or platform code.
bool showVideoAd(int32_t type, ShowCompletion completion);
int32_t getCurrentType();
int32_t getCurrentParam();
void setCurrent(int32_t type, int32_t param);

}  // namespace video_ads
