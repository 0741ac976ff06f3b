#include "ui/elems/props/UIPImage.h"

#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"

void UIPImage::onPositionChanged(const glm::vec2& pos) { ui::placeSprite(mSprite, pos); }
void UIPImage::onSizeChanged(const glm::vec2& size) {
    if (mSprite) mSprite->setSize(size.x, size.y);
}
void UIPImage::onScale(const glm::vec2&) {
    if (mSprite && mOwner) mSprite->setSize(mOwner->getSize().x, mOwner->getSize().y);
}
void UIPImage::setSprite(Sprite* sprite) {
    ui::destroySprite(mSprite);
    if (!sprite || !mOwner) return;
    mSprite = sprite;
    if (mAddEffect) sprite->addFlags(SPRITE_FLAG_ADDITIVE);
    if (mNearestFiltering) sprite->addFlags(SPRITE_FLAG_NEAREST);
    if (mOwner->inScreenSpace()) sprite->addFlags(SPRITE_FLAG_SCREEN_FIXED);
    sprite->setSize(mOwner->getSize().x, mOwner->getSize().y);
    ui::placeSprite(sprite, mOwner->getGlobalPositionLT());
    sprite->setLayer(mOwner->getGlobalLayer());
    ui::setSpriteVisible(sprite, mOwner->isVisible());
}

void UIPImage::setMaterial(const char* name, bool useMaterialSize) {
    Material* m = name ? Material::find(name) : nullptr;
    if (!m) {
        UIElement::Path path;
        if (mOwner) UIElement::buildPath(mOwner, nullptr, path);
        simple_string<2048> stack;
        ui::scriptStack(stack);
        quv_log(elError, __FILE__, "UIPImage::setMaterial", __LINE__,
                "Fail to set image of UI element with path '%s', material with name '%s' not found! %s\n",
                path.c_str(), name ? name : "null", stack.c_str());
    }
    setMaterial(m, useMaterialSize);
}

void UIPImage::setMaterial(Material* material, bool useMaterialSize) {
    if (!material || !mOwner) return;
    if (!mSprite) {
        mSprite = Sprite::create(material, mOwner->getGlobalLayer());
        setupSprite(mSprite);
        if (mAddEffect) mSprite->addFlags(SPRITE_FLAG_ADDITIVE);
        if (mNearestFiltering) mSprite->addFlags(SPRITE_FLAG_NEAREST);
        mSprite->setSize(mOwner->getSize().x, mOwner->getSize().y);
    }
    mSprite->setMaterial(material, useMaterialSize);
    ui::placeSprite(mSprite, mOwner->getGlobalPositionLT());
    if (useMaterialSize) mOwner->setSize({mSprite->getSize()[0], mSprite->getSize()[1]});
}

Material* UIPImage::getMaterial() const { return mSprite ? mSprite->getMaterial() : nullptr; }

void UIPImage::setFlag(bool& field, uint32_t bit, bool on) {
    field = on;
    if (!mSprite) return;
    if (on) mSprite->addFlags(bit);
    else mSprite->removeFlags(bit);
}

void UIPImage::setAddEffect(bool on) { setFlag(mAddEffect, SPRITE_FLAG_ADDITIVE, on); }
void UIPImage::setNearestFiltering(bool on) { setFlag(mNearestFiltering, SPRITE_FLAG_NEAREST, on); }
void UIPImage::setFlipX(bool on) { setFlag(mFlipX, SPRITE_FLAG_FLIP_X, on); }
void UIPImage::setFlipY(bool on) { setFlag(mFlipY, SPRITE_FLAG_FLIP_Y, on); }

void UIPImage::setColor(uint32_t argb) {
    if (mSprite && mOwner) ui::setSpriteColor(mSprite, argb, mOwner->getAlpha());
}

void UIPImage::setAngle(float angle) {
    mAngle = angle;
    if (mSprite) mSprite->setRotation(angle);
}

bool UIPImage::adjustColor(float hue, float saturation, float brightness) {
    return ui::adjustSpriteColor(mSprite, hue, saturation, brightness);
}
