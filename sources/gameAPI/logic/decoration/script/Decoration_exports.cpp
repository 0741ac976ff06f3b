// Binding file of Decoration: a base's ornaments by checked handle, and each type's price and limit.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::Decoration;

bool canSell() { return true; }

const char* getTypeName(int32_t type) {
    if (type < 0 || type >= Decoration::numDecorationTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "type < numDecorationTypes");
        return "";
    }
    return Decoration::getTypeName(type);
}

void describeDecoration(LuaMethodTable& t) {
    using D = Decoration;
    t.add("getUID", lua::method<D, &D::getUID>);
    t.add("getDecorationType", lua::method<D, &D::getDecorationType>);
    t.add("getPosition", lua::method<D, &D::getPosition>);
    t.add("setPosition", lua::method<D, &D::setPosition>);
    t.add("canSell", lua::method<D, &canSell>);
    t.add("sell", lua::method<D, &D::sell>);
    t.add("tutor_sell", lua::method<D, &D::tutor_sell>);
    t.add("asDecoration", lua::selfAs<D>);
    t.add("dev_setPosition", lua::method<D, &D::dev_setPosition>);
    t.add("getTypeByName", lua::method<D, &D::getTypeByName>);
    t.add("getTypeName", lua::method<D, &getTypeName>);
    t.add("getInfo_maxCount", lua::method<D, &D::getInfo_maxCount>);
    t.add("getInfo_costCrystalsCount", lua::method<D, &D::getInfo_costCrystalsCount>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Decoration, "Decoration", void, describeDecoration)
