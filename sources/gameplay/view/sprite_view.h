#pragma once
// The battle's view on the engine's sprites: a battle::ViewSprite is a Sprite.

#include <cstdint>
#include <map>
#include <string>

#include "sources/gameplay/battle/view.h"

class Sprite;

namespace battle {

inline ViewSprite* toViewSprite(Sprite* sprite) { return reinterpret_cast<ViewSprite*>(sprite); }

class SpriteView final : public View {
public:
    bool isVisible(const ViewSprite* s) const override;
    uint64_t markSprite(const ViewSprite* s) const override;
    bool isSpriteLive(const ViewSprite* s, uint64_t mark) const override;
    void setVisible(ViewSprite* s, bool visible) override;
    void setPosition(ViewSprite* s, glm::vec2 p) override;
    void setDepth(ViewSprite* s, int32_t depth) override;
    void setRotation(ViewSprite* s, float degrees) override;
    void setAlpha(ViewSprite* s, float alpha) override;
    void setColor(ViewSprite* s, float r, float g, float b, float a) override;
    bool advanceAnimation(ViewSprite* s, float dt) override;

    // Towers: frame storages of numbered materials, sprites made and deleted, and their
    // attack sounds from the sound templates (a ViewSound is a GameSound).
    int32_t loadAnimFrames(const char* pattern, int32_t lastFrame) override;
    void releaseAnimFrames(int32_t storage) override;
    ViewSprite* createAnimSprite(int32_t storage, int32_t layer) override;
    ViewSprite* createSprite(const char* name, int32_t layer) override;
    void deleteSprite(ViewSprite* s) override;
    int32_t getAnimStorage(const ViewSprite* s) const override;
    void setAnimStorage(ViewSprite* s, int32_t storage) override;
    void setFrame(ViewSprite* s, int32_t frame) override;
    bool isAtLastFrame(const ViewSprite* s) const override;
    void setFrameRate(ViewSprite* s, float framesPerSecond) override;
    float getAlpha(const ViewSprite* s) const override;
    glm::vec2 getPosition(const ViewSprite* s) const override;
    bool hasSoundTemplate(const char* templateName) const override;
    void playSoundAt(const char* templateName, glm::vec2 point) override;
    ViewSound* startSoundInstance(const char* templateName, glm::vec2 point) override;
    void pauseSoundInstance(ViewSound* sound) override;
    void stopSoundInstance(ViewSound* sound) override;

    // Technologies: one-shot sounds without an owner, and the loops their strikes share
    // (one per template; a stop with a fade plays a fresh copy fading out).
    void playSound(const char* templateName) override;
    void startLoopSound(const char* templateName) override;
    void stopLoopSound(const char* templateName, float fadeSeconds) override;

private:
    // A loop held by a checked reference: the sound system may end it first.
    struct Loop {
        ViewSound* sound = nullptr;
        uint32_t slot = 0;
        uint32_t generation = 0;
    };
    std::map<std::string, Loop> mLoops;
};

}  // namespace battle
