// Binding file of the file storages.

#include "core/file/script/file_exports.h"

#include "core/file/file.h"
#include "lua/luaBind.h"

namespace {

// Registered in this order: scripts have always seen stCache before stPersistentStorage.
// Kind 6 has no script name.
constexpr lua::Constant kStorages[] = {
    QUV_LUA_CONSTANT_OF(file, stData),  QUV_LUA_CONSTANT_OF(file, stDocuments),
    QUV_LUA_CONSTANT_OF(file, stCache), QUV_LUA_CONSTANT_OF(file, stPersistentStorage),
    QUV_LUA_CONSTANT_OF(file, stNone),  QUV_LUA_CONSTANT_OF(file, stLocal),
    QUV_LUA_CONSTANT_OF(file, numStorageTypes),
};

bool isExists(int storage, const char* path) {
    file::Path full;
    return path && file::getConfinedFullPath(storage, path, full) && file::exists(storage, path);
}

}  // namespace

void registerFileExports() {
    lua::addConstants<"file", kStorages>();
    lua::addFunction<"file_isExists", &isExists>();
}
