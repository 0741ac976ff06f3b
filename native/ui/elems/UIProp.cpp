#include "UIProp.h"

#include <cmath>
#include <cstring>

#include "Sprite.h"
#include "luaQuv.h"

void UIProp::setupSprite(Sprite* sprite) const {
    if (!sprite || !mOwner) return;
    if (mOwner->isColorAdjusted())
        ui::adjustSpriteColor(sprite, mOwner->getHue(), mOwner->getSaturation(), mOwner->getBrightness());
    ui::placeSprite(sprite, mOwner->getGlobalPositionLT());
    sprite->setAlpha(mOwner->getAlpha());
    if (mOwner->isVisible()) sprite->removeFlags(SPRITE_FLAG_HIDDEN);
    else sprite->addFlags(SPRITE_FLAG_HIDDEN);
    if (mOwner->inScreenSpace()) sprite->addFlags(SPRITE_FLAG_SCREEN_FIXED);
}

bool UIProp::raise(int eventId, int param) {
    if (!mOwner) return false;
    return mOwner->sendEvent(mOwner, getType(), eventId, param);
}

namespace ui {

void placeSprite(Sprite* sprite, const glm::vec2& pos) {
    if (!sprite) return;
    // Static batches are not built yet, so there is no batch to mark when it moves.
    sprite->setPosition(pos.x, pos.y);
}

void setSpriteColor(Sprite* sprite, uint32_t argb, float alpha) {
    if (!sprite) return;
    sprite->setColor(((argb >> 16) & 0xFF) / 255.f, ((argb >> 8) & 0xFF) / 255.f, (argb & 0xFF) / 255.f, alpha);
}

void setSpritePosFromCenter(Sprite* sprite, const glm::vec2& centre) {
    if (!sprite) return;
    const float* s = sprite->getSize();
    placeSprite(sprite, {centre.x - s[0] * 0.5f, centre.y - s[1] * 0.5f});
}

bool adjustSpriteColor(Sprite* sprite, float, float, float) {
    // The colour-matrix shader state is not part of the renderer yet: nothing to set.
    return sprite && sprite->getType() != Sprite::stMeshSprite;
}

void destroySprite(Sprite*& sprite) {
    Sprite::destroy(sprite);
    sprite = nullptr;
}

void setSpriteVisible(Sprite* sprite, bool visible) {
    if (!sprite) return;
    if (visible) sprite->removeFlags(SPRITE_FLAG_HIDDEN);
    else sprite->addFlags(SPRITE_FLAG_HIDDEN);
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
