// Binding file of BuildingUpdateLogic, HeropadUpdateLogic, TimedEventsUpdater and
// BasicUpdateLogic. A tower handed out by its asBuildingUpdateLogic is a BuildingUpdateLogic
// here, and every virtual answers with the tower's own.

#include "sources/gameplay/script/class_exports.h"

#include "graphics/2d/Sprite.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/script/logic_exports.h"
#include "sources/gameplay/view/sprite_view.h"

QUV_LUA_DECLARE_CLASS(Sprite);

// No operation hands one out: scripts see its class table alone.
class BasicUpdateLogic final : public UpdateLogic {
public:
    bool update(float) override { return true; }
};

namespace {
// The artifact type as the enumeration converter reads it: any number, truncated.
enum ArtifactType : int32_t {};
}  // namespace

QUV_LUA_ENUM(ArtifactType);

namespace {

void setBuildingUID(BuildingUpdateLogic& b, unsigned uid) {
    b.setBuildingUID(gameAPI::gStarBase, static_cast<int32_t>(uid));
}
void heal(BuildingUpdateLogic& b, double amount) { b.heal(amount); }
bool receiveDamage(BuildingUpdateLogic& b, double damage, LuaObjectRef attacker) {
    return b.receiveDamage(damage, static_cast<int32_t>(attacker));
}
bool isUsingArtifact(BuildingUpdateLogic& b, ArtifactType type) { return b.isUsingArtifact(type); }
// A hero pad reads the flag and keeps nothing: none of its answers depends on it.
void ignoreEnabledArtifacts(HeropadUpdateLogic&, bool) {}

void addSpriteToUpdateList(BuildingUpdateLogic& b, Sprite* sprite, glm::vec2 offset, short depthOffset,
                           bool keepDepth, bool animate) {
    if (sprite) b.addSpriteToUpdateList(battle::toViewSprite(sprite), offset, depthOffset, keepDepth, animate);
}
void removeSpriteFromUpdateList(BuildingUpdateLogic& b, Sprite* sprite) {
    if (sprite) b.removeSpriteFromUpdateList(battle::toViewSprite(sprite));
}

void describeBuilding(LuaMethodTable& t) {
    using B = BuildingUpdateLogic;
    t.add("isStateDestroyed", lua::method<B, &B::isStateDestroyed>);
    t.add("isEmpBlocking", lua::method<B, &B::isEmpBlocking>);
    t.add("isHacking", lua::method<B, &B::isHacking>);
    t.add("setBuildingUID", lua::method<B, &setBuildingUID>);
    t.add("canSpacePlatformMove", lua::method<B, &B::canSpacePlatformMove>);
    t.add("setNeedExternalUpdate", lua::method<B, &B::setNeedExternalUpdate>);
    t.add("heal", lua::method<B, &heal>);
    t.add("receiveDamage", lua::method<B, &receiveDamage>);
    t.add("canUseDurabilityArtifact", lua::method<B, &B::canUseDurabilityArtifact>);
    t.add("makeDamage", lua::method<B, &B::makeDamage>);
    t.add("isUsingArtifact", lua::method<B, &isUsingArtifact>);
    t.add("setEnabledArtifacts", lua::method<B, &B::setEnabledArtifacts>);
    t.add("getDurabilityDuration", lua::method<B, &B::getDurabilityDuration>);
    t.add("canDeactivateUnitShield", lua::method<B, &B::canDeactivateUnitShield>);
    t.add("IsAttackUnitShieldDeactivated", lua::method<B, &B::IsAttackUnitShieldDeactivated>);
    t.add("hasAppeared", lua::method<B, &B::hasAppeared>);
    t.add("addSpriteToUpdateList", lua::method<B, &addSpriteToUpdateList>);
    t.add("removeAllSpritesFromUpdateList", lua::method<B, &B::removeAllSpritesFromUpdateList>);
    t.add("removeSpriteFromUpdateList", lua::method<B, &removeSpriteFromUpdateList>);
}

void describeHeropad(LuaMethodTable& t) {
    using H = HeropadUpdateLogic;
    t.add("isStateDestroyed", lua::method<H, &H::isStateDestroyed>);
    t.add("isEmpBlocking", lua::method<H, &H::isEmpBlocking>);
    t.add("isHacking", lua::method<H, &H::isHacking>);
    t.add("canUseDurabilityArtifact", lua::method<H, &H::canUseDurabilityArtifact>);
    t.add("isUsingArtifact", lua::method<H, &isUsingArtifact>);
    t.add("makeDamage", lua::method<H, &H::makeDamage>);
    t.add("setEnabledArtifacts", lua::method<H, &ignoreEnabledArtifacts>);
    t.add("getDurabilityDuration", lua::method<H, &H::getDurabilityDuration>);
    t.add("setBuildingUID", lua::method<H, &setBuildingUID>);
    t.add("setNeedExternalUpdate", lua::method<H, &H::setNeedExternalUpdate>);
    t.add("receiveDamage", lua::method<H, &receiveDamage>);
}

}  // namespace

QUV_LUA_CLASS(BuildingUpdateLogic, "BuildingUpdateLogic", void, describeBuilding)
QUV_LUA_CLASS(HeropadUpdateLogic, "HeropadUpdateLogic", void, describeHeropad)
QUV_LUA_CLASS(TimedEventsUpdater, "TimedEventsUpdater", void, nullptr)
QUV_LUA_CLASS(BasicUpdateLogic, "BasicUpdateLogic", void, nullptr)

void registerBuildingExports() { lua::addClass<BasicUpdateLogic>(); }
