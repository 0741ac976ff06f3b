#pragma once
// The performance tier: at start the machine is rated by its memory and processor scores
// into a memory and a performance level ("low", "med", "high"), which choose the content
// packages the scripts load and whether textures may use 16 bits per pixel. The module
// also keeps the content zips the scripts want, asks the content module which need
// downloading, follows the download and opens the downloaded zips, reporting each step as
// an event for the game session: 139 query finished, 140 download finished, 141 progress
// changed, 143 download size known. Main thread.

#include <cstdint>

#include "core/containers/simple_string.h"

namespace perf_manager {

enum Level : int32_t { low = 0, med = 1, high = 2, numLevels = 3 };

// Content states.
enum State : int32_t {
    csIdle = 0,
    csQuerying = 1,
    csUpdateAvailable = 2,
    csQueryFailed = 3,
    csDownloading = 4,
    csDownloaded = 5,
    csDownloadFailed = 6,
    csCancelled = 7,
    csShutDown = 8,
};

constexpr unsigned kMaxZips = 512;
constexpr unsigned kMaxOpenedZips = 1024;
constexpr int32_t kMaxRetries = 5;
using ZipName = simple_string<128>;

void init();
void shutdown();

// The level of a score: below `lowBound` low, above `highBound` high, else med.
int32_t levelOfScore(float score, float lowBound, float highBound);
int32_t getMemLevel();  // the smaller of the memory and the performance level
// The developer texture test's memory level: getMemLevel gives it until numLevels clears it.
void setMemLevelOverride(int32_t level);
int32_t getPerfLevel();
int32_t getLevelByName(const char* name);  // numLevels for an unknown name
const char* getNameByLevel(int32_t level);  // null outside the levels

// "win32_<memory level>_<extension without its dot>_<name>" and "win32_common_<name>";
// false when the name does not fit.
bool getZipNameForCurrentConfiguration(const char* name, ZipName& out);
bool getZipNameForCommonConfiguration(const char* name, ZipName& out);

bool hasZip(const char* name);
// A downloaded zip is opened and the result is false; otherwise the name is wanted.
bool wantZip(const char* name);
bool wantZipSize(const char* name);
bool needDownload();
bool queryContent();
bool queryContentSize();
bool openZipIfNotOpen(const char* name);
void clearZipSizeQueue();
// Opens a downloaded zip once; false when it is open already or cannot be opened.
bool openZip(const char* name);

int32_t getState();
void setState(int32_t state);
int32_t getProgress();
void setProgress(int32_t percent);
void setRetries(int32_t retries);
// The restart check and the texture test: the next content event ends in the cancelled state.
void requestCancel();
bool isCancelRequested();
// Empties the wanted and the size-query zips.
void clearZipLists();
int32_t getNumWantedZips();

void onEvent(uint8_t event, void* data);

}  // namespace perf_manager
