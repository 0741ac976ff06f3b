#include "ui/elems/UIProp.h"

#include <cmath>
#include <cstring>

#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "lua/luaQuv.h"

void UIProp::setupSprite(Sprite* sprite) const {
    if (!sprite || !mOwner) return;
    if (mOwner->isColorAdjusted())
        ui::adjustSpriteColor(sprite, mOwner->getHue(), mOwner->getSaturation(), mOwner->getBrightness());
    ui::placeSprite(sprite, mOwner->getGlobalPositionLT());
    sprite->setAlpha(mOwner->getAlpha());
    sprite->setVisible(mOwner->isVisible());
    if (mOwner->inScreenSpace()) sprite->addFlags(SPRITE_FLAG_SCREEN_FIXED);
}

bool UIProp::raise(int eventId, int param) {
    if (!mOwner) return false;
    return mOwner->sendEvent(mOwner, getType(), eventId, param);
}

UISpriteProp::~UISpriteProp() { ui::destroySprite(mSprite); }
void UISpriteProp::release() { ui::destroySprite(mSprite); }
void UISpriteProp::onVisibilityChanged(bool visible) { ui::setSpriteVisible(mSprite, visible); }
void UISpriteProp::onLayerChanged(int layer) {
    if (mSprite) mSprite->setLayer(layer);
}
void UISpriteProp::onAlphaChanged(float alpha) {
    if (mSprite) mSprite->setAlpha(alpha);
}
void UISpriteProp::onAdjustColor(float hue, float saturation, float brightness) {
    ui::adjustSpriteColor(mSprite, hue, saturation, brightness);
}
void UISpriteProp::setMask(Sprite* mask) {
    if (mSprite) mSprite->setMask(mask);
}

namespace ui {

void placeSprite(Sprite* sprite, const glm::vec2& pos) {
    // The sprite marks its batch itself when it moves by 0.001 or more.
    if (sprite) sprite->setPosition(pos.x, pos.y);
}

void setSpriteColor(Sprite* sprite, uint32_t argb, float alpha) {
    if (!sprite) return;
    sprite->setColor(((argb >> 16) & 0xFF) / 255.f, ((argb >> 8) & 0xFF) / 255.f, (argb & 0xFF) / 255.f, alpha);
}

void setSpritePosFromCenter(Sprite* sprite, const glm::vec2& centre) {
    if (sprite) sprite->setPosFromCenter(centre);
}

bool adjustSpriteColor(Sprite* sprite, float hue, float saturation, float brightness) {
    if (!sprite || sprite->getType() == Sprite::stMeshSprite) return false;
    if (SSISpriteColorMatrix* m = SSISpriteColorMatrix::obtain(sprite)) m->setHueSaturationBrightness(hue, saturation, brightness);
    return true;
}

void destroySprite(Sprite*& sprite) {
    Sprite::destroy(sprite);
    sprite = nullptr;
}

void setSpriteVisible(Sprite* sprite, bool visible) {
    if (sprite) sprite->setVisible(visible);
}

void scriptStack(simple_string<2048>& out) {
    out.clear();
    lua_State* L = gLuaState;
    lua_Debug ar;
    if (!L || !lua_getstack(L, 0, &ar)) return;
    luaQuv::traceback(L, L);
    const char* text = lua_tostring(L, -1);
    if (text) {
        size_t n = strlen(text);
        if (n > out.capacity - 1) n = out.capacity - 1;  // a deep stack is cut, not reported
        out.append(text, static_cast<unsigned>(n));
    }
    lua_pop(L, 1);
}

}  // namespace ui
