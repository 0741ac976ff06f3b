#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file/durable_writes.h"
#include "core/file/private/file_internal.h"
#include "core/prerequisites.h"

namespace file {

namespace detail {

task::CriticalSection* gFileLock = nullptr;

bool isWritable(int storage) { return storage >= stDocuments && storage <= stNone; }

}  // namespace detail

using namespace detail;

namespace {

simple_string<256> gRoots[numStorageTypes];

void copyRoots(const Roots& r) {
    gRoots[stData] = r.data ? r.data : "";
    gRoots[stDocuments] = r.documents ? r.documents : "";
    gRoots[stPersistentStorage] = r.persistentStorage ? r.persistentStorage : "";
    gRoots[stCache] = r.cache ? r.cache : "";
    gRoots[stNone].clear();
    gRoots[stLocal] = r.local ? r.local : "";
    gRoots[stPublicDocuments] = r.publicDocuments ? r.publicDocuments : "";
}

// The platform's roots are in place even before the application copies its record.
const bool gDefaultRoots = (copyRoots(Roots()), true);

const char* englishSuffix() { return "_eng"; }

std::atomic<bool> gDurableWrites{true};

std::atomic<LanguageSuffixProvider> gLanguageSuffix{englishSuffix};

// Size of an open file by seeking to its end; -1 when it is not a readable regular file.
long fileSize(FILE* f) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = ftell(f);
    if (fseek(f, 0, SEEK_SET) != 0) return -1;
    return size;
}

// Writes the whole block to a temporary file beside the target and renames it over
// the target, so readers see either the old or the new contents.
bool replaceFileContents(const Path& fullPath, const char* shown, const char* mode, const void* data, uint32_t size) {
    std::string temp = std::string(fullPath.c_str()) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        QUV_LOG_ERROR("Couldn't open file for write (%s): %s\n", mode, shown);
        return false;
    }
    FILE* f = fdopen(fd, mode);
    if (!f) {
        ::close(fd);
        ::unlink(temp.c_str());
        QUV_LOG_ERROR("Couldn't open file for write (%s): %s\n", mode, shown);
        return false;
    }
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    ok = fflush(f) == 0 && ok;
    if (gDurableWrites.load(std::memory_order_relaxed)) ok = fsync(fd) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        QUV_LOG_ERROR("Error has occurred while writing data with size %u to file: %s\n", size, shown);
    }
    return ok;
}

}  // namespace

void init(const Roots& roots) {
    (void)gDefaultRoots;
    copyRoots(roots);
    if (!gFileLock) gFileLock = task::createCriticalSection();
    task::ScopedLock guard(gFileLock);
    gArchives.clear();
}

void shutdown() {
    shutdownStreams();
    shutdownArchives();
    task::deleteCriticalSection(gFileLock);
    gFileLock = nullptr;
}

void setDurableWrites(bool durable) { gDurableWrites.store(durable, std::memory_order_relaxed); }

void setLanguageSuffixProvider(LanguageSuffixProvider provider) {
    gLanguageSuffix.store(provider ? provider : englishSuffix);
}

namespace detail {

bool processRelativePath(const char* path, Path& out) {
    if (!path) return false;
    out.assign(path);
    const char* suffix = gLanguageSuffix.load()();
    if (suffix && *suffix) out.replace("_lng", suffix);
    for (int pos = out.find("//"); pos >= 0; pos = out.find("//", static_cast<unsigned>(pos) + 1))
        out.erase(static_cast<unsigned>(pos) + 1, static_cast<unsigned>(pos) + 1);
    return true;
}

}  // namespace detail

bool getFullPath(int storage, const char* path, Path& out) {
    if (storage < 0 || storage >= numStorageTypes || !path) return false;
    if (storage == stNone) {
        out.assign(path);
        return true;
    }
    Path work;
    processRelativePath(path, work);
    out.format("%s/%s", gRoots[storage].c_str(), work.c_str());
    return true;
}

bool isConfinedName(const char* name) {
    const char* why = nullptr;
    if (!name || !*name) why = "it is empty";
    else if (name[0] == '/') why = "it is absolute";
    else if (strchr(name, '\\')) why = "it holds a backslash";
    else if (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':')
        why = "it starts with a drive letter";
    else {
        for (const char* part = name; *part;) {
            const char* end = strchr(part, '/');
            const size_t len = end ? static_cast<size_t>(end - part) : strlen(part);
            if (len == 2 && part[0] == '.' && part[1] == '.') {
                why = "it leaves its folder";
                break;
            }
            if (!end) break;
            part = end + 1;
        }
    }
    if (!why) return true;
    QUV_LOG_ERROR("Refused path '%s': %s\n", name ? name : "(null)", why);
    return false;
}

bool getConfinedFullPath(int storage, const char* name, Path& out) {
    if (storage == stNone) {
        QUV_LOG_ERROR("Refused path '%s': the storage has no root\n", name ? name : "(null)");
        return false;
    }
    return isConfinedName(name) && getFullPath(storage, name, out);
}

char* readData(int storage, const char* path, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    Path full;
    if (!getFullPath(storage, path, full)) return nullptr;
    if (storage == stData) {
        task::ScopedLock guard(gFileLock);
        zip_t* archive = nullptr;
        zip_uint64_t index = 0;
        if (findInArchives(path, &archive, &index)) {
            if (char* data = readEntry(archive, index, outSize)) return data;
        }
    }
    FILE* f = fopen(full.c_str(), "rb");
    if (!f) return nullptr;
    const long size = fileSize(f);
    char* data = nullptr;
    if (size >= 0 && size < INT_MAX) data = static_cast<char*>(quv_malloc(static_cast<int>(size + 1)));
    if (data) {
        memset(data, 0, static_cast<size_t>(size) + 1);
        if (fread(data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
            free(data);
            data = nullptr;
        } else if (outSize) {
            *outSize = static_cast<uint32_t>(size);
        }
    }
    fclose(f);
    return data;
}

bool writeData(int storage, const char* path, const void* data, uint32_t size, bool binary, bool append,
               const char* shownName) {
    if (!isWritable(storage)) return false;
    Path full;
    if (!getFullPath(storage, path, full)) return false;
    if (!data && size) return false;
    const char* shown = shownName ? shownName : full.c_str();
    const char* mode = append ? (binary ? "ab" : "a") : (binary ? "wb" : "w");
    if (!append) return replaceFileContents(full, shown, mode, data, size);
    FILE* f = fopen(full.c_str(), mode);
    if (!f) {
        QUV_LOG_ERROR("Couldn't open file for write (%s): %s\n", mode, shown);
        return false;
    }
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    ok = fclose(f) == 0 && ok;
    if (!ok) QUV_LOG_ERROR("Error has occurred while writing data with size %u to file: %s\n", size, shown);
    return ok;
}

bool remove(int storage, const char* path) {
    if (!isWritable(storage) || !path || !*path) return false;
    Path full;
    if (!getFullPath(storage, path, full)) return false;
    const int result = ::unlink(full.c_str());  // files only, as on every platform
    if (result != 0) {
        const int err = errno;
        QUV_LOG_ERROR("Error (%d) was occurred while removing file at path\n%s\nerrno: %d, '%s'\n", result, full.c_str(),
                      err, strerror(err));
        return false;
    }
    return true;
}

void removeDirTree(int storage, const char* path) {
    if (!isWritable(storage) || !path) return;
    std::vector<Path> folders;
    if (DirScanner* scanner = openDir(storage, path, 0)) {
        Path entryPath;
        Path entryFull;
        while (const char* name = readDir(scanner, nullptr, nullptr)) {
            entryPath.format("%s/%s", path, name);
            // A link to a folder is removed as a link, never followed.
            struct stat st;
            if (getFullPath(storage, entryPath.c_str(), entryFull) && lstat(entryFull.c_str(), &st) == 0 &&
                S_ISDIR(st.st_mode))
                folders.push_back(entryPath);
            else
                remove(storage, entryPath.c_str());
        }
        closeDir(scanner);
    }
    for (const Path& folder : folders) removeDirTree(storage, folder.c_str());
    Path full;
    if (!getFullPath(storage, path, full)) return;
    const int result = ::rmdir(full.c_str());
    if (result != 0) {
        const int err = errno;
        QUV_LOG_ERROR("Error (%d) was occurred while removing directory at path\n%s\nerrno: %d, '%s'\n", result,
                      full.c_str(), err, strerror(err));
    }
}

bool createDirectory(int storage, const char* path) {
    if (!isWritable(storage) || !path || !*path) return false;
    Path full;
    if (!getFullPath(storage, path, full)) return false;
    const int result = ::mkdir(full.c_str(), 0755);
    if (result != 0) {
        QUV_LOG_ERROR("Error (%d) was occurred while creating directory at path\n%s\n", result, full.c_str());
        return false;
    }
    return true;
}

bool createDirectotyAtPath(int storage, const char* path) {
    if (!path || !*path) return true;
    Path work(path);
    if (work.endsWith("/")) work.removeLast(1);
    for (unsigned i = 0; i <= work.length(); ++i) {
        if (i < work.length() && work[i] != '/') continue;
        // An absolute path (kind 4) has no folder before its first "/".
        if (i == 0) continue;
        const Path prefix = work.substr(0, i);
        if (isDirectory(storage, prefix.c_str())) continue;
        if (!createDirectory(storage, prefix.c_str())) {
            QUV_LOG_ERROR("Couldn't create '%s' dir for path '%s'\n", prefix.c_str(), path);
            return false;
        }
    }
    return true;
}

bool rename(int storage, const char* from, const char* to) {
    if (!isWritable(storage)) return false;
    Path fullFrom, fullTo;
    if (!getFullPath(storage, from, fullFrom) || !getFullPath(storage, to, fullTo)) return false;
    if (fullFrom == fullTo) return true;
    // rename replaces an existing target in one step.
    const int result = ::rename(fullFrom.c_str(), fullTo.c_str());
    if (result != 0) {
        const int err = errno;
        QUV_LOG_ERROR("Error (%d) was occurred while renaming file from\n%s\nto\n%s\nerrno: %d, '%s'\n", result,
                      fullFrom.c_str(), fullTo.c_str(), err, strerror(err));
        return false;
    }
    return true;
}

bool exists(int storage, const char* path) {
    Path full;
    if (!getFullPath(storage, path, full)) return false;
    if (storage == stData) {
        task::ScopedLock guard(gFileLock);
        zip_t* archive = nullptr;
        zip_uint64_t index = 0;
        if (findInArchives(path, &archive, &index)) return true;
    }
    FILE* f = fopen(full.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    const bool isFile = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
    fclose(f);
    return isFile;
}

bool isDirectory(int storage, const char* path) {
    Path full;
    if (!getFullPath(storage, path, full)) return false;
    struct stat st;
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int32_t getSize(int storage, const char* path) {
    Path full;
    if (!getFullPath(storage, path, full)) return -1;
    if (storage == stData) {
        task::ScopedLock guard(gFileLock);
        zip_t* archive = nullptr;
        zip_uint64_t index = 0;
        zip_stat_t st;
        if (findInArchives(path, &archive, &index) && statEntry(archive, index, &st) &&
            (st.valid & ZIP_STAT_SIZE) && st.size <= INT32_MAX)
            return static_cast<int32_t>(st.size);
    }
    FILE* f = fopen(full.c_str(), "rb");
    if (!f) return -1;
    const long size = fileSize(f);
    fclose(f);
    return size >= 0 && size <= INT32_MAX ? static_cast<int32_t>(size) : -1;
}

// ---------------------------------------------------------------------------------------
// Directory scanner

struct Listing {
    Path name;  // sub-folder name; empty for the scanned folder itself
    DIR* dir;
};

struct DirScanner {
    int storage = 0;
    Path path;
    int maxDepth = 0;
    std::vector<Listing> listings;
    zip_t* zip = nullptr;
    zip_uint64_t nextEntry = 0;
    Path current;
    std::vector<Path> folders;
    size_t nextFolder = 0;
    Path currentName;
};

namespace {

const char* afterLastSlash(const Path& p) {
    const char* s = strrchr(p.c_str(), '/');
    return s ? s + 1 : p.c_str();
}

const char* readFolder(DirScanner* sc, bool* isDir, Path* relativePath) {
    while (!sc->listings.empty()) {
        Listing& top = sc->listings.back();
        const dirent* ent = readdir(top.dir);
        if (!ent) {
            if (sc->listings.size() == 1) return nullptr;  // stays open until closeDir
            closedir(top.dir);
            sc->listings.pop_back();
            continue;
        }
        if (!strcmp(ent->d_name, ".") || !strcmp(ent->d_name, "..")) continue;
        sc->currentName = ent->d_name;
        sc->current.clear();
        for (size_t i = 1; i < sc->listings.size(); ++i) sc->current.appendFormat("%s/", sc->listings[i].name.c_str());
        sc->current.append(ent->d_name);

        Path full;
        full.format("%s/%s", sc->path.c_str(), sc->current.c_str());
        struct stat st;
        const bool folder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isDir) *isDir = folder;
        if (relativePath) *relativePath = sc->current;
        if (folder && sc->listings.size() <= static_cast<unsigned>(sc->maxDepth)) {
            if (DIR* sub = opendir(full.c_str())) sc->listings.push_back({sc->currentName, sub});
        }
        return sc->currentName.c_str();
    }
    return nullptr;
}

const char* readArchive(DirScanner* sc, bool* isDir, Path* relativePath) {
    for (;;) {
        if (sc->nextFolder < sc->folders.size()) {
            sc->current = sc->folders[sc->nextFolder++];
            if (isDir) *isDir = true;
            if (relativePath) *relativePath = sc->current;
            sc->currentName = afterLastSlash(sc->current);
            return sc->currentName.c_str();
        }
        task::ScopedLock guard(gFileLock);
        const zip_int64_t count = zip_get_num_entries(sc->zip, 0);
        if (count < 0 || sc->nextEntry >= static_cast<zip_uint64_t>(count)) return nullptr;
        zip_stat_t st;
        if (!statEntry(sc->zip, sc->nextEntry, &st)) {  // deleted by a holder
            ++sc->nextEntry;
            continue;
        }
        const char* fileName = zip_get_name(sc->zip, sc->nextEntry, 0);
        if (!QUV_CHECK(fileName)) {
            sc->nextEntry = static_cast<zip_uint64_t>(count);
            return nullptr;
        }
        unsigned slashes = 0;
        bool added = false;
        for (const char* p = fileName; *p; ++p) {
            if (*p != '/') continue;
            ++slashes;
            Path folder;
            folder.append(fileName, static_cast<unsigned>(p - fileName));
            bool known = false;
            for (const Path& f : sc->folders) known = known || f == folder;
            if (!known) {
                sc->folders.push_back(folder);
                added = true;
            }
            if (slashes > static_cast<unsigned>(sc->maxDepth)) break;
        }
        if (added) continue;  // report the new folders, then look at this entry again
        ++sc->nextEntry;
        const size_t len = strlen(fileName);
        if ((len && fileName[len - 1] == '/') || slashes > static_cast<unsigned>(sc->maxDepth)) continue;
        sc->current = fileName;
        if (isDir) *isDir = false;
        if (relativePath) *relativePath = sc->current;
        sc->currentName = afterLastSlash(sc->current);
        return sc->currentName.c_str();
    }
}

}  // namespace

DirScanner* openDir(int storage, const char* path, int maxDepth) {
    Path full;
    if (!getFullPath(storage, path, full)) return nullptr;
    auto* sc = new DirScanner;
    sc->storage = storage;
    sc->path = full;
    sc->maxDepth = maxDepth;
    bool opened = false;
    if (*path && full.endsWith(".zip")) {
        sc->zip = zipOpen(storage, path);
        opened = sc->zip != nullptr;
    } else if (*path) {
        if (DIR* dir = opendir(full.c_str())) {
            sc->listings.push_back({Path(), dir});
            opened = true;
        }
    }
    if (!opened) {
        QUV_LOG_ERROR("Fail to open dir '%s' to scan!", full.c_str());
        delete sc;
        return nullptr;
    }
    return sc;
}

const char* readDir(DirScanner* scanner, bool* isDir, Path* relativePath) {
    if (!scanner) return nullptr;
    return scanner->zip ? readArchive(scanner, isDir, relativePath) : readFolder(scanner, isDir, relativePath);
}

void closeDir(DirScanner*& scanner) {
    if (!scanner) return;
    for (Listing& l : scanner->listings) closedir(l.dir);
    // The scanner changed nothing, so it gives up its open count without a revert that
    // would throw away another holder's work.
    if (scanner->zip) releaseArchive(scanner->zip, false);
    delete scanner;
    scanner = nullptr;
}

bool findTextureFolder(const char* fileName, Path& outFolder) {
    if (!fileName || !*fileName) return false;
    const bool withExtension = strchr(fileName + 1, '.') != nullptr;
    DirScanner* scanner = openDir(stData, "textures", -1);
    if (!scanner) return false;
    bool found = false;
    bool isDir = false;
    Path relative;
    while (!found && readDir(scanner, &isDir, &relative)) {
        if (isDir) continue;
        const char* lastSlash = strrchr(relative.c_str(), '/');
        const int slash = lastSlash ? static_cast<int>(lastSlash - relative.c_str()) : -1;
        Path name(relative.c_str() + slash + 1);
        if (!withExtension) {
            if (const char* dot = strrchr(name.c_str(), '.')) name.removeLast(static_cast<unsigned>(strlen(dot)));
        }
        if (name != fileName) continue;
        outFolder = "textures/";
        if (slash > 0) outFolder.append(relative.c_str(), static_cast<unsigned>(slash));
        found = true;
    }
    closeDir(scanner);
    return found;
}

}  // namespace file
