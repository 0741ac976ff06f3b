// Binding file of Authorization: the star base's sign-in record and its one-time offer.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/authorization/Authorization.h"
#include "sources/gameAPI/script/authorization_bindings.h"

namespace {

void describeAuthorization(LuaMethodTable& t) {
    using A = gameAPI::Authorization;
    t.add("isValid", lua::method<A, &A::isValid>);
    t.add("getType", lua::method<A, &A::getType>);
    t.add("login", lua::method<A, &A::login>);
    t.add("logout", lua::method<A, &A::logout>);
    t.add("isLoggedIn", lua::method<A, &A::isLoggedIn>);
    t.add("applyOffer", lua::method<A, &A::applyOffer>);
    t.add("isOfferAvaliable", lua::method<A, &A::isOfferAvailable>);
    t.add("isOfferExpired", lua::method<A, &A::isOfferExpired>);
    t.add("isOfferUsed", lua::method<A, &A::isOfferUsed>);
    t.add("getOfferRemainTime", lua::method<A, &A::getOfferRemainTime>);
    t.add("seeOffer", lua::method<A, &A::seeOffer>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Authorization, "Authorization", void, describeAuthorization)
