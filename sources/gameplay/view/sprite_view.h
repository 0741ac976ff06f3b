#pragma once
// The battle's view on the engine's sprites: a battle::ViewSprite is a Sprite.

#include "sources/gameplay/battle/view.h"

class Sprite;

namespace battle {

inline ViewSprite* toViewSprite(Sprite* sprite) { return reinterpret_cast<ViewSprite*>(sprite); }

class SpriteView final : public View {
public:
    bool isVisible(const ViewSprite* s) const override;
    void setVisible(ViewSprite* s, bool visible) override;
    void setPosition(ViewSprite* s, glm::vec2 p) override;
    void setDepth(ViewSprite* s, int32_t depth) override;
    void setRotation(ViewSprite* s, float degrees) override;
    void setAlpha(ViewSprite* s, float alpha) override;
    bool advanceAnimation(ViewSprite* s, float dt) override;
};

}  // namespace battle
