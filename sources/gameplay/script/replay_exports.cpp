// Script globals that install and remove the replay listener.

#include "sources/gameplay/script/replay_exports.h"

#include "lua/luaBind.h"
#include "sources/gameplay/battle/replay_bridge.h"

void registerReplayExports() {
    replay_bridge::installRecorders();
    lua::addFunction<"setupReplayListener", &replay_bridge::setupReplayListener>();
    lua::addFunction<"shutdownReplayListener", &replay_bridge::shutdownReplayListener>();
}
