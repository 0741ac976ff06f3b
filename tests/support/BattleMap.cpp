#include "tests/support/BattleMap.h"

#include <string>

#include "core/Vary.h"
#include "core/event.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/script/gameplay_exports.h"

namespace test {

::testing::AssertionResult makeMapObjectQueue() {
    QueueParams params;
    params.capacity = 1024;
    params.minTime = 0.01f;
    params.maxStep = 0.25f;
    params.name = "GAME_LUA_OBJECTS_VARY_QUEUE";
    if (!gDefaultManager || !gDefaultManager->createQueue(GAME_LUA_OBJECTS_VARY_QUEUE, &params))
        return ::testing::AssertionFailure() << "the map objects' queue";
    return ::testing::AssertionSuccess();
}

void dropMapObjectQueue() {
    if (gDefaultManager) gDefaultManager->destroyQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
}

::testing::AssertionResult BattleMap::start(const char* viewScript, bool ownQueues) {
    mOwnQueues = ownQueues;
    registerGameplayExports();
    if (mOwnQueues) vary::init();
    if (::testing::AssertionResult queue = makeMapObjectQueue(); !queue) return queue;
    pathfinder::create(false);
    if (!script.start()) return ::testing::AssertionFailure() << "the script state";
    std::string error;
    if (!script.run(viewScript, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

void BattleMap::stop() {
    map::unload();
    script.stop();
    pathfinder::destroy();
    if (mOwnQueues) vary::shutdown();
}

}  // namespace test
