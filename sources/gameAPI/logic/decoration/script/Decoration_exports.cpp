// Binding file of Decoration: a base's ornaments by checked handle, and each type's price and limit.

#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeDecoration(LuaMethodTable& t) {
    using D = gameAPI::Decoration;
    t.add("getUID", lua::method<D, &D::getUID>);
    t.add("getDecorationType", lua::method<D, &D::getDecorationType>);
    t.add("getPosition", lua::method<D, &D::getPosition>);
    t.add("setPosition", lua::method<D, &D::setPosition>);
    t.add("canSell", lua::method<D, &D::canSell>);
    t.add("sell", lua::method<D, &D::sell>);
    t.add("tutor_sell", lua::method<D, &D::tutor_sell>);
    t.add("asDecoration", lua::selfAs<D>);
    t.add("dev_setPosition", lua::method<D, &D::dev_setPosition>);
    t.add("getTypeByName", lua::method<D, &D::getTypeByName>);
    t.add("getTypeName", lua::method<D, &D::getTypeNameChecked>);
    t.add("getInfo_maxCount", lua::method<D, &D::getInfo_maxCount>);
    t.add("getInfo_costCrystalsCount", lua::method<D, &D::getInfo_costCrystalsCount>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Decoration, "Decoration", void, describeDecoration)
