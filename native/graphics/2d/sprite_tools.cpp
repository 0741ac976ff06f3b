#include "graphics/2d/sprite_tools.h"

#include "core/quv_log.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"

namespace tools {

void placeSprite(Sprite* sprite, const glm::vec2& pos, uint32_t alignFlags) {
    if (!sprite) return;
    glm::vec2 p = pos;
    const float w = sprite->getSize()[0], h = sprite->getSize()[1];
    if (alignFlags & saRight) p.x -= w;
    else if (alignFlags & saCenterX) p.x -= w / 2;
    if (alignFlags & saBottom) p.y -= h;
    else if (alignFlags & saCenterY) p.y -= h / 2;
    sprite->setPosition(p);
}

Sprite* createSprite(const char* materialName, int layer, const glm::vec2& pos, bool ignoreAssert) {
    Material* mat = Material::find(materialName);
    if (!mat) {
        quv_log(elInfo, __FILE__, "tools::createSprite", 40, "could not get material %s from atlas\n",
                materialName ? materialName : "");
        if (!ignoreAssert) QUV_ASSERT_AT(__FILE__, 41, "mat || ignoreAssert");
        return nullptr;
    }
    Sprite* sprite = Sprite::create(mat, layer);
    if (!sprite) {
        if (!ignoreAssert) QUV_ASSERT_AT(__FILE__, 46, "sprite || ignoreAssert");
        return nullptr;
    }
    placeSprite(sprite, pos, 0);
    sprite->assignFlags(0);
    return sprite;
}

AnimSprite* createAnimSprite(int framesIndex, int layer, const glm::vec2& pos) {
    AnimSprite* sprite = AnimSprite::create(framesIndex, layer);
    if (!sprite) {
        QUV_ASSERT_AT(__FILE__, 59, "sprite || ignoreAssert");
        return nullptr;
    }
    placeSprite(sprite, pos, 0);
    sprite->assignFlags(0);
    return sprite;
}

}  // namespace tools
