#include "sources/gameplay/map/map_document.h"

#include <cstdlib>

#include "core/Vary.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "sources/gameplay/map/pathfinder_mover.h"

namespace {
plist::Element* gLoadedInfo = nullptr;
}  // namespace

namespace map {

void loadFromPlist(const char* path) {
    if (gLoadedInfo) QUV_ASSERT_AT(__FILE__, __LINE__, "!gLoadedInfo.isValid()");
    delete gLoadedInfo;
    gLoadedInfo = nullptr;
    uint32_t size = 0;
    char* data = file::readData(file::stData, path, &size);
    if (!data) {
        quv_log(elInfo, __FILE__, "map::loadFromPlist", __LINE__, "file not found (%s)\n", path);
        return;
    }
    gLoadedInfo = plist::load(data, size, nullptr);
    free(data);
    if (!gLoadedInfo) QUV_LOG_ERROR("map description %s is damaged\n", path);
}

bool isLoaded() { return gLoadedInfo != nullptr; }

plist::Elem getLoadedInfo() { return plist::Elem(gLoadedInfo); }

void unload() {
    one_step_mover::clear();
    if (QUV_CHECK(gDefaultManager)) {
        gDefaultManager->destroyQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
        if (gDefaultManager->hasQueue(GAME_IDLES_VARY_QUEUE)) gDefaultManager->destroyQueue(GAME_IDLES_VARY_QUEUE);
    }
    delete gLoadedInfo;
    gLoadedInfo = nullptr;
}

}  // namespace map
