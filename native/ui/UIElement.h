#pragma once
// The node of the UI tree: a named rectangle with a place in the tree, a layer, a
// position rule, visibility, alpha and colour adjustment. Pictures and behaviour come
// from its properties (UIProp). Removal is deferred: a removed element stays readable
// until the next frame's freeRemoved.

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/input_event.h"
#include "core/live_object.h"

class UIProp;
class UIPImage;
class UIPText;
class UIPButton;
class UIPBar;
class UIPScaledBg;
class UIPScroller;
class UIPSlider;
class UIPTextEdit;
class UIPTouchWall;
class UIPClipRect;
class UIPScreenResizable;

// The input record posted as event 3 by the platform layer.
using InputEvent = app::InputEvent;

class UIElement : public LiveObject {
public:
    static constexpr int kNumPropTypes = 19;
    enum { numAlignesH = 3, numAlignesV = 3, numAnchorsH = 3, numAnchorsV = 3 };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool onButtonClicked(UIElement* source, const char* path) = 0;
        virtual bool onCustomPropEvent(UIElement* source, const char* path, int typeId, int eventId, int param) = 0;
        virtual void onElementRemoved(UIElement* element) = 0;
    };
    using Callback = std::function<bool(int typeId, int eventId, int param)>;
    using Path = simple_string<256>;

    virtual ~UIElement();

    static UIElement* create(const char* name, bool inScreenSpace);

    // Tree.
    const char* getName() const { return mName.c_str(); }
    void addChild(UIElement* child);
    void removeChild(UIElement* child);
    void removeChildren(bool destroy);
    void remove();
    UIElement* getParent() const { return mParent; }
    UIElement* getFirstChild() const { return mFirstChild; }
    UIElement* getLastChild() const { return mLastChild; }
    UIElement* getNext() const { return mNext; }
    UIElement* getPrev() const { return mPrev; }
    UIElement* getChild(const char* name) const;
    UIElement* getChildByPath(const char* path) const;
    static void insertChild(UIElement* parent, UIElement* child);
    static void unlinkChild(UIElement* parent, UIElement* child);
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void setCallback(Callback callback) { mCallback = std::move(callback); }
    // Names from just below `stop` (or from the root) down to `element`, joined by ".".
    static void buildPath(const UIElement* element, const UIElement* stop, Path& out);

    // Position and size.
    void setPosition(const glm::vec2& offset, bool moveChildren);
    void setGlobalPosition(const glm::vec2& point, bool moveChildren);
    const glm::vec2& getPosition() const { return mOffset; }
    const glm::vec2& getGlobalPositionLT() const { return mGlobalPos; }
    glm::vec2 getGlobalPositionCenter() const { return mGlobalPos + mSize * 0.5f; }
    glm::vec2 getPositionLT() const;
    glm::vec2 getPositionCenter() const { return getPositionLT() + mSize * 0.5f; }
    glm::vec2 getPositionByAnchor(int anchorH, int anchorV) const;
    glm::vec2 getGlobalPositionByAnchor(int anchorH, int anchorV) const;
    void setAlign(int alignH, int alignV);
    int getAlignH() const { return mAlignH; }
    int getAlignV() const { return mAlignV; }
    void setAnchor(int anchorH, int anchorV);
    int getAnchorH() const { return mAnchorH; }
    int getAnchorV() const { return mAnchorV; }
    void setSize(const glm::vec2& size);
    void setScaledSize(const glm::vec2& size, bool keepCenter);
    const glm::vec2& getSize() const { return mSize; }
    void adjustSizeToFit() {}
    void updatePosition(bool recursive);
    // Hit rectangle (x, y, w, h) in screen terms, grown by `margin` on each side.
    glm::vec4 getInputRect(const glm::vec2& margin) const;

    // Layers, visibility and appearance.
    void setLayer(int32_t layer);
    int32_t getLayer() const { return mLayer; }
    int32_t getGlobalLayer() const;
    void updateGlobalLayer();
    void setVisible(bool visible);
    // The element's own flag alone decides whether its pictures are drawn.
    bool isVisible() const { return mVisible; }
    // Some element above it is not visible (the text field and the UI dump ask this).
    bool isHidden() const;
    void setAlpha(float alpha, bool recursive);
    float getAlpha() const { return mAlpha; }
    void setAlphaRate(float rate, bool recursive);
    float getAlphaRate() const { return mAlphaRate; }
    void setDisabled(bool disabled, bool recursive);
    bool isDisabled() const { return mDisabled; }
    bool adjustColor(float hue, float saturation, float brightness, bool recursive);
    bool setHue(float hue, bool recursive);
    bool setSaturation(float saturation, bool recursive);
    bool setBrightness(float brightness, bool recursive);
    float getHue() const { return mHue; }
    float getSaturation() const { return mSaturation; }
    float getBrightness() const { return mBrightness; }
    bool isColorAdjusted() const { return mColorAdjusted; }
    void setTag(int32_t tag) { mTag = tag; }
    int32_t getTag() const { return mTag; }
    void setForceHandleInput(bool force) { mForceHandleInput = force; }
    bool getForceHandleInput() const { return mForceHandleInput; }
    void setIgnoreCaptureInputElement(bool ignore) { mIgnoreCaptureInput = ignore; }
    bool inScreenSpace() const { return mInScreenSpace; }
    void setInputScale(const glm::vec2& scale);
    const glm::vec2& getInputScale() const { return mInputScale; }
    bool isRemoved() const { return mAlreadyRemoved; }
    bool hasPropsThatCanHandleInput() const { return mHasPropsThatCanHandleInput; }

    // Properties, created on first use.
    UIProp* getProp(int typeId) const { return typeId >= 0 && typeId < kNumPropTypes ? mPropsByType[typeId] : nullptr; }
    UIProp* getFirstProp() const { return mProps; }
    template <class P>
    P* obtainProp();
    template <class P>
    bool hasProp() const {
        return mPropsByType[P::kType] != nullptr;
    }
    template <class P>
    P* findProp() const {
        return static_cast<P*>(mPropsByType[P::kType]);
    }
    UIPImage* obtainImageProp();
    UIPText* obtainTextProp();
    UIPButton* obtainButtonProp();
    UIPBar* obtainBarProp();
    UIPScaledBg* obtainScaledBgProp();
    UIPScroller* obtainScrollerProp();
    UIPSlider* obtainSliderProp();
    UIPTextEdit* obtainTextEditProp();
    UIPTouchWall* obtainTouchWallProp();
    UIPClipRect* obtainClipRectProp();
    UIPScreenResizable* obtainScreenResizableProp();

    // Events and input.
    bool sendEvent(UIElement* source, int typeId, int eventId, int param);
    static bool dispatchInput(UIElement* root, const InputEvent& event);
    bool handleInput(const InputEvent& event);
    void update(float dt);

    // Module start-up, shutdown and the per-frame destruction of removed elements.
    static void init();
    static void shutdown();
    static void freeRemoved();
    static void freeRemovedHandler(float dt);
    static int getNumRemovedPending();
    // Set by the script bindings while a call they already reported runs.
    static bool sRemovedReported;

protected:
    explicit UIElement(bool inScreenSpace);

private:
    friend class UIProp;
    void linkProp(UIProp* prop);
    bool checkAlive() const;
    // Removes `child` from this element's list and re-places it (removeChild's work).
    void detachChild(UIElement* child);

    UIElement* mParent = nullptr;
    UIElement* mFirstChild = nullptr;
    UIElement* mLastChild = nullptr;
    UIProp* mProps = nullptr;
    UIProp* mPropsByType[kNumPropTypes] = {};
    simple_string<64> mName;
    glm::vec2 mOffset{0.f, 0.f};
    glm::vec2 mSize{0.f, 0.f};
    glm::vec2 mGlobalPos{0.f, 0.f};
    uint8_t mAlignH = 0, mAlignV = 0;
    uint8_t mAnchorH = 0, mAnchorV = 0;
    bool mVisible = true;
    float mAlpha = 1.f;
    float mAlphaRate = 1.f;
    int32_t mLayer = 0;
    bool mDisabled = false;
    bool mInScreenSpace;
    bool mForceHandleInput = false;
    glm::vec2 mInputScale{1.f, 1.f};
    bool mColorAdjusted = false;
    float mHue = 0.f, mSaturation = -1.f, mBrightness = 0.f;
    int32_t mTag = 0;
    bool mHasPropsThatCanHandleInput = false;
    Callback mCallback;
    bool mAlreadyRemoved = false;
    bool mIgnoreCaptureInput = false;
    UIElement* mNext = nullptr;
    UIElement* mPrev = nullptr;
    simple_array<Listener*, 2> mListeners;
};

// The root "screen" element (none before UIElement::init and after shutdown).
extern UIElement* gScreenElement;

void captureInputForElem(UIElement* elem);
UIElement* getCapturedInputElem();
void resetCapturedInputFromElem(UIElement* elem);

namespace ui {
// The screen in UI units: the renderer's size times its UI scale; (0, 0) without renderer.
glm::vec2 getScreenSize();
}  // namespace ui

template <class P>
P* UIElement::obtainProp() {
    checkAlive();
    if (UIProp* p = mPropsByType[P::kType]) return static_cast<P*>(p);
    P* p = new P(this);
    linkProp(p);
    return p;
}
