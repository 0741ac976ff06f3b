#include "sources/gameAPI/script/star_base_script.h"

#include <algorithm>

#include "core/quv_log.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"

namespace lua_support {

void assertCurrentBase() { QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr"); }

namespace {
bool refuse(lua_State* L, const char* kind) {
    QUV_LOG_ERROR("%s object is no longer on the star base\n", kind);
    debugPrintLuaTraceback(L);
    return false;
}

// Compares addresses only: the object may be gone.
template <class List, class T>
bool holds(const List& list, const T* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}
}  // namespace

bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Building* building) {
    if (!building) return true;
    for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes; ++type)
        if (holds(base.getBuildings(type), building)) return true;
    return refuse(L, "Building");
}

bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Garbage* garbage) {
    return !garbage || holds(base.garbageList(), garbage) || refuse(L, "Garbage");
}

bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Decoration* decoration) {
    return !decoration || holds(base.decorationList(), decoration) || refuse(L, "Decoration");
}

}  // namespace lua_support
