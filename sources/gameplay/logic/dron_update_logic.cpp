#include "sources/gameplay/logic/dron_update_logic.h"

#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/pathfinder.h"

bool DronUpdateLogic::update(float dt) {
    if (getState() != stateAlive) return true;
    if (Path* path = getPath(); path && !path->isFinished()) {
        if (path->getResult() == pathfinder::kDeferred) {
            path->goTo(path->getDestination(), path->getLastTarget(), true);
        } else {
            path->update(dt);
            // The script may have destroyed the path in between.
            path = getPath();
            if (path && path->isFinished()) callScript("onDestinationReached");
        }
    }
    updateSprites(dt);
    return true;
}
