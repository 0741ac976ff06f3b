// Binding file of the unit logics: UnitUpdateLogic, DronUpdateLogic and HeroUpdateLogic,
// with the unit states, buff slots and hero abilities as script constants. The logics
// belong to their map objects; scripts hold them by checked handles.

#include <cstdint>

#include <glm/vec2.hpp>

#include "graphics/2d/Sprite.h"
#include "graphics/3d/Entity.h"
#include "lua/luaBind.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/dron_update_logic.h"
#include "sources/gameplay/logic/hero_ability.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_buff.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/script/class_exports.h"
#include "sources/gameplay/view/hero_model.h"
#include "sources/gameplay/script/logic_exports.h"
#include "sources/gameplay/view/sprite_view.h"

QUV_LUA_DECLARE_CLASS(Entity);
QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

// Hero types of the "heroes" table (tank, killer, healer), read like every enumeration.
enum HeroTypeArg : int32_t {};

}  // namespace

QUV_LUA_ENUM(HeroTypeArg);
QUV_LUA_ENUM(HeroAbility::Type);

namespace {

// The script object behind a logic's answer; nil for none.
LuaObjectRef twin(int32_t ref) { return ref >= 0 ? static_cast<LuaObjectRef>(ref) : LuaObjectRef::none; }

// ---- UnitUpdateLogic ----

void setState(UnitUpdateLogic& u, UnitUpdateLogic::State state) { u.setState(state); }
void addSpriteToUpdateList(UnitUpdateLogic& u, Sprite* sprite, glm::vec2 offset, short layerOffset, bool keepLayer,
                           bool animate) {
    u.addSpriteToUpdateList(battle::toViewSprite(sprite), offset, layerOffset, keepLayer, animate);
}
void removeSpriteFromUpdateList(UnitUpdateLogic& u, Sprite* sprite) {
    u.removeSpriteFromUpdateList(battle::toViewSprite(sprite));
}
void setTargetType(UnitUpdateLogic& u, UnitUpdateLogic::TargetType type) { u.setTargetType(type); }
bool canBeAttackedBy(UnitUpdateLogic& u, UnitUpdateLogic::TargetType type) { return u.canBeAttackedBy(type); }
LuaObjectRef findNearestHero(UnitUpdateLogic& u, float range) { return twin(u.findNearestHero(range)); }
LuaObjectRef findClosestTarget(UnitUpdateLogic& u, float range) { return twin(u.findClosestTarget(range)); }
LuaObjectRef findClosestTargetOnAttackLines(UnitUpdateLogic& u, bool decreasingRow, bool increasingRow,
                                            bool decreasingColumn, bool increasingColumn) {
    return twin(u.findClosestTargetOnAttackLines(decreasingRow, increasingRow, decreasingColumn, increasingColumn));
}
// The target is read like every object argument; the test is on the unit's own place.
bool mayBeNeedAnotherPosNearTarget(UnitUpdateLogic& u, BuildingUpdateLogic*) {
    return u.mayBeNeedAnotherPosNearTarget();
}
bool receiveDamage(UnitUpdateLogic& u, float damage, LuaObjectRef attacker) {
    return u.receiveDamage(damage, static_cast<int32_t>(attacker));
}

void describeUnitUpdateLogic(LuaMethodTable& t) {
    using U = UnitUpdateLogic;
    t.add("setState", lua::method<U, &setState>);
    t.add("addSpriteToUpdateList", lua::method<U, &addSpriteToUpdateList>);
    t.add("removeAllSpritesFromUpdateList", lua::method<U, &U::removeAllSpritesFromUpdateList>);
    t.add("removeSpriteFromUpdateList", lua::method<U, &removeSpriteFromUpdateList>);
    t.add("isEnemy", lua::method<U, &U::isEnemy>);
    t.add("setIsEnemy", lua::method<U, &U::setIsEnemy>);
    t.add("setIsFlying", lua::method<U, &U::setIsFlying>);
    t.add("isFlying", lua::method<U, &U::isFlying>);
    t.add("getTargetType", lua::method<U, &U::getTargetType>);
    t.add("setTargetType", lua::method<U, &setTargetType>);
    t.add("getUID", lua::method<U, &U::getUID>);
    t.add("setupShield", lua::method<U, &U::setupShield>);
    t.add("canBeAttackedBy", lua::method<U, &canBeAttackedBy>);
    t.add("findNearestHero", lua::method<U, &findNearestHero>);
    t.add("findClosestTarget", lua::method<U, &findClosestTarget>);
    t.add("findClosestTargetOnAttackLines", lua::method<U, &findClosestTargetOnAttackLines>);
    t.add("mayBeNeedAnotherPosNearTarget", lua::method<U, &mayBeNeedAnotherPosNearTarget>);
    t.add("gotoAnotherPointNearTarget", lua::method<U, &U::gotoAnotherPointNearTarget>);
    t.add("getFreePosNearInRange", lua::method<U, &U::getFreePosNearInRange>);
    t.add("receiveDamage", lua::method<U, &receiveDamage>);
    t.add("receiveDamageForTechs", lua::method<U, &U::receiveDamageForTechs>);
    t.add("setHasQuantumArtifact", lua::method<U, &U::setHasQuantumArtifact>);
    t.add("setHasReflectionArtifact", lua::method<U, &U::setHasReflectionArtifact>);
}

// ---- DronUpdateLogic: the unit's rows of the same names ----

void describeDronUpdateLogic(LuaMethodTable& t) {
    using D = DronUpdateLogic;
    t.add("setState", lua::method<D, &setState>);
    t.add("addSpriteToUpdateList", lua::method<D, &addSpriteToUpdateList>);
    t.add("setIsEnemy", lua::method<D, &UnitUpdateLogic::setIsEnemy>);
    t.add("setTargetType", lua::method<D, &setTargetType>);
}

// ---- HeroUpdateLogic ----

// The same logic under the unit's class; nil on the class table.
int getUnitUpdateLogic(lua_State* L) {
    HeroUpdateLogic* hero = lua::checkSelf<HeroUpdateLogic>(L);
    lua::pushObject<UnitUpdateLogic>(L, hero);
    return 1;
}
void setHeroType(HeroUpdateLogic& h, HeroTypeArg type) { h.setHeroType(type); }
bool addAbility(HeroUpdateLogic& h, HeroAbility::Type type, unsigned level) {
    return h.addAbility(type, static_cast<int32_t>(level));
}

// The hero's 3D model (hero_model.h); without one these do nothing.
Entity* addHeroEntity(HeroUpdateLogic& h, glm::vec2 offset, float scale) {
    return hero_model::HeroModel::attach(h, offset, scale);
}
void setHeroScale(HeroUpdateLogic& h, float scale) {
    if (hero_model::HeroModel* m = hero_model::HeroModel::find(h)) m->setScale(4.f * scale);
}
template <hero_model::Motion motion>
void startMainAnimation(HeroUpdateLogic& h) {
    if (hero_model::HeroModel* m = hero_model::HeroModel::find(h)) m->start(motion);
}
void setMainAnimationsSpeed(HeroUpdateLogic& h, float idle, float walk, float fire) {
    if (hero_model::HeroModel* m = hero_model::HeroModel::find(h)) m->setSpeeds(idle, walk, fire);
}
bool heroReceiveDamage(HeroUpdateLogic& h, float damage, LuaObjectRef attacker) {
    return h.receiveDamage(damage, static_cast<int32_t>(attacker));
}

void describeHeroUpdateLogic(LuaMethodTable& t) {
    using H = HeroUpdateLogic;
    t.add("getUnitUpdateLogic", &getUnitUpdateLogic);
    t.add("setHeroType", lua::method<H, &setHeroType>);
    t.add("addAbility", lua::method<H, &addAbility>);
    t.add("addHeroEntity", lua::method<H, &addHeroEntity>);
    t.add("setHeroScale", lua::method<H, &setHeroScale>);
    t.add("startIdleAnimation", lua::method<H, &startMainAnimation<hero_model::Motion::idle>>);
    t.add("startWalkAnimation", lua::method<H, &startMainAnimation<hero_model::Motion::walk>>);
    t.add("startFireAnimation", lua::method<H, &startMainAnimation<hero_model::Motion::fire>>);
    t.add("setMainAnimationsSpeed", lua::method<H, &setMainAnimationsSpeed>);
    t.add("setMoving", lua::method<H, &H::setMoving>);
    t.add("setMovingZ", lua::method<H, &H::setMovingZ>);
    t.add("getHackingPerformance", lua::method<H, &H::getHackingPerformance>);
    t.add("isHacked", lua::method<H, &H::isHacked>);
    t.add("receiveDamage", lua::method<H, &heroReceiveDamage>);
    t.add("receiveDamageForTechs", lua::method<H, &H::receiveDamageForTechs>);
}

// ---- constants ----

constexpr lua::Constant kUnitStates[] = {
    {"stateAlive", UnitUpdateLogic::stateAlive},         {"stateDead", UnitUpdateLogic::stateDead},
    {"stateRising", UnitUpdateLogic::stateRising},       {"stateDurability", UnitUpdateLogic::stateDurability},
    {"statePaused", UnitUpdateLogic::statePaused},       {"stateNumStates", UnitUpdateLogic::stateNumStates},
};
constexpr lua::Constant kDronStates[] = {
    {"stateAlive", UnitUpdateLogic::stateAlive},
    {"stateDead", UnitUpdateLogic::stateDead},
    {"stateNumStates", UnitUpdateLogic::stateNumStates},
};
constexpr lua::Constant kUnitBuffTypes[] = {
    QUV_LUA_CONSTANT_OF(BuffType, kineticArmor),    QUV_LUA_CONSTANT_OF(BuffType, moveSpeed),
    QUV_LUA_CONSTANT_OF(BuffType, attackDPS),       QUV_LUA_CONSTANT_OF(BuffType, attackRange),
    QUV_LUA_CONSTANT_OF(BuffType, invulnerability), QUV_LUA_CONSTANT_OF(BuffType, healthRecover),
    QUV_LUA_CONSTANT_OF(BuffType, kineticArmorHeroAbility),
};
constexpr lua::Constant kHeroAbilityTypes[] = {
    QUV_LUA_CONSTANT_OF(HeroAbility, fullShield),
    QUV_LUA_CONSTANT_OF(HeroAbility, criticalDamage),
    QUV_LUA_CONSTANT_OF(HeroAbility, healing),
};

}  // namespace

QUV_LUA_CLASS(UnitUpdateLogic, "UnitUpdateLogic", void, describeUnitUpdateLogic)
QUV_LUA_CLASS(DronUpdateLogic, "DronUpdateLogic", void, describeDronUpdateLogic)
QUV_LUA_CLASS(HeroUpdateLogic, "HeroUpdateLogic", void, describeHeroUpdateLogic)

void registerUnitExports() {
    lua::addConstants<"UnitUpdateLogic", kUnitStates>();
    lua::addConstants<"DronUpdateLogic", kDronStates>();
    lua::addConstants<"UnitBuffType", kUnitBuffTypes>();
    lua::addConstants<"HeroAbilityType", kHeroAbilityTypes>();
    // Called by the scripts when an attacker is wounded while a healer has nobody to heal.
    lua::addFunction<"wakeHealers", &UnitUpdateLogic::wakeHealers>();
}
