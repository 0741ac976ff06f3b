#pragma once
// Whether the application is in the foreground, as told by events 1 and 2. True until
// the first deactivation. Sound error reports, the music's per-frame work and new video
// sound streams depend on it.

namespace media {
bool isAppActive();
// Starts following events 1 and 2; repeated calls do nothing.
void trackAppActivity();
void _setAppActive(bool active);
}  // namespace media
