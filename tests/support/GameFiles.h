#pragma once
// What the game modules need before they read a file or a configuration: the root update
// queue, empty cache, storage and documents folders, the file roots with `dataDir` as the
// data root, and the configurations. Tests that bring up the profile module start from it.

namespace test {

void startGameFiles(const char* dataDir);
// Closes the configurations and the files (run the root queue's leftovers first).
void stopGameFiles();

}  // namespace test
