#pragma once
// A scroll view: a container child moved by drags, the wheel and inertia inside the
// element, clipped to it by a renderer clip rectangle. UIPClipRect is the bare clip.

#include "ui/elems/UIProp.h"

class UIPScroller : public UIProp {
public:
    static constexpr int kType = tScroller;
    enum ScrollType { stHorz = 0, stVert = 1, stBoth = 2, numScrollTypes = 3 };
    enum Event { evDragBegan = 1, evDragEnded = 2, evScrolled = 3, evOverscroll = 4 };

    explicit UIPScroller(UIElement* owner) : UIProp(owner, true) {}
    ~UIPScroller() override;

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2&) override { updateClipRect(); }
    void onSizeChanged(const glm::vec2&) override { updateClipRect(); }
    void onScale(const glm::vec2&) override { updateClipRect(); }
    void onLayerChanged(int) override { updateClipRect(); }
    void onVisibilityChanged(bool visible) override;
    void onDisabledChanged(bool disabled) override;
    void onAdjustColor(float hue, float saturation, float brightness) override;
    bool handleInput(const InputEvent& event) override;
    void update(float dt) override;
    void release() override;

    void setup(int scrollType, int clipLayers);
    void add(UIElement* e);
    void remove(UIElement* e);
    void removeAll(bool destroy);
    void flush();
    void flushAndArrange(const glm::vec2& spacing, bool reverse);
    void setScrollPosition(const glm::vec2& p);
    const glm::vec2& getScrollPosition() const { return mScrollPos; }
    void setScrollPercent(int percent);
    int getScrollPercent() const;
    void forceStop() { mVelocity = glm::vec2(0.f); }
    int getScrollType() const { return mScrollType; }
    UIElement* getFirstChild() const { return mContainer ? mContainer->getFirstChild() : nullptr; }
    UIElement* getContainer() const { return mContainer; }
    void setTouched(bool touched) { mTouched = touched; }
    bool isTouched() const { return mTouched; }
    void setNeedClipRect(bool need);
    void setAdditionalSpace(const glm::vec2& space) { mAdditionalSpace = space; }
    int getClipLayers() const { return mClipLayers; }
    int getClipRectKey() const { return mClipRectKey; }
    const glm::vec2& getVelocity() const { return mVelocity; }

private:
    void updateClipRect();
    void removeClipRect();
    void releaseAll();

    int mScrollType = stHorz;
    UIElement* mContainer = nullptr;
    int mClipLayers = 0;
    int mClipRectKey = -1;
    glm::vec2 mScrollPos{0.f, 0.f};
    bool mTouched = false;
    glm::vec2 mLastTouch{0.f, 0.f};
    glm::vec2 mVelocity{0.f, 0.f};
    bool mNeedClipRect = true;
    glm::vec2 mAdditionalSpace{0.f, 0.f};
};

class UIPClipRect : public UIProp {
public:
    static constexpr int kType = tClipRect;
    explicit UIPClipRect(UIElement* owner) : UIProp(owner, false) {}
    ~UIPClipRect() override;

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2&) override { updateClipRect(); }
    void onSizeChanged(const glm::vec2&) override { updateClipRect(); }
    void onScale(const glm::vec2&) override { updateClipRect(); }
    void onLayerChanged(int) override { updateClipRect(); }
    void release() override;

    void setup(int clipLayers);
    int getClipRectKey() const { return mClipRectKey; }

private:
    void updateClipRect();

    int mClipLayers = 0;
    int mClipRectKey = -1;
};

namespace ui {
// Replaces the clip rectangle under `key` by one over `owner` for its global layer up to
// `clipLayers` above (key -1 when `add` is false or no renderer runs).
void renewClipRect(int& key, const UIElement* owner, int clipLayers, bool add);
// Cuts a hit rectangle to the scroll view that shows the element, when it lies in one.
glm::vec4 clipToScrollView(const UIElement* owner, const glm::vec4& rect);
}  // namespace ui
