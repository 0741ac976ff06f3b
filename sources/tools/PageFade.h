#pragma once
// Full-screen black cover drawn above every page: fading it in darkens the screen before
// a page change, fading it out uncovers the new page. One shared 32x32 texture serves
// every fader.

#include <cstdint>

#include "core/Vary.h"

class Sprite;

class PageFader : public Vary {
public:
    enum Status : int32_t { sIdle = 0, sFadeIn = 1, sFadeOut = 2 };
    static constexpr const char* kMaterialName = "_fade_mat_";
    static constexpr int32_t kCoverLayer = 2147483637;

    class Listener {
    public:
        virtual ~Listener() = default;
        // Told with the status of the fade that just ended (sFadeIn or sFadeOut).
        virtual void onFadeEvent(int status) = 0;
    };

    explicit PageFader(Listener* listener = nullptr) : mListener(listener) {}
    ~PageFader() override;

    // Starts (or redirects) a fade; answers the first update's result.
    bool start(int mode, float duration);
    bool update(float dt) override;

    int32_t getStatus() const { return mStatus; }
    bool isFading() const { return mStatus == sFadeIn || mStatus == sFadeOut; }
    // Opacity of the cover, also kept when no cover could be made.
    float getAlpha() const { return mAlpha; }
    Sprite* getSprite() const { return mSprite; }
    void setListener(Listener* listener) { mListener = listener; }
    // Stretches the cover over the whole screen (after a resize).
    void fitToScreen();

private:
    void makeSprite();

    int32_t mStatus = sIdle;
    float mDuration = 0.f;
    float mElapsed = 0.f;
    float mAlpha = 0.f;
    Sprite* mSprite = nullptr;
    Listener* mListener = nullptr;
};
