#pragma once
// The texture test of the developer tools, started from a script test screen: for one
// memory level every downloadable content package of that level is downloaded, opened,
// and each of its textures loaded and created; progress, total size, time and every
// failure go to the script table "TestToolsHUD". The memory level differs from the
// player's only while the test runs. Main thread.

#include <cstdint>

namespace texture_test {

// The script global texture_test_start: the download of the level's packages, then the test.
void start(int32_t level);
// Events 139 (the content query answered), 34 (download progress) and 35 (download done).
void onEvent(uint8_t id, void* data);
// The test over the packages in "downloadable_content" of storage 2, for `level`; then
// the downloads stopped and the memory level restored.
void run(int32_t level);

}  // namespace texture_test
