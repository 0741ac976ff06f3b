// Binding file of the performance tier.

#include "sources/gameplay/perf_manager/script/perf_manager_exports.h"

#include "lua/luaBind.h"
#include "sources/gameplay/perf_manager/perf_manager.h"

namespace {

// Texts of the zip names live until the next call, as the script copies them at once.
const char* zipName(bool made, const perf_manager::ZipName& name) { return made ? name.c_str() : nullptr; }

const char* currentZip(const char* name) {
    static perf_manager::ZipName out;
    return zipName(perf_manager::getZipNameForCurrentConfiguration(name, out), out);
}

const char* commonZip(const char* name) {
    static perf_manager::ZipName out;
    return zipName(perf_manager::getZipNameForCommonConfiguration(name, out), out);
}

const char* startedContentName() { return "starter"; }

constexpr lua::Constant kLevels[] = {
    QUV_LUA_CONSTANT_OF(perf_manager, low),
    QUV_LUA_CONSTANT_OF(perf_manager, med),
    QUV_LUA_CONSTANT_OF(perf_manager, high),
};

}  // namespace

void registerPerfManagerExports() {
    lua::addConstants<"PerfLevel", kLevels>();
    lua::addFunction<"perf_manager_getLevelByName", &perf_manager::getLevelByName>();
    lua::addFunction<"perf_manager_getNameByLevel", &perf_manager::getNameByLevel>();
    lua::addFunction<"perf_manager_getMemLevel", &perf_manager::getMemLevel>();
    lua::addFunction<"perf_manager_getLevel", &perf_manager::getMemLevel>();
    lua::addFunction<"perf_manager_getPerfLevel", &perf_manager::getPerfLevel>();
    lua::addFunction<"perf_manager_getZipNameForCurrentConfiguration", &currentZip>();
    lua::addFunction<"perf_manager_getZipNameForCommonConfiguration", &commonZip>();
    lua::addFunction<"perf_manager_hasZip", &perf_manager::hasZip>();
    lua::addFunction<"perf_manager_wantZip", &perf_manager::wantZip>();
    lua::addFunction<"perf_manager_wantZipSize", &perf_manager::wantZipSize>();
    lua::addFunction<"perf_manager_needDownload", &perf_manager::needDownload>();
    lua::addFunction<"perf_manager_queryContent", &perf_manager::queryContent>();
    lua::addFunction<"perf_manager_queryContentSize", &perf_manager::queryContentSize>();
    lua::addFunction<"perf_manager_openZipIfNotOpen", &perf_manager::openZipIfNotOpen>();
    lua::addFunction<"perf_manager_getStartedContentName", &startedContentName>();
    lua::addFunction<"perf_manager_clearZipSizeQueue", &perf_manager::clearZipSizeQueue>();
}
