#include "sources/gameplay/view/tower_sprites.h"

#include "core/quv_log.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/view/border_view.h"
#include "sources/gameplay/view/sprite_view.h"

namespace tower_sprites {

namespace {

using namespace towers_logic;

// The towers' sprites are engine sprites only under the engine's view.
Sprite* engineSprite(battle::ViewSprite* s) {
    return s && dynamic_cast<battle::SpriteView*>(&battle::view()) ? reinterpret_cast<Sprite*>(s) : nullptr;
}
AnimSprite* engineAnimSprite(battle::ViewSprite* s) { return dynamic_cast<AnimSprite*>(engineSprite(s)); }

// The body animation goes on from its first frame after its last.
void loopBody(TowerLogicBase& t) {
    AnimSprite* body = engineAnimSprite(t.getSprite());
    if (!t.getSprite() || (body && !body->isValid())) QUV_ASSERT_AT(__FILE__, __LINE__, "mValid");
    if (body) body->addFlags(SPRITE_FLAG_ANIM_LOOP);
}
void rewindBody(TowerLogicBase& t) { battle::view().setFrame(t.getSprite(), 0); }

}  // namespace

void installSpriteView() {
    static battle::SpriteView spriteView;
    battle::setView(&spriteView);
    base_border::setFactory(&battle::createBorderView);
}

AnimSprite* body(TowerLogicBase& tower) { return engineAnimSprite(tower.getSprite()); }
Sprite* shadow(TowerLogicBase& tower) { return engineSprite(tower.getShadowSprite()); }

void create(GatlingUpdateLogic& tower) {
    tower.createSprites();
    loopBody(tower);
}

void create(PlasmaUpdateLogic& tower) {
    tower.createSprites();
    battle::View& v = battle::view();
    v.setAlpha(tower.getSprite(), 0.f);
    v.setAlpha(tower.getShadowSprite(), 0.f);
    if (tower.hasAppeared()) {
        v.setAlpha(tower.getSprite(), 1.f);
        v.setAlpha(tower.getShadowSprite(), tower.getShadowAlpha());
    }
}

void create(TeslaUpdateLogic& tower) { tower.createSprites(); }

void create(RocketLauncherUpdateLogic& tower) {
    tower.createSprites();
    loopBody(tower);
    rewindBody(tower);
}

void create(MultiRocketUpdateLogic& tower) { tower.createSprites(); }

void create(AntiAirUpdateLogic& tower) {
    tower.createSprites();
    rewindBody(tower);
}

}  // namespace tower_sprites
