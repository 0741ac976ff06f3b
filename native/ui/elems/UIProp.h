#pragma once
// Base of the behaviour objects attached to a UIElement: at most one of each kind per
// element; they own the sprites, follow the element and react to input.

#include <glm/vec2.hpp>

#include "ui/UIElement.h"

class Sprite;

class UIProp : public LiveObject {
public:
    // Type ids (index into the element's property slots).
    enum Type {
        tImage = 0,
        tText = 1,
        tButton = 2,
        tBar = 3,
        tScaledBg = 4,
        tScroller = 5,
        tSlider = 6,
        tTextEdit = 7,
        tTouchWall = 9,
        tClipRect = 10,
        tScreenResizable = 12,
    };

    UIProp(UIElement* owner, bool canHandleInput) : mOwner(owner), mCanHandleInput(canHandleInput) {}
    virtual ~UIProp() = default;
    UIProp(const UIProp&) = delete;
    UIProp& operator=(const UIProp&) = delete;

    virtual int getType() const = 0;
    virtual void onPositionChanged(const glm::vec2&) {}
    virtual void onSizeChanged(const glm::vec2&) {}
    virtual void onScale(const glm::vec2&) {}
    virtual void onVisibilityChanged(bool) {}
    virtual void onLayerChanged(int) {}
    virtual void onAlphaChanged(float) {}
    virtual void onDisabledChanged(bool) {}
    virtual void onAdjustColor(float, float, float) {}
    virtual void setMask(Sprite*) {}
    virtual bool handleInput(const InputEvent&) { return false; }
    virtual void update(float) {}
    // Frees the sprites and other resources before the element drops the property.
    virtual void release() = 0;

    UIElement* getOwner() const { return mOwner; }
    UIProp* getNextProp() const { return mNextProp; }
    bool canHandleInput() const { return mCanHandleInput; }

    // Brings a sprite the property owns into line with its element.
    void setupSprite(Sprite* sprite) const;
    // Raises an event on the owner; false also when a handler removed the owner
    // (check `getOwner()` afterwards).
    bool raise(int eventId, int param);

protected:
    friend class UIElement;
    UIElement* mOwner;
    UIProp* mNextProp = nullptr;
    bool mCanHandleInput;
};

// A property that shows one sprite following its element (image, text).
class UISpriteProp : public UIProp {
public:
    using UIProp::UIProp;
    ~UISpriteProp() override;
    void onVisibilityChanged(bool visible) override;
    void onLayerChanged(int layer) override;
    void onAlphaChanged(float alpha) override;
    void onAdjustColor(float hue, float saturation, float brightness) override;
    void setMask(Sprite* mask) override;
    void release() override;

protected:
    Sprite* mSprite = nullptr;
};

namespace ui {
// True when (x, y) lies in the rectangle (left and top edges included).
inline bool inside(const glm::vec4& r, const glm::vec2& p) {
    return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}
// Moves a sprite and marks its batch when it moved by 0.001 or more.
void placeSprite(Sprite* sprite, const glm::vec2& pos);
// Sets the sprite's colour from 0xAARRGGBB, then its alpha.
void setSpriteColor(Sprite* sprite, uint32_t argb, float alpha);
// Places a sprite by its centre.
void setSpritePosFromCenter(Sprite* sprite, const glm::vec2& centre);
// The colour-matrix state of a (non-mesh) sprite with the three values; false for none.
bool adjustSpriteColor(Sprite* sprite, float hue, float saturation, float brightness);
void destroySprite(Sprite*& sprite);
void setSpriteVisible(Sprite* sprite, bool visible);
// The running script's call stack, empty when no script runs.
void scriptStack(simple_string<2048>& out);
}  // namespace ui
