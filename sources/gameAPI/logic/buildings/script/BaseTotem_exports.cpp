// Binding file of BaseTotem: what a totem type does at a level (the group it acts on,
// the property it raises, its radius and value), read on the class table.

#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeBaseTotem(LuaMethodTable& t) {
    using T = gameAPI::BaseTotem;
    t.add("getInfo_targetType", lua::method<T, &T::getInfo_targetType>);
    t.add("getInfo_targetProperty", lua::method<T, &T::getInfo_targetProperty>);
    t.add("getInfo_actionRadius", lua::method<T, &T::getInfo_actionRadius>);
    t.add("getInfo_actionValue", lua::method<T, &T::getInfo_actionValue>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseTotem, "BaseTotem", void, describeBaseTotem)
