#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/containers/simple_array.h"
#include "core/file/private/file_internal.h"
#include "core/prerequisites.h"
#include "tools/tools.h"

namespace file {

namespace detail {

std::vector<Archive> gArchives;

namespace {

size_t gLastHit = 0;
constexpr size_t kRawInputSize = 8192;

bool isAddition(zip_t* archive, zip_uint64_t index) {
    zip_stat_t st;
    return zip_stat_index(archive, index, ZIP_FL_UNCHANGED, &st) != 0;
}

// Undoes the pending change of one entry. An added entry is deleted instead: undoing an
// addition in place leaves a hole that makes the final close fail.
bool undoChange(zip_t* archive, zip_uint64_t index) {
    if (!isAddition(archive, index)) return zip_unchange(archive, index) == 0;
    zip_stat_t st;
    return !statEntry(archive, index, &st) || zip_delete(archive, index) == 0;
}

// Reads a whole entry (size + 1 bytes with a NUL) and, when asked, its computed CRC-32;
// the callers keep their own messages. The declared size comes from the archive, so it is
// checked against the stored bytes first and the buffer grows only with what the entry
// really gives: a lying header never decides a large allocation.
enum class CopyResult { ok, openFailed, allocFailed, readFailed, sizeLies };

constexpr uint64_t kFirstChunk = 65536;
// Deflate gives at most 1032 bytes per input byte (258 per two-bit code).
constexpr uint64_t kMaxDeflateRatio = 1032;

bool declaredSizeFits(const zip_stat_t& st) {
    if (st.size >= INT_MAX) return false;
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return true;
    if (st.comp_method == ZIP_CM_STORE) return st.size <= st.comp_size;
    if (st.comp_method == ZIP_CM_DEFLATE) return st.size <= st.comp_size * kMaxDeflateRatio;
    return true;  // other methods: the chunked read below still bounds the buffer
}

CopyResult copyEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& st, char** out, uint32_t* crc) {
    *out = nullptr;
    EntryReader reader;
    if (!(st.valid & ZIP_STAT_SIZE) || !reader.open(archive, index, canReadRaw(st))) return CopyResult::openFailed;
    if (!declaredSizeFits(st)) {
        QUV_LOG_ERROR("Entry '%s' declares %llu bytes that its %llu stored bytes cannot hold!\n", st.name,
                      static_cast<unsigned long long>(st.size), static_cast<unsigned long long>(st.comp_size));
        return CopyResult::sizeLies;
    }
    uint64_t capacity = std::min<uint64_t>(st.size, kFirstChunk);
    char* data = static_cast<char*>(quv_malloc(static_cast<int>(capacity + 1)));
    if (!data) return CopyResult::allocFailed;
    uint64_t got = 0;
    for (;;) {
        if (got == capacity) {
            if (capacity == st.size) break;
            const uint64_t grown = std::min<uint64_t>(st.size, capacity * 2);
            char* bigger = static_cast<char*>(quv_malloc(static_cast<int>(grown + 1)));
            if (!bigger) {
                free(data);
                return CopyResult::allocFailed;
            }
            memcpy(bigger, data, got);
            free(data);
            data = bigger;
            capacity = grown;
        }
        const int64_t n = reader.read(data + got, capacity - got);
        if (n < 0) {
            free(data);
            return CopyResult::readFailed;
        }
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    if (got != st.size) {
        free(data);
        QUV_LOG_ERROR("Entry '%s' declares %llu bytes but holds %llu!\n", st.name,
                      static_cast<unsigned long long>(st.size), static_cast<unsigned long long>(got));
        return CopyResult::sizeLies;
    }
    data[st.size] = 0;
    if (crc) *crc = tools::crc32(data, static_cast<int>(st.size));
    *out = data;
    return CopyResult::ok;
}

}  // namespace

Archive* findArchive(const zip_t* archive) {
    if (!archive) return nullptr;
    for (Archive& a : gArchives)
        if (a.zip == archive) return &a;
    return nullptr;
}

bool statEntry(zip_t* archive, zip_uint64_t index, zip_stat_t* st) {
    zip_stat_init(st);
    return zip_stat_index(archive, index, 0, st) == 0 && st->name;
}

bool findInArchives(const char* path, zip_t** outZip, zip_uint64_t* outIndex) {
    const size_t n = gArchives.size();
    Path relative;
    if (!n || !processRelativePath(path, relative)) return false;
    const size_t start = gLastHit % n;
    for (size_t k = 0; k < n; ++k) {
        const size_t at = (start + k) % n;
        const zip_int64_t index = zip_name_locate(gArchives[at].zip, relative.c_str(), ZIP_FL_NOCASE);
        if (index < 0) continue;
        gLastHit = at;
        *outZip = gArchives[at].zip;
        *outIndex = static_cast<zip_uint64_t>(index);
        return true;
    }
    return false;
}

char* readEntry(zip_t* archive, zip_uint64_t index, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    zip_stat_t st;
    char* data = nullptr;
    if (!statEntry(archive, index, &st) || st.size == 0 ||
        copyEntry(archive, index, st, &data, nullptr) != CopyResult::ok)
        return nullptr;
    if (outSize) *outSize = static_cast<uint32_t>(st.size);
    return data;
}

bool canReadRaw(const zip_stat_t& st) {
    const bool known = (st.valid & ZIP_STAT_COMP_METHOD) && (st.valid & ZIP_STAT_SIZE);
    const bool plain = !(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE;
    return known && plain && (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
}

bool EntryReader::open(zip_t* archive, zip_uint64_t index, bool raw) {
    close();
    zip_stat_t st;
    if (!statEntry(archive, index, &st)) return false;
    mArchive = archive;
    mIndex = index;
    mRaw = raw;
    mMethod = raw ? st.comp_method : ZIP_CM_STORE;
    return reopen();
}

bool EntryReader::reopen() {
    if (mEntry) zip_fclose(mEntry);
    mEntry = zip_fopen_index(mArchive, mIndex, mRaw ? ZIP_FL_COMPRESSED : 0);
    mInputEnd = mStreamEnd = false;
    if (!mEntry) return false;
    if (mMethod == ZIP_CM_DEFLATE) {
        mInput.resize(kRawInputSize);
        if (mInflating) {
            if (inflateReset(&mZ) != Z_OK) return false;
        } else {
            mZ = z_stream{};
            if (inflateInit2(&mZ, -15) != Z_OK) return false;
            mInflating = true;
        }
        mZ.avail_in = 0;
    }
    return true;
}

void EntryReader::close() {
    if (mEntry) zip_fclose(mEntry);
    mEntry = nullptr;
    if (mInflating) inflateEnd(&mZ);
    mInflating = false;
}

int64_t EntryReader::read(void* out, uint64_t size) {
    if (!mEntry) return -1;
    if (mMethod != ZIP_CM_DEFLATE) return zip_fread(mEntry, out, size);
    if (mStreamEnd || size == 0) return 0;
    if (size > UINT_MAX) size = UINT_MAX;
    mZ.next_out = static_cast<Bytef*>(out);
    mZ.avail_out = static_cast<uInt>(size);
    while (mZ.avail_out > 0) {
        if (mZ.avail_in == 0 && !mInputEnd) {
            const zip_int64_t n = zip_fread(mEntry, mInput.data(), mInput.size());
            if (n < 0) return -1;
            if (n == 0) mInputEnd = true;
            mZ.next_in = mInput.data();
            mZ.avail_in = static_cast<uInt>(n);
        }
        const int r = inflate(&mZ, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            mStreamEnd = true;
            break;
        }
        if (r == Z_BUF_ERROR && mInputEnd && mZ.avail_in == 0) break;  // input ended early
        if (r != Z_OK && r != Z_BUF_ERROR) return -1;
    }
    return static_cast<int64_t>(size - mZ.avail_out);
}

bool releaseArchive(zip_t* archive, bool revert) {
    Archive* a = findArchive(archive);
    if (!a) return false;
    if (revert) {
        bool failed = false;
        for (zip_uint64_t index : a->pending) {
            if (a->committed.count(index)) continue;
            failed = !undoChange(archive, index) || failed;
        }
        a->pending.clear();
        failed = zip_unchange_archive(archive) != 0 || failed;
        if (failed) QUV_LOG_ERROR("Error has occurred while revert changes in zip arhive!\n");
    }
    if (--a->openCount > 0) return true;
    gArchives.erase(gArchives.begin() + (a - gArchives.data()));
    if (zip_close(archive) != 0) {
        QUV_LOG_ERROR("Error has occurred while closing zip arhive!\n");
        zip_discard(archive);
        return false;
    }
    return true;
}

void shutdownArchives() {
    task::ScopedLock guard(gFileLock);
    for (Archive& a : gArchives) {
        if (zip_close(a.zip) != 0) {
            QUV_LOG_ERROR("Error has occurred while closing zip arhive!\n");
            zip_discard(a.zip);
        }
    }
    gArchives.clear();
    gLastHit = 0;
}

}  // namespace detail

using namespace detail;

namespace {

// Adds or replaces one entry from a buffer the archive then owns (freed on failure too).
// Empty data is allowed here: patches may carry empty files.
bool putEntry(Archive& a, const char* name, char* data, zip_uint64_t size) {
    if (!size) {  // libzip does not take ownership of an empty buffer
        free(data);
        data = nullptr;
    }
    zip_source_t* source = zip_source_buffer(a.zip, data, size, 1);
    if (!source) {
        QUV_LOG_ERROR("Couldn't create data with name '%s' for move to zip archive!\n", name);
        free(data);
        return false;
    }
    const zip_int64_t existing = zip_name_locate(a.zip, name, ZIP_FL_NOCASE);
    zip_int64_t index = existing;
    if (existing < 0) index = zip_file_add(a.zip, name, source, ZIP_FL_ENC_UTF_8);
    else if (zip_file_replace(a.zip, static_cast<zip_uint64_t>(existing), source, 0) != 0) index = -1;
    if (index < 0) {
        QUV_LOG_ERROR("Error has occurred while moving data with name '%s' to zip archive! (action: '%s')\n", name,
                      existing < 0 ? "add" : "replace");
        zip_source_free(source);
        return false;
    }
    a.pending.insert(static_cast<zip_uint64_t>(index));
    return true;
}

// Ensures a folder entry exists in the target.
bool putFolder(Archive& a, const char* name) {
    if (zip_name_locate(a.zip, name, ZIP_FL_NOCASE) >= 0) return true;
    const zip_int64_t index = zip_dir_add(a.zip, name, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        QUV_LOG_ERROR("Error has occurred while moving data with name '%s' to zip archive! (action: '%s')\n", name,
                      "add");
        return false;
    }
    a.pending.insert(static_cast<zip_uint64_t>(index));
    return true;
}

bool isFolderName(const char* name) {
    const size_t len = strlen(name);
    return len && name[len - 1] == '/';
}

bool crcMatches(const zip_stat_t& st, uint32_t crc) { return (st.valid & ZIP_STAT_CRC) && st.crc == crc; }

bool validateOpenArchive(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool valid = true;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (!statEntry(archive, index, &st)) continue;  // pending deletion
        if (!*st.name || isFolderName(st.name)) continue;
        // Entries as they lie on disk are inflated here, so the CRC check is ours. Pending
        // changes cannot be read back before the archive is written.
        char* data = nullptr;
        uint32_t actual = 0;
        const CopyResult r = copyEntry(archive, index, st, &data, &actual);
        if (r != CopyResult::ok || st.size == 0) {
            if (r != CopyResult::sizeLies) QUV_LOG_WARNING("validateZip: file has no data! file: '%s'\n", st.name);
            free(data);
            valid = false;
            continue;
        }
        free(data);
        if (!crcMatches(st, actual)) {
            QUV_LOG_WARNING("validateZip: incorrect crc for file: '%s', expected: %u, actual: %u\n", st.name,
                            static_cast<unsigned>(st.crc), actual);
            valid = false;
        }
    }
    return valid;
}

zip_t* openArchiveFile(const char* fullPath) {
    // An empty file is an archive without entries (libzip wants to be told it may start one).
    struct stat fs;
    const bool empty = ::stat(fullPath, &fs) == 0 && S_ISREG(fs.st_mode) && fs.st_size == 0;
    const int flags = empty ? ZIP_CREATE | ZIP_TRUNCATE : 0;
    int error = 0;
    return zip_open(fullPath, flags, &error);
}

}  // namespace

zip* zipOpen(int storage, const char* path) {
    Path full;
    if (!getFullPath(storage, path, full)) return nullptr;
    task::ScopedLock guard(gFileLock);
    for (size_t i = 0; i < gArchives.size(); ++i) {
        if (gArchives[i].fullPath == full.c_str()) {
            ++gArchives[i].openCount;
            gLastHit = i;
            return gArchives[i].zip;
        }
    }
    zip_t* archive = openArchiveFile(full.c_str());
    if (!archive) {
        QUV_LOG_ERROR("Couldn't open zip at path '%s'\n", full.c_str());
        return nullptr;
    }
    Archive record;
    record.zip = archive;
    record.fullPath = full.c_str();
    record.openCount = 1;
    gArchives.push_back(std::move(record));
    gLastHit = gArchives.size() - 1;
    return archive;
}

bool zipAddFile(zip* archive, const char* name, char* data, int size) {
    task::ScopedLock guard(gFileLock);
    if (!archive || !name || !*name || !data || size <= 0) {
        QUV_LOG_ERROR("Couldn't move data to zip archive, param is invalid!\n");
        free(data);
        return false;
    }
    Archive* a = findArchive(archive);
    if (!a) {
        QUV_LOG_ERROR("Couldn't move data with name '%s' to zip archive, because zip archive does not open!\n", name);
        free(data);
        return false;
    }
    return putEntry(*a, name, data, static_cast<zip_uint64_t>(size));
}

bool zipRemoveFile(zip* archive, const char* name) {
    task::ScopedLock guard(gFileLock);
    if (!archive || !name || !*name) {
        QUV_LOG_ERROR("Couldn't remove file from zip arhive, param is invalid!\n");
        return false;
    }
    Archive* a = findArchive(archive);
    if (!a) {
        QUV_LOG_ERROR("Couldn't remove file with name '%s' from zip archive, because zip archive does not open!\n", name);
        return false;
    }
    const zip_int64_t found = zip_name_locate(archive, name, ZIP_FL_NOCASE);
    if (found < 0) {
        QUV_LOG_ERROR("Couldn't remove file with name '%s' from zip archive, because file does not exist!\n", name);
        return false;
    }
    const auto index = static_cast<zip_uint64_t>(found);
    if (!isAddition(archive, index)) zip_unchange(archive, index);
    a->committed.erase(index);
    if (zip_delete(archive, index) != 0) {
        QUV_LOG_ERROR("Error '%d' was occurred while remove file with name '%s' from zip archive!\n", -1, name);
        return false;
    }
    a->pending.insert(index);
    return true;
}

bool zipClose(zip* archive, bool commit) {
    task::ScopedLock guard(gFileLock);
    Archive* a = findArchive(archive);
    if (!a) {
        QUV_LOG_ERROR("Couldn't close zip archive, because it does not exist!\n");
        return false;
    }
    if (commit) {
        a->committed.insert(a->pending.begin(), a->pending.end());
        a->pending.clear();
    }
    return releaseArchive(archive, !commit);
}

bool zipGetContentMD5(zip* archive, simple_string<36>& outHex) {
    task::ScopedLock guard(gFileLock);
    if (!findArchive(archive)) {
        QUV_LOG_ERROR("Couldn't get md5 of zip's content, because zip does not exist!\n");
        return false;
    }
    struct Pair {
        const char* name;
        uint32_t crc;
    };
    auto pairs = std::make_unique<simple_array<Pair, 2048>>();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (!statEntry(archive, static_cast<zip_uint64_t>(i), &st)) continue;
        Pair* where = pairs->begin();
        while (where != pairs->end() && strcmp(where->name, st.name) <= 0) ++where;
        pairs->insert(where, Pair{st.name, static_cast<uint32_t>(st.crc)});
    }
    if (pairs->empty()) {
        QUV_LOG_ERROR("Couldn't get md5 of zip's content, have no files in zip archive!\n");
        return false;
    }
    size_t bufferSize = 1;
    for (const Pair& p : *pairs) bufferSize += strlen(p.name) + 12;
    char* text = bufferSize < INT_MAX ? static_cast<char*>(quv_malloc(static_cast<int>(bufferSize))) : nullptr;
    if (!text) {
        QUV_LOG_ERROR("Couldn't get md5 of zip's content, fail to allocate stack memory (%d)!\n",
                      static_cast<int>(bufferSize));
        return false;
    }
    size_t length = 0;
    for (const Pair& p : *pairs)
        length += static_cast<size_t>(snprintf(text + length, bufferSize - length, "%s_%u ", p.name, p.crc));
    text[--length] = 0;  // the final blank
    simple_string<33> hex;
    tools::md5Hex(text, static_cast<int>(length), hex);
    free(text);
    outHex = hex.c_str();
    return true;
}

bool zipApplyContentPatch(zip* target, zip* patch) {
    task::ScopedLock guard(gFileLock);
    Archive* to = findArchive(target);
    if (!to) {
        QUV_LOG_ERROR("Couldn't apply zip patch, because zip does not exist!\n");
        return false;
    }
    if (!findArchive(patch)) {
        QUV_LOG_ERROR("Couldn't apply zip patch, because zip patch does not exist!\n");
        return false;
    }
    if (target == patch) {
        QUV_LOG_ERROR("Are you stupid?! :)\n");
        return false;
    }
    bool result = true;

    const zip_int64_t deleteIndex = zip_name_locate(patch, "delete.txt", ZIP_FL_NOCASE);
    zip_stat_t st;
    if (deleteIndex >= 0 && statEntry(patch, static_cast<zip_uint64_t>(deleteIndex), &st) && st.size > 0) {
        char* list = nullptr;
        uint32_t crc = 0;
        CopyResult r = copyEntry(patch, static_cast<zip_uint64_t>(deleteIndex), st, &list, &crc);
        if (r == CopyResult::ok && !crcMatches(st, crc)) {
            free(list);
            list = nullptr;
            r = CopyResult::readFailed;
        }
        if (r == CopyResult::allocFailed) {
            QUV_LOG_ERROR("Couldn't apply zip patch, fail to allocate buffer fo delete.txt file (%d)!\n",
                          static_cast<int>(st.size + 1));
            return false;
        }
        if (r != CopyResult::ok) {
            if (r != CopyResult::sizeLies)
                QUV_LOG_ERROR("Couldn't apply zip patch, read Error has occurred in file '%s'!\n", st.name);
            return false;
        }
        for (char* line = list; line && *line;) {
            char* end = strchr(line, '\n');
            if (end) *end = 0;
            const size_t len = strlen(line);
            if (len && line[len - 1] == '\r') line[len - 1] = 0;  // lists written with CR LF
            if (*line) {
                if (!isConfinedName(line)) {
                    result = false;
                } else if (zip_name_locate(target, line, ZIP_FL_NOCASE) < 0) {
                    zipRemoveFile(target, line);  // already gone: logged, not a failure
                } else if (!zipRemoveFile(target, line)) {
                    result = false;
                }
            }
            line = end ? end + 1 : nullptr;
        }
        free(list);
    }

    const zip_int64_t count = zip_get_num_entries(patch, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_init(&st);
        if (zip_stat_index(patch, index, 0, &st) != 0 || !st.name) {
            const int error = zip_error_code_zip(zip_get_error(patch));
            if (error == ZIP_ER_DELETED) continue;
            QUV_LOG_ERROR("Couldn't apply zip patch, couldn't get zip info at index %d, error is %d!\n",
                          static_cast<int>(i), error);
            return false;
        }
        if (!strcmp(st.name, "delete.txt")) continue;
        if (!isConfinedName(st.name)) return false;
        if (isFolderName(st.name)) {
            if (!putFolder(*to, st.name)) return false;
            continue;
        }
        char* data = nullptr;
        uint32_t crc = 0;
        CopyResult r = copyEntry(patch, index, st, &data, &crc);
        if (r == CopyResult::ok && !crcMatches(st, crc)) {  // a damaged download is not copied
            free(data);
            data = nullptr;
            r = CopyResult::readFailed;
        }
        switch (r) {
            case CopyResult::ok:
                break;
            case CopyResult::openFailed:
                QUV_LOG_ERROR("Couldn't apply zip patch, couldn't open zip file at index %d, error is %d!\n",
                              static_cast<int>(i), zip_error_code_zip(zip_get_error(patch)));
                return false;
            case CopyResult::allocFailed:
                QUV_LOG_ERROR("Couldn't apply zip patch, fail to allocate buffer (%d) for file '%s'!\n",
                              static_cast<int>(st.size + 1), st.name);
                return false;
            case CopyResult::readFailed:
                QUV_LOG_ERROR("Couldn't apply zip patch, read Error has occurred in file '%s'!\n", st.name);
                return false;
            case CopyResult::sizeLies:
                return false;
        }
        if (!putEntry(*to, st.name, data, st.size)) return false;
    }
    return result;
}

bool validateZip(zip* archive) {
    if (!archive) return false;
    task::ScopedLock guard(gFileLock);
    return validateOpenArchive(archive);
}

bool validateZipAtPath(int storage, const char* path) {
    Path full;
    if (!getFullPath(storage, path, full)) return false;
    zip_t* archive = openArchiveFile(full.c_str());
    if (!archive) return false;
    bool valid;
    {
        task::ScopedLock guard(gFileLock);
        valid = validateOpenArchive(archive);
    }
    zip_discard(archive);  // nothing was changed
    return valid;
}

char* readFirstZipEntry(const char* path, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    Path full;
    if (!getFullPath(stDocuments, path, full)) return nullptr;
    zip_t* archive = openArchiveFile(full.c_str());
    if (!archive) return nullptr;
    char* data = nullptr;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (!statEntry(archive, static_cast<zip_uint64_t>(i), &st) || !*st.name || isFolderName(st.name)) continue;
        data = readEntry(archive, static_cast<zip_uint64_t>(i), outSize);
        break;
    }
    zip_discard(archive);
    return data;
}

}  // namespace file
