#pragma once
// UIPBar: a progress bar of up to three segments (start cap, stretched main, end cap)
// that fills by cropping its textures. UIPScaledBg: a nine-slice background.

#include "ui/elems/UIProp.h"

class Material;

class UIPBar : public UIProp {
public:
    static constexpr int kType = tBar;
    enum Direction { dLeftToRight = 0, dRightToLeft = 1, dBottomToTop = 2, dTopToBottom = 3, numDirections = 4 };

    explicit UIPBar(UIElement* owner) : UIProp(owner, false) {}
    ~UIPBar() override;

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2&) override { layout(); }
    void onSizeChanged(const glm::vec2&) override { layout(); }
    void onScale(const glm::vec2&) override { layout(); }
    void onVisibilityChanged(bool visible) override;
    void onLayerChanged(int layer) override;
    void onAlphaChanged(float alpha) override;
    void onAdjustColor(float hue, float saturation, float brightness) override;
    void setMask(Sprite* mask) override;
    void release() override;

    void setup(const char* main, const char* start, const char* end, int direction, float step);
    void setup(Material* main, Material* start, Material* end, int direction, float step);
    void setProgress(float progress);
    // The script form: clamped, and skipped when within 0.001 of the stored value.
    void setProgressClamped(float progress);
    float getProgress() const { return mProgress; }
    glm::vec2 getRealSize() const;
    void setColor(uint32_t argb);
    void setAddEffect(bool on);
    int getDirection() const { return mDirection; }
    Sprite* getSegmentSprite(int i) const { return mSegments[i].sprite; }

private:
    struct Segment {
        Sprite* sprite = nullptr;
        float share = 0.f;
        float startX = 0.f, startY = 0.f;
        float lengthX = 0.f, lengthY = 0.f;
        float texWidth = 0.f, texHeight = 0.f;
    };
    enum { sStart = 0, sMain = 1, sEnd = 2 };
    void layout();
    void applyProgress(float progress);
    // Shows the fraction f of a segment's length and texture.
    void fill(Segment& s, float f);
    void releaseAll();

    Segment mSegments[3];  // start cap, main, end cap
    float mProgress = 0.f;
    int mDirection = numDirections;
    float mStep = 0.f;
    bool mAddEffect = false;
};

class UIPScaledBg : public UIProp {
public:
    static constexpr int kType = tScaledBg;
    enum Part { lt = 0, ct, rt, lc, c, rc, lb, cb, rb, numParts };

    explicit UIPScaledBg(UIElement* owner) : UIProp(owner, false) {}
    ~UIPScaledBg() override;

    int getType() const override { return kType; }
    void onPositionChanged(const glm::vec2&) override { layout(); }
    void onSizeChanged(const glm::vec2&) override { layout(); }
    void onScale(const glm::vec2& ratio) override;
    void onVisibilityChanged(bool visible) override;
    void onLayerChanged(int layer) override;
    void onAlphaChanged(float alpha) override;
    void onAdjustColor(float hue, float saturation, float brightness) override;
    void setMask(Sprite* mask) override;
    void release() override;

    // `pattern` names the nine materials: its first "%s" becomes the part suffix. Any
    // other '%' is kept as it is.
    void setup(const char* pattern, bool nearest);
    void setColor(uint32_t argb);
    Sprite* getPartSprite(int part) const { return mParts[part]; }
    static const char* partSuffix(int part);

private:
    void layout();
    void releaseAll();
    Sprite* mParts[numParts] = {};
};
