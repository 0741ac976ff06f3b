#include "sources/gameAPI/script/star_base_script.h"

#include <algorithm>

#include "core/quv_log.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"

namespace lua_support {

gameAPI::StarBase* reportNoBase() {
    QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
    return gameAPI::gStarBase;
}

bool isLiveBase(lua_State* L, const gameAPI::StarBase* base) {
    if (!base) {
        QUV_LOG_ERROR("a StarBase method needs a star base object and was called on the class table\n");
        debugPrintLuaTraceback(L);
        return false;
    }
    if (base != gameAPI::gStarBase) {
        QUV_LOG_ERROR("StarBase object of a star base that is no longer the current one\n");
        debugPrintLuaTraceback(L);
        return false;
    }
    return true;
}

namespace {
bool refuse(lua_State* L, const char* kind) {
    QUV_LOG_ERROR("%s object is no longer on the star base\n", kind);
    debugPrintLuaTraceback(L);
    return false;
}
}  // namespace

bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Building* building) {
    if (!building) return true;
    for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes; ++type) {
        const std::vector<gameAPI::Building*>& list = base.getBuildings(type);
        if (std::find(list.begin(), list.end(), building) != list.end()) return true;
    }
    return refuse(L, "Building");
}

bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Garbage* garbage) {
    if (!garbage) return true;
    for (const gameAPI::Garbage* g : base.garbageList())
        if (g == garbage) return true;
    return refuse(L, "Garbage");
}

bool isListed(lua_State* L, gameAPI::StarBase& base, const gameAPI::Decoration* decoration) {
    if (!decoration) return true;
    for (const gameAPI::Decoration* d : base.decorationList())
        if (d == decoration) return true;
    return refuse(L, "Decoration");
}

}  // namespace lua_support
