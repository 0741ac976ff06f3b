#include "sources/gameplay/view/sprite_view.h"

#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"

namespace battle {

namespace {
Sprite* sprite(ViewSprite* s) { return reinterpret_cast<Sprite*>(s); }
const Sprite* sprite(const ViewSprite* s) { return reinterpret_cast<const Sprite*>(s); }
}  // namespace

bool SpriteView::isVisible(const ViewSprite* s) const { return s && sprite(s)->isVisible(); }

void SpriteView::setVisible(ViewSprite* s, bool visible) {
    if (s) sprite(s)->setVisible(visible);
}

void SpriteView::setPosition(ViewSprite* s, glm::vec2 p) {
    if (s) sprite(s)->setPosition(p);
}

void SpriteView::setDepth(ViewSprite* s, int32_t depth) {
    if (s) sprite(s)->setLayer(depth);
}

void SpriteView::setRotation(ViewSprite* s, float degrees) {
    if (s) sprite(s)->setRotation(degrees);
}

void SpriteView::setAlpha(ViewSprite* s, float alpha) {
    if (s) sprite(s)->setAlpha(alpha);
}

bool SpriteView::advanceAnimation(ViewSprite* s, float dt) {
    auto* anim = s ? dynamic_cast<AnimSprite*>(sprite(s)) : nullptr;
    if (!anim) return false;
    anim->update(dt);
    return true;
}

}  // namespace battle
