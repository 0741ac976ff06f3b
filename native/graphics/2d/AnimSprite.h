#pragma once
// A sprite stepping through a list of frame materials at a frame rate. The lists live in
// one process-wide frames storage of 2,048 slots shared by every animated sprite.

#include <cstdint>
#include <vector>

#include "graphics/2d/Sprite.h"

class AnimSprite : public Sprite {
public:
    static constexpr int32_t kStorageSize = 2048;
    using Frames = std::vector<Material*>;

    // A sprite on the slot's first frame at 32 frames per second; null when the slot
    // is out of range or empty.
    static AnimSprite* create(int32_t storageIndex, int32_t layer);

    // False once a non-looping animation without the hold flag has passed its end.
    bool update(float dt);
    void setFrame(int16_t index);
    void changeFrames(int32_t storageIndex, bool force);
    float getFrameRate() const { return mFrameRate; }
    // Negative rates are taken as 0 (stopped).
    void setFrameRate(float rate);
    int16_t getCurFrame() const { return mCurFrame; }
    int16_t getNumFrames() const;
    bool isFinished() const;
    int32_t getFrameStorageId() const;
    float getTime() const { return mTime; }

    static int32_t addFramesStorage(Material* const* frames, int32_t count);
    static void removeFramesStorage(int32_t index);
    static Material* getStorageFrame(int32_t storageIndex, int32_t frame);
    static void init();
    static void shutdown();
    static int getNumAnimSprites();

protected:
    ~AnimSprite() override;

private:
    AnimSprite(Material* first, Frames* frames, int32_t layer);
    void showFrame(int32_t index);

    Frames* mFrames = nullptr;
    int16_t mCurFrame = 0;
    float mTime = 0.f;
    float mFrameRate = 32.f;
};
