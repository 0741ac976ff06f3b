// Binding file of the six tower kinds and of the tower shield debug switches. Each kind's
// table is flat: the thirty methods every tower shares, then the kind's own.

#include "sources/gameplay/script/class_exports.h"

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/quv_log.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/script/logic_exports.h"
#include "sources/gameplay/view/tower_sprites.h"

QUV_LUA_DECLARE_CLASS(AnimSprite);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {
// Script numbers read by the enumeration converter: any value, truncated.
enum TowerTargetKind : int32_t {};
enum DebugShieldAttackType : int32_t {};
enum DebugBuildingType : int32_t {};
}  // namespace

QUV_LUA_ENUM(TowerTargetKind);
QUV_LUA_ENUM(DebugShieldAttackType);
QUV_LUA_ENUM(DebugBuildingType);

namespace {

using namespace towers_logic;

// ---- the methods every tower shares ----

// Name formats are kept to 63 characters, as the scripts have always had them.
using NameFormat = simple_string<64>;

bool heal(TowerLogicBase& t, int amount) { return t.heal(static_cast<double>(amount)); }

// These read their arguments from the last to the first, so that the warnings of wrong
// ones come in the order the scripts have always had them.
template <class C>
int configureAnimation(lua_State* L) {
    C* t = lua::checkSelf<C>(L);
    if (!t) return lua::detail::noSelf(L, lua::classInfo<C>());
    const float shadowAlpha = lua::opt<float>(L, 7);
    const int lastFrame = lua::opt<int>(L, 6);
    const float frameRate = lua::opt<float>(L, 5);
    const glm::vec2 offset = lua::opt<glm::vec2>(L, 4);
    const NameFormat shadowFormat(lua::opt<const char*>(L, 3));
    const NameFormat bodyFormat(lua::opt<const char*>(L, 2));
    t->configureAnimation(bodyFormat.c_str(), shadowFormat.c_str(), offset, frameRate, lastFrame, shadowAlpha);
    return 0;
}

template <class C>
int setSpriteNames(lua_State* L) {
    C* t = lua::checkSelf<C>(L);
    if (!t) return lua::detail::noSelf(L, lua::classInfo<C>());
    const NameFormat shadowFormat(lua::opt<const char*>(L, 3));
    const NameFormat bodyFormat(lua::opt<const char*>(L, 2));
    t->setSpriteNames(bodyFormat.c_str(), shadowFormat.c_str());
    return 0;
}

int setLightningsDelays(lua_State* L) {
    auto* t = lua::checkSelf<TeslaUpdateLogic>(L);
    if (!t) return lua::detail::noSelf(L, lua::classInfo<TeslaUpdateLogic>());
    const float chain = lua::opt<float>(L, 3);
    const float first = lua::opt<float>(L, 2);
    t->setLightningsDelays(first, chain);
    return 0;
}

// The kind is taken as it comes (0 ground, 1 air, 2 all): no range test.
void setTargetType(TowerLogicBase& t, TowerTargetKind kind) { t.setTargetType(kind); }
void setBaseObjectUniqueID(TowerLogicBase& t, unsigned uid) {
    t.setGameAPIBaseObjectUniqueID(gameAPI::gStarBase, static_cast<int32_t>(uid));
}

template <class C>
void describeTower(LuaMethodTable& t) {
    using T = TowerLogicBase;
    t.add("pause", lua::method<C, &T::pause>);
    t.add("isActive", lua::method<C, &T::isActive>);
    t.add("setDestroyed", lua::method<C, &T::setDestroyed>);
    t.add("setAttackRange", lua::method<C, &T::setAttackRange>);
    t.add("setDeadZone", lua::method<C, &T::setDeadZone>);
    t.add("setDPS", lua::method<C, &T::setDPS>);
    t.add("setAttackUnitShieldDeactivated", lua::method<C, &T::setAttackUnitShieldDeactivated>);
    t.add("canDeactivateUnitShield", lua::method<C, &T::canDeactivateUnitShield>);
    t.add("getDPS", lua::method<C, &T::getDPS>);
    t.add("heal", lua::method<C, &heal>);
    t.add("configureAttackSound", lua::method<C, &T::configureAttackSound>);
    t.add("configureAnimation", &configureAnimation<C>);
    t.add("setSpriteNames", &setSpriteNames<C>);
    t.add("createSprites", lua::method<C, lua::overload<C&>(&tower_sprites::create)>);
    t.add("destroySprites", lua::method<C, &T::destroySprites>);
    t.add("getSprite", lua::method<C, &tower_sprites::body>);
    t.add("getShadowSprite", lua::method<C, &tower_sprites::shadow>);
    t.add("setCanRotate", lua::method<C, &T::setCanRotate>);
    t.add("setAttackCycleTime", lua::method<C, &T::setAttackCycleTime>);
    t.add("setTargetType", lua::method<C, &setTargetType>);
    t.add("getRotation", lua::method<C, &T::getRotation>);
    t.add("IsAttackUnitShieldDeactivated", lua::method<C, &T::IsAttackUnitShieldDeactivated>);
    t.add("setVisible", lua::method<C, &T::setVisible>);
    t.add("setGameAPIBaseObjectUniqueID", lua::method<C, &setBaseObjectUniqueID>);
    t.add("updateSpritePosition", lua::method<C, &T::updateSpritePosition>);
    t.add("getDirection", lua::method<C, &T::getDirection>);
    t.add("asBuildingUpdateLogic", lua::selfAs<C, BuildingUpdateLogic>);
    t.add("setNeedExternalUpdate", lua::method<C, &T::setNeedExternalUpdate>);
    t.add("getTargetsAvg", lua::method<C, &T::getTargetsAvg>);
    t.add("clearTarget", lua::method<C, &T::clearTarget>);
}

void describeGatling(LuaMethodTable& t) { describeTower<GatlingUpdateLogic>(t); }

void describePlasma(LuaMethodTable& t) {
    using P = PlasmaUpdateLogic;
    describeTower<P>(t);
    t.add("setAppeared", lua::method<P, &P::setAppeared>);
    t.add("hasAppeared", lua::method<P, &P::hasAppeared>);
    t.add("setAppearDelay", lua::method<P, &P::setAppearDelay>);
    t.add("setBulletSpeed", lua::method<P, &P::setBulletSpeed>);
    t.add("startAppearTowerSprite", lua::method<P, &P::startAppearTowerSprite>);
}

void describeTesla(LuaMethodTable& t) {
    using T = TeslaUpdateLogic;
    describeTower<T>(t);
    t.add("setLightningsDelays", &setLightningsDelays);
    t.add("setAdditionalAttackRange", lua::method<T, &T::setAdditionalAttackRange>);
}

void describeRocketLauncher(LuaMethodTable& t) {
    using R = RocketLauncherUpdateLogic;
    describeTower<R>(t);
    t.add("setBulletSpeed", lua::method<R, &R::setBulletSpeed>);
    t.add("setShootingAnimationTotalTime", lua::method<R, &R::setShootingAnimationTotalTime>);
}

void describeMultiRocket(LuaMethodTable& t) {
    using M = MultiRocketUpdateLogic;
    describeTower<M>(t);
    t.add("setTimeToTarget", lua::method<M, &M::setTimeToTarget>);
    t.add("setShootingAnimationTotalTime", lua::method<M, &M::setShootingAnimationTotalTime>);
    t.add("setSplashRange", lua::method<M, &M::setSplashRange>);
    t.add("setPrepareForAttackState", lua::method<M, &M::setPrepareForAttackState>);
}

void describeAntiAir(LuaMethodTable& t) {
    using A = AntiAirUpdateLogic;
    describeTower<A>(t);
    t.add("setBulletSpeed", lua::method<A, &A::setBulletSpeed>);
    t.add("setShootingAnimationTotalTime", lua::method<A, &A::setShootingAnimationTotalTime>);
    t.add("setSplashRange", lua::method<A, &A::setSplashRange>);
}

// ---- tower shield debug switches ----

bool gDisableShieldByAmplifying = false;

// The switches change a battle's outcome: only developer builds let scripts set them.
bool switchesAvailable(const char* function) {
#ifdef KORVESSA_DEVELOPER_TOOLS
    (void)function;
    return true;
#else
    QUV_LOG_ERROR("%s: the tower shield debug switches exist in developer builds only\n", function);
    return false;
#endif
}

void setTowerShieldAttackType(DebugShieldAttackType type) {
    if (switchesAvailable("debug_logic_setTowerShieldAttackType")) debug_logic::setTowerShieldAttackType(type);
}
void setTowerShieldAttackFor(DebugBuildingType buildingType, bool allowed) {
    if (switchesAvailable("debug_logic_setTowerShieldAttackFor"))
        debug_logic::setTowerShieldAttackFor(buildingType, allowed);
}
int32_t getTowerShieldAttackType() { return debug_logic::getTowerShieldAttackType(); }
bool canUseTowerShieldAttackFor(DebugBuildingType buildingType) {
    return debug_logic::canUseTowerShieldAttackFor(buildingType);
}
void setTowerDisableShieldByAmplifying(bool flag) {
    if (switchesAvailable("debug_logic_setTowerDisableShieldByAmplifying")) gDisableShieldByAmplifying = flag;
}
bool isTowerDisableShieldByAmplifying() { return gDisableShieldByAmplifying; }

}  // namespace

QUV_LUA_CLASS(towers_logic::GatlingUpdateLogic, "GatlingUpdateLogic", void, describeGatling)
QUV_LUA_CLASS(towers_logic::PlasmaUpdateLogic, "PlasmaUpdateLogic", void, describePlasma)
QUV_LUA_CLASS(towers_logic::TeslaUpdateLogic, "TeslaUpdateLogic", void, describeTesla)
QUV_LUA_CLASS(towers_logic::RocketLauncherUpdateLogic, "RocketLauncherUpdateLogic", void, describeRocketLauncher)
QUV_LUA_CLASS(towers_logic::MultiRocketUpdateLogic, "MultiRocketUpdateLogic", void, describeMultiRocket)
QUV_LUA_CLASS(towers_logic::AntiAirUpdateLogic, "AntiAirUpdateLogic", void, describeAntiAir)

void registerTowerExports() {
    lua::addFunction<"debug_logic_setTowerShieldAttackType", &setTowerShieldAttackType>();
    lua::addFunction<"debug_logic_setTowerShieldAttackFor", &setTowerShieldAttackFor>();
    lua::addFunction<"debug_logic_getTowerShieldAttackType", &getTowerShieldAttackType>();
    lua::addFunction<"debug_logic_canUseTowerShieldAttackFor", &canUseTowerShieldAttackFor>();
    lua::addFunction<"debug_logic_setTowerDisableShieldByAmplifying", &setTowerDisableShieldByAmplifying>();
    lua::addFunction<"debug_logic_isTowerDisableShieldByAmplifying", &isTowerDisableShieldByAmplifying>();
}
