#pragma once
// A button: one picture per state, press/hover/release/drag tracking, check-box mode,
// click sound, blinking highlight and per-state offset, scale and colour.

#include "ui/elems/UIProp.h"

class Material;

class UIPButton : public UIProp {
public:
    static constexpr int kType = tButton;
    enum State { sNormal = 0, sPressed = 1, sDisabled = 2, sChecked = 3, numStates = 4 };
    enum Mode { mPush = 0, mCheckBox = 1, mRadio = 2, mNum = 3 };
    enum Event {
        evClick = 1,
        evHighlightOn = 2,
        evDragStarted = 3,
        evDragStep = 4,
        evDragEnded = 5,
        evHighlightOff = 6,
        evChecked = 7,
        evUnchecked = 8,
    };
    enum Interpolate { LINEAR = 0, PARABOLIC = 1, INV_PARABOLIC = 2, INSTANTLY = 3 };

    struct StateInfo {
        Material* material = nullptr;
        glm::vec2 offset{0.f, 0.f};
        glm::vec2 scale{1.f, 1.f};
        uint32_t color = 0xFFFFFFFF;
    };

    explicit UIPButton(UIElement* owner) : UIProp(owner, true) {}
    ~UIPButton() override;

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2& pos) override;
    void onSizeChanged(const glm::vec2& size) override;
    void onScale(const glm::vec2& ratio) override;
    void onVisibilityChanged(bool visible) override;
    void onLayerChanged(int layer) override;
    void onAlphaChanged(float alpha) override;
    void onDisabledChanged(bool disabled) override;
    void onAdjustColor(float hue, float saturation, float brightness) override;
    void setMask(Sprite* mask) override;
    bool handleInput(const InputEvent& event) override;
    void update(float dt) override;
    void release() override;

    void setStateInfo(int state, Material* material, const glm::vec2& offset, const glm::vec2& scale, uint32_t color);
    // Script form: a material name ("" or none: no material).
    void setStateInfo(int state, const char* materialName, const glm::vec2& offset, const glm::vec2& scale,
                      uint32_t color);
    void setState(int state, bool force);
    int getState() const { return mState; }
    const StateInfo& getStateInfo(int state) const { return mStates[state >= 0 && state < numStates ? state : 0]; }
    void setSizeFromState(int state);
    void setChecked(bool checked);
    bool getChecked() const { return mChecked; }
    void resetInput();

    void setAdditionalSpace(const glm::vec2& space) { mAdditionalSpace = space; }
    void setMode(int mode);
    int getMode() const { return mMode; }
    void setDragEnabled(bool on) { mDragEnabled = on; }
    void setSizeFromNormalState(bool on);
    Sprite* getImageSprite() const { return mSprite; }
    void withAddImage(bool on) { mWithAddImage = on; }
    void startBlink(float fadeIn, float fadeOut, int count);
    void stopBlink();
    void setBlinkInterpolate(int kind);
    void buttonHighlightVisibility(bool show);
    void setFlag(uint32_t flags, bool on);
    void setMouseMoveEventDisabled(bool off) { mMouseMoveEventDisabled = off; }
    bool isPressed() const { return mPressed; }
    bool isHovered() const { return mHovered; }

private:
    Sprite* createStateSprite(Material* material) const;
    glm::vec4 hitRect() const;
    bool movedSincePress() const;
    void releaseAll();

    Sprite* mSprite = nullptr;
    Sprite* mAddSprite = nullptr;
    int32_t mState = sNormal;
    glm::vec2 mAdditionalSpace{0.f, 0.f};
    bool mSizeFromState = false;
    int32_t mMode = mPush;
    bool mChecked = false;
    bool mDragEnabled = false;
    bool mDragStarted = false;
    glm::vec2 mLastDragPoint{0.f, 0.f};
    glm::vec2 mDragAccum{0.f, 0.f};
    float mDragThreshold = 10.f;
    StateInfo mStates[numStates];
    bool mPressed = false;
    bool mHovered = false;
    glm::vec2 mPressPos{0.f, 0.f};
    bool mWithAddImage = false;
    float mAddAlpha = 1.f;
    float mBlinkInPeriod = 0.f;
    float mBlinkOutPeriod = 0.f;
    float mBlinkElapsed = 0.f;
    int32_t mBlinkPhase = 0;
    int32_t mBlinkInterpolate = INSTANTLY;
    bool mMouseMoveEventDisabled = false;
};

// Interpolation of the blink (kinds 0 to 3) at t in 0..1.
float uiBlinkInterpolate(int kind, float t);
