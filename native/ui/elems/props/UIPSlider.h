#pragma once
// A slider: a thumb dragged along the element, a left bar up to the thumb and a right
// bar for the rest, and a value from 0 to 100.

#include "ui/elems/UIProp.h"

class Material;

class UIPSlider : public UIProp {
public:
    static constexpr int kType = tSlider;
    enum SliderType { stHorizontal = 0, stVertical = 1, numSliderTypes = 2 };
    enum Event { evPressed = 1, evReleased = 2, evValueChanged = 3 };

    explicit UIPSlider(UIElement* owner) : UIProp(owner, true) {}
    ~UIPSlider() override;

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2&) override { layout(); }
    void onSizeChanged(const glm::vec2&) override { layout(); }
    void onScale(const glm::vec2& ratio) override;
    void onVisibilityChanged(bool visible) override;
    void onLayerChanged(int layer) override;
    void onAlphaChanged(float alpha) override;
    void onDisabledChanged(bool disabled) override;
    void onAdjustColor(float hue, float saturation, float brightness) override;
    void setMask(Sprite* mask) override;
    bool handleInput(const InputEvent& event) override;
    void release() override;

    void setup(int type, Material* thumb, Material* pressedThumb, Material* left, Material* right, bool nearest);
    void setup(int type, const char* thumb, const char* pressedThumb, const char* left, const char* right,
               bool nearest);
    bool setSliderPosition(int position);
    int getSliderPosition() const;
    void setSliderPercent(int percent);
    int getSliderPercent() const { return mValue; }
    bool isPressed() const { return mPressed; }

private:
    struct Bar {
        Sprite* sprite = nullptr;
        float baseWidth = 0.f;
        float uRange = 0.f;
    };
    void layout();
    void releaseAll();
    float axisLength() const;
    float thumbLength() const;
    // Applies a touch point; false when the owner went away in a handler.
    bool applyPoint(const glm::vec2& p);
    void setThumbMaterial(Material* m);

    int mSliderType = stHorizontal;
    Sprite* mThumb = nullptr;
    Material* mThumbMaterial = nullptr;
    Material* mPressedThumbMaterial = nullptr;
    Bar mLeft;
    Bar mRight;
    int mValue = 0;
    bool mPressed = false;
    glm::vec2 mLastTouch{0.f, 0.f};
};
