#pragma once
// State shared by the parts of the file module: the file lock, the open-archive list
// and entry reading.

#include <zip.h>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "core/task.h"

namespace file::detail {

struct Archive {
    zip_t* zip = nullptr;
    std::string fullPath;
    int openCount = 0;
    // Entries changed since the last commit, and entries a holder closed with commit
    // while others still held the archive; a revert leaves the latter alone.
    std::set<zip_uint64_t> pending;
    std::set<zip_uint64_t> committed;
};

// Guards the archive list, every archive operation and the stream table.
extern task::CriticalSection* gFileLock;
extern std::vector<Archive> gArchives;

bool isWritable(int storage);
// The relative path after "_lng" substitution and "//" collapsing.
bool processRelativePath(const char* path, Path& out);

// Caller holds the lock.
Archive* findArchive(const zip_t* archive);
// Searches the open archives for a data-storage path ("_lng" and "//" processed), round
// robin from the archive of the last hit.
bool findInArchives(const char* path, zip_t** outZip, zip_uint64_t* outIndex);
// Whole entry into a buffer of size + 1 with a NUL; null (size 0) when empty or short.
char* readEntry(zip_t* archive, zip_uint64_t index, uint32_t* outSize);
// Drops one open count, closing the archive at 0; `revert` discards pending changes.
bool releaseArchive(zip_t* archive, bool revert);
// Entry still present (not deleted, not a reverted addition) with its status.
bool statEntry(zip_t* archive, zip_uint64_t index, zip_stat_t* st);

// Sequential reader of one entry: stored and deflated entries as they lie on disk,
// inflated here (raw deflate); other entries through libzip's own decoding.
class EntryReader {
public:
    EntryReader() = default;
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;
    ~EntryReader() { close(); }

    // `raw`: read the stored bytes and inflate here (see canReadRaw).
    bool open(zip_t* archive, zip_uint64_t index, bool raw);
    bool reopen();
    void close();
    // Bytes decoded into `out` (at most `size`), 0 at the end, -1 on an error.
    int64_t read(void* out, uint64_t size);
    bool isOpen() const { return mEntry != nullptr; }
    uint16_t method() const { return mMethod; }

private:
    zip_t* mArchive = nullptr;
    zip_uint64_t mIndex = 0;
    zip_file_t* mEntry = nullptr;
    bool mRaw = false;
    uint16_t mMethod = ZIP_CM_STORE;
    bool mInflating = false;
    bool mInputEnd = false;
    bool mStreamEnd = false;
    z_stream mZ{};
    std::vector<unsigned char> mInput;
};

// Whether an entry is stored or deflated without encryption, so EntryReader's raw mode
// can read it (a changed entry still fails to open until the archive is written).
bool canReadRaw(const zip_stat_t& st);

void shutdownStreams();
void shutdownArchives();

}  // namespace file::detail
