#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/file/private/file_internal.h"
#include "core/prerequisites.h"

namespace file {

namespace detail {

namespace {

enum StreamKind { skFile = 0, skEntry = 2 };

struct StreamInfo {
    int id;
    int kind;
    FILE* file;
    EntryReader* entry;
    zip_t* archive;  // holds one open count while the stream lives
    int position;
    int size;
};

simple_array<StreamInfo, kMaxStreams> gStreams;
int gNextStreamId = 1;
constexpr size_t kSeekBufferSize = 131072;
std::vector<char> gSeekBuffer;  // forward skips in compressed entries decode into this

StreamInfo* findStream(int id) {
    for (StreamInfo& s : gStreams)
        if (s.id == id) return &s;
    return nullptr;
}

void closeStream(StreamInfo& s) {
    if (s.file) fclose(s.file);
    if (s.entry) {
        delete s.entry;
        releaseArchive(s.archive, false);
    }
}

// Opens a stored or deflated entry of an open archive for streaming; false when the
// entry cannot be streamed this way.
bool openEntryStream(const char* path, StreamInfo& s) {
    zip_t* archive = nullptr;
    zip_uint64_t index = 0;
    if (!findInArchives(path, &archive, &index)) return false;
    Archive* owner = findArchive(archive);
    zip_stat_t st;
    if (!owner || !statEntry(archive, index, &st) || !canReadRaw(st) || st.size > INT_MAX)
        return false;
    auto* reader = new EntryReader;
    if (!reader->open(archive, index, true)) {
        delete reader;
        return false;
    }
    ++owner->openCount;
    s.kind = skEntry;
    s.entry = reader;
    s.archive = archive;
    s.size = static_cast<int>(st.size);
    return true;
}

}  // namespace

void shutdownStreams() {
    task::ScopedLock guard(gFileLock);
    QUV_ASSERT(gStreams.empty());
    for (StreamInfo& s : gStreams) closeStream(s);
    gStreams.clear();
    gSeekBuffer = std::vector<char>();
}

}  // namespace detail

using namespace detail;

int streamOpen(int storage, const char* path) {
    Path full;
    if (!getFullPath(storage, path, full)) return 0;
    task::ScopedLock guard(gFileLock);
    if (!gStreams.canAdd()) {
        QUV_LOG_ERROR("Couldn't open stream at path '%s', limit reached (%d)\n", full.c_str(), kMaxStreams);
        return 0;
    }
    StreamInfo s{};
    s.size = -1;
    bool opened = false;
    if (storage == stData) {
        opened = openEntryStream(path, s);
    }
    if (!opened) {
        s.file = fopen(full.c_str(), "rb");
        if (!s.file) {
            QUV_LOG_ERROR("Couldn't open stream at path '%s', file not found!\n", full.c_str());
            return 0;
        }
        s.kind = skFile;
        if (fseek(s.file, 0, SEEK_END) == 0) {
            const long size = ftell(s.file);
            s.size = size >= 0 && size <= INT_MAX ? static_cast<int>(size) : -1;
        }
        fseek(s.file, 0, SEEK_SET);
    }
    s.id = gNextStreamId++;
    gStreams.add(s);
    return s.id;
}

int streamRead(int id, char* buffer, uint32_t size) {
    task::ScopedLock guard(gFileLock);
    StreamInfo* s = findStream(id);
    if (!s) {
        QUV_LOG_WARNING("Couldn't read stream next data, stream does not exists!\n");
        return -1;
    }
    if (!buffer || !size) {
        QUV_LOG_WARNING("Couldn't read stream next data, output buffer is not valid!\n");
        return 0;
    }
    if (s->position == s->size) return 0;
    if (size > INT_MAX) size = INT_MAX;
    int64_t count;
    if (s->file) {
        count = static_cast<int64_t>(fread(buffer, 1, size, s->file));
    } else {
        uint64_t want = size;
        if (s->size >= 0 && want > static_cast<uint64_t>(s->size - s->position)) want = static_cast<uint64_t>(s->size - s->position);
        count = s->entry->read(buffer, want);
    }
    if (count <= 0) {
        QUV_LOG_WARNING("Couldn't read stream data from %s, read error occured! Last stream pos is '%d'.\n",
                        s->file ? "file" : "zip", s->position);
        return 0;
    }
    s->position += static_cast<int>(count);
    return static_cast<int>(count);
}

int streamGetPosition(int id, int* outSize) {
    task::ScopedLock guard(gFileLock);
    StreamInfo* s = findStream(id);
    if (!s) {
        QUV_LOG_WARNING("Couldn't get stream position, stream does not exists!\n");
        return -1;
    }
    if (outSize) *outSize = s->size;
    return s->position;
}

bool streamSetPosition(int id, int position) {
    task::ScopedLock guard(gFileLock);
    StreamInfo* s = findStream(id);
    if (!s) {
        QUV_LOG_WARNING("Couldn't rewind stream, stream does not exists!\n");
        return false;
    }
    if (s->size > 0) position = position < 0 ? 0 : position > s->size ? s->size : position;
    if (position == s->position) return true;
    if (s->file) {
        const int code = position < 0 ? -1 : fseek(s->file, position, SEEK_SET);
        if (code != 0) {
            QUV_LOG_WARNING("Couldn't set stream position, std file seek error! (code is '%d')\n", code);
            return false;
        }
        s->position = position;
        return true;
    }
    bool ok = position >= 0;
    int at = s->position;
    if (ok && position < at) {
        ok = s->entry->reopen();
        at = 0;
    }
    if (ok && s->size - at < position - at) ok = false;  // fewer bytes left than missing
    if (ok && gSeekBuffer.empty()) gSeekBuffer.resize(kSeekBufferSize);
    while (ok && at < position) {
        const int chunk = position - at < static_cast<int>(kSeekBufferSize) ? position - at : static_cast<int>(kSeekBufferSize);
        ok = s->entry->read(gSeekBuffer.data(), static_cast<uint64_t>(chunk)) == chunk;
        at += ok ? chunk : 0;
    }
    if (!ok) {
        // The entry's place is uncertain now; start it over so the recorded position holds.
        if (s->entry->reopen()) s->position = 0;
        QUV_LOG_WARNING("Couldn't set stream position, zip file seek error!\n");
        return false;
    }
    s->position = position;
    return true;
}

bool streamClose(int id) {
    task::ScopedLock guard(gFileLock);
    StreamInfo* s = findStream(id);
    if (!s) {
        QUV_LOG_WARNING("Couldn't close stream, stream does not exists!\n");
        return false;
    }
    closeStream(*s);
    gStreams.removeAtSwap(static_cast<unsigned>(s - gStreams.begin()));
    return true;
}

}  // namespace file
