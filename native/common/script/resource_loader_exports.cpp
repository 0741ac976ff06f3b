// Binding file of the resource loader.

#include "common/script/resource_loader_exports.h"

#include "common/resource_loader.h"
#include "core/file/file.h"
#include "lua/luaBind.h"

namespace {

using namespace resource_loader;

// Type 4 has no script name.
constexpr lua::Constant kConstants[] = {
    QUV_LUA_CONSTANT(rtAtlas),     QUV_LUA_CONSTANT(rtMaterial), QUV_LUA_CONSTANT(rtSound),
    QUV_LUA_CONSTANT(rtModel),     QUV_LUA_CONSTANT(rtAnimation), QUV_LUA_CONSTANT(numResourceTypes),
    QUV_LUA_CONSTANT(rsLoaded),    QUV_LUA_CONSTANT(rsUnloaded), QUV_LUA_CONSTANT(rsNumStates),
};

// What a script asks to load stays inside its storage root.
bool confined(const char* name, const char* directory, int storage) {
    file::Path full;
    if (!name || !file::getConfinedFullPath(storage, name, full)) return false;
    return !directory || !*directory || file::isConfinedName(directory);
}

void scriptWantLoaded(int type, const char* name, const char* directory, int storage) {
    if (confined(name, directory, storage)) wantLoaded(type, name, directory, storage);
}

bool scriptLoadInstantly(int type, const char* name, const char* directory, int storage) {
    return confined(name, directory, storage) && loadInstantly(type, name, directory, storage);
}

void scriptCancelAsyncProcess() { cancelAsyncProcess(); }

}  // namespace

void registerResourceLoaderExports() {
    lua::addConstants<"resource_loader", kConstants>();
    lua::addFunction<"resource_loader_wantLoaded", &scriptWantLoaded>();
    lua::addFunction<"resource_loader_processResourcesAsync", &processResourcesAsync>();
    lua::addFunction<"resource_loader_processResourcesBlocking", &processResourcesBlocking>();
    lua::addFunction<"resource_loader_wantAllUnloaded", &wantAllUnloaded>();
    lua::addFunction<"resource_loader_cancelAsyncProcess", &scriptCancelAsyncProcess>();
    lua::addFunction<"resource_loader_getResourceState", &getResourceState>();
    lua::addFunction<"resource_loader_loadInstantly", &scriptLoadInstantly>();
    lua::addFunction<"resource_loader_unloadInstantly", &unloadInstantly>();
}
