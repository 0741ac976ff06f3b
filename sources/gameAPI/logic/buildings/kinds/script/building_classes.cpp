#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"

namespace lua_support {

using gameAPI::Building;

const lua::ClassInfo* buildingClassOf(int32_t buildingType) {
    const lua::ClassInfo* info = nullptr;
    gameAPI::onBuildingKind(
        buildingType, [&]<class, class Script, auto>() { info = &lua::classInfo<Script>(); });
    return info;
}

bool pushBuildingAsItsClass(lua_State* L, Building* building) {
    if (!building) {
        QUV_LOG_ERROR("no building to hand to a script\n");
        return false;
    }
    // The building as a handle of its type's class when it is one; nil otherwise.
    auto pushAs = [&]<class, class Script, auto>() {
        Script* object = dynamic_cast<Script*>(building);
        if (!object)
            QUV_LOG_ERROR("building %d of type %d is no %s object\n", building->getUID(), building->getBuildingType(),
                          lua::classInfo<Script>().name);
        lua::push(L, object);
    };
    if (gameAPI::onBuildingKind(building->getBuildingType(), pushAs)) return true;
    QUV_ASSERT(!"Unknown building type!");
    return false;
}

}  // namespace lua_support
