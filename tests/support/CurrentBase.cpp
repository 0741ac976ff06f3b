#include "tests/support/CurrentBase.h"

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/map/scene.h"

namespace test {

void setCurrentBase(gameAPI::StarBase* base) {
    gameAPI::gStarBase = base;
    scene::setBase(base);
}

}  // namespace test
