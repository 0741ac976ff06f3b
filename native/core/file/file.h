#pragma once
// Files by storage kind and relative path: whole-file reads and writes, folders, the
// folder and archive scanner, zip archives that overlay the data storage, and numbered
// read streams over files and archive entries.

#include <cstdint>

#include "core/containers/simple_string.h"

struct zip;  // libzip's archive handle

namespace file {

enum StorageType {
    stData = 0,  // read-only game data; open archives are searched first
    stDocuments = 1,
    stPersistentStorage = 2,
    stCache = 3,
    stNone = 4,  // the path exactly as given
    stLocal = 5,
    stPublicDocuments = 6,
    numStorageTypes = 7,
};

using Path = simple_string<512>;

// Storage roots, copied by init from the application's start-up record.
struct Roots {
    const char* data = "../data";
    const char* documents = "documents";
    const char* persistentStorage = "storage";
    const char* cache = "cache";
    const char* local = "";
    const char* publicDocuments = "public_documents";
};

// Copies the roots and creates the file lock; empties the open-archive list.
void init(const Roots& roots = Roots());
// Closes remaining streams and archives (archives write their pending changes).
void shutdown();

// "_lng" in a path stands for the current language's suffix. Localization installs its
// own provider; until then the English suffix is used. A null or empty suffix leaves
// "_lng" alone. Null restores the default.
using LanguageSuffixProvider = const char* (*)();
void setLanguageSuffixProvider(LanguageSuffixProvider provider);

bool getFullPath(int storage, const char* path, Path& out);

// Names that come from outside (server answers, downloads, scripts) must stay inside
// their storage root: an absolute path, a ".." component, a backslash or a drive letter
// is refused with a logged error. Every such caller goes through these two.
bool isConfinedName(const char* name);
// isConfinedName, then getFullPath; stNone has no root and is refused.
bool getConfinedFullPath(int storage, const char* name, Path& out);

// Whole file in a quv_malloc buffer with a NUL behind the data; free with free().
char* readData(int storage, const char* path, uint32_t* outSize);
// Kinds 1 to 4. Without `append` the data goes to a temporary file beside the target
// that is then renamed over it, so an interrupted write never leaves a damaged file.
// A failure is logged with `shownName` in place of the path when given (a name that
// carries an identifier shows it masked).
bool writeData(int storage, const char* path, const void* data, uint32_t size, bool binary, bool append,
               const char* shownName = nullptr);
// True when the file was removed; any failure, a file that is not there too, is logged.
// Callers that clear what may be absent ask file::exists first.
bool remove(int storage, const char* path);
void removeDirTree(int storage, const char* path);
bool createDirectory(int storage, const char* path);
// Creates every missing folder of the path.
bool createDirectotyAtPath(int storage, const char* path);
bool rename(int storage, const char* from, const char* to);
bool exists(int storage, const char* path);
bool isDirectory(int storage, const char* path);
int32_t getSize(int storage, const char* path);

struct DirScanner;
// Scans a folder, or the entries of an archive when the path ends in ".zip". maxDepth
// -1 means no limit, 0 the folder's own entries only.
DirScanner* openDir(int storage, const char* path, int maxDepth);
// Next name, or null at the end. The results stay valid until the next call.
const char* readDir(DirScanner* scanner, bool* isDirectory, Path* relativePath);
void closeDir(DirScanner*& scanner);

// Finds the folder under "textures" (data storage) holding the named picture.
bool findTextureFolder(const char* fileName, Path& outFolder);

// Zip archives. Opening the same full path again shares the handle and counts one
// more open; every open archive overlays the data storage.
zip* zipOpen(int storage, const char* path);
// The archive takes `data` (a quv_malloc buffer) in every case.
bool zipAddFile(zip* archive, const char* name, char* data, int size);
bool zipRemoveFile(zip* archive, const char* name);
// Without `commit` the pending changes are reverted (changes a holder already closed
// with commit are kept); the archive is written when its last holder closes it.
bool zipClose(zip* archive, bool commit);
// MD5 of "name_crc" pairs sorted by name.
bool zipGetContentMD5(zip* archive, simple_string<36>& outHex);
// Removes the names listed in the patch's "delete.txt" and copies every other entry.
bool zipApplyContentPatch(zip* target, zip* patch);
// Every regular entry reads whole and matches its recorded CRC-32.
bool validateZip(zip* archive);
bool validateZipAtPath(int storage, const char* path);
// First regular entry of an archive in the documents storage.
char* readFirstZipEntry(const char* path, uint32_t* outSize);

// At most 32 read streams; id 0 means none.
constexpr int kMaxStreams = 32;
int streamOpen(int storage, const char* path);
int streamRead(int id, char* buffer, uint32_t size);
int streamGetPosition(int id, int* outSize);
bool streamSetPosition(int id, int position);
bool streamClose(int id);

}  // namespace file
