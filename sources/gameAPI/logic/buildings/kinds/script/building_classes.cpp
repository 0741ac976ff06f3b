#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"

#include <type_traits>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"

namespace lua_support {

namespace {

using gameAPI::Building;

// The building as a handle of class T when it is one; nil otherwise.
template <class T>
void pushAs(lua_State* L, Building* building) {
    static_assert(std::is_base_of_v<Building, T>, "a building class");
    T* object = dynamic_cast<T*>(building);
    if (!object)
        QUV_LOG_ERROR("building %d of type %d is no %s object\n", building->getUID(), building->getBuildingType(),
                      lua::classInfo<T>().name);
    lua::push(L, object);
}

struct Row {
    const lua::ClassInfo& (*info)();
    void (*push)(lua_State*, Building*);
};

// Indexed by building type; types without a class keep an empty row.
struct Rows {
    Row byType[Building::numBuildingTypes] = {};
    constexpr Rows() {
#define QUV_BUILDING_CLASS_ROW(kind, Made, Script, how) \
    byType[Building::kind] = {&lua::classInfo<gameAPI::Script>, &pushAs<gameAPI::Script>};
        QUV_BUILDING_KINDS(QUV_BUILDING_CLASS_ROW)
#undef QUV_BUILDING_CLASS_ROW
    }
};
constexpr Rows kRows;

const Row* rowOf(int32_t buildingType) {
    if (buildingType < 0 || buildingType >= Building::numBuildingTypes) return nullptr;
    const Row& row = kRows.byType[buildingType];
    return row.info ? &row : nullptr;
}

}  // namespace

const lua::ClassInfo* buildingClassOf(int32_t buildingType) {
    const Row* row = rowOf(buildingType);
    return row ? &row->info() : nullptr;
}

bool pushBuildingAsItsClass(lua_State* L, Building* building) {
    if (!building) {
        QUV_LOG_ERROR("no building to hand to a script\n");
        return false;
    }
    const Row* row = rowOf(building->getBuildingType());
    if (!row) {
        QUV_ASSERT(!"Unknown building type!");
        return false;
    }
    row->push(L, building);
    return true;
}

}  // namespace lua_support
