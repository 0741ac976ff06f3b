#include "sources/gameplay/map/pathfinder_mover.h"

#include <vector>

#include "core/prerequisites.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

namespace one_step_mover {

namespace {

struct Entry {
    pathfinder::MapObjectRef object;
    int32_t column = 0, row = 0;       // old footprint corner
    int32_t extentX = 0, extentY = 0;  // old size - 1
};

std::vector<Entry> gEntries;

// The footprint corner of an object where it stands now.
void cornerOf(const GameLuaObject& o, int32_t& column, int32_t& row) {
    const GamePosition& p = o.getGamePosition();
    const float half = float(p.size - 1) / 2.f;
    const float x = p.x - half, y = p.y - half;
    column = (x > -2147483648.f && x < 2147483648.f) ? static_cast<int32_t>(x) : -1;
    row = (y > -2147483648.f && y < 2147483648.f) ? static_cast<int32_t>(y) : -1;
}

bool blocked(size_t index) {
    const GameLuaObject* o = gEntries[index].object.get();
    int32_t column = 0, row = 0;
    cornerOf(*o, column, row);
    const int32_t s = o->getGamePosition().size;
    for (size_t i = 0; i < gEntries.size(); ++i) {
        const Entry& other = gEntries[i];
        if (i == index) continue;
        if (other.column <= column + s - 1 && other.column + other.extentX >= column && other.row <= row + s - 1 &&
            other.row + other.extentY >= row)
            return true;
    }
    return false;
}

}  // namespace

bool add(GameLuaObject* object) {
    const UpdateLogic* logic = object ? object->getUpdateLogic() : nullptr;
    if (!logic || logic->getType() != UpdateLogic::LogicType::ltBuilding || object->isSpacePlatform()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Invalid object for use with one step mover!");
        return false;
    }
    for (const Entry& e : gEntries)
        if (e.object.get() == object) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "Duplicate object found in one step mover!");
            return false;
        }
    Entry e;
    e.object = pathfinder::MapObjectRef(object);
    cornerOf(*object, e.column, e.row);
    e.extentX = e.extentY = object->getGamePosition().size - 1;
    gEntries.push_back(e);
    return true;
}

void establish() {
    std::vector<pathfinder::MapObjectRef> ready;
    while (!gEntries.empty()) {
        // Buildings destroyed since they were registered have left their cells.
        std::erase_if(gEntries, [](const Entry& e) { return !e.object.get(); });
        bool moved = false;
        for (size_t i = 0; i < gEntries.size();) {
            if (blocked(i)) {
                ++i;
                continue;
            }
            ready.push_back(gEntries[i].object);
            gEntries.erase(gEntries.begin() + static_cast<std::ptrdiff_t>(i));
            moved = true;
        }
        if (!moved && !gEntries.empty()) {
            QUV_LOG_WARNING("one step mover: %d buildings block each other; they settle in list order",
                            static_cast<int>(gEntries.size()));
            for (const Entry& e : gEntries) ready.push_back(e.object);
            gEntries.clear();
        }
    }
    for (const pathfinder::MapObjectRef& ref : ready)
        if (GameLuaObject* o = ref.get()) gameplay::callLuaObjProc(o->getScriptRef(), "establishHere");
}

void clear() { gEntries.clear(); }

int32_t count() { return static_cast<int32_t>(gEntries.size()); }

}  // namespace one_step_mover
