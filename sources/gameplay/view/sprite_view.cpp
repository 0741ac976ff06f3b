#include "sources/gameplay/view/sprite_view.h"

#include "core/live_object.h"
#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "graphics/2d/sprite_tools.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "sources/tools/game_tools.h"

namespace battle {

namespace {
Sprite* sprite(ViewSprite* s) { return reinterpret_cast<Sprite*>(s); }
const Sprite* sprite(const ViewSprite* s) { return reinterpret_cast<const Sprite*>(s); }
AnimSprite* anim(ViewSprite* s) { return s ? dynamic_cast<AnimSprite*>(sprite(s)) : nullptr; }
const AnimSprite* anim(const ViewSprite* s) { return s ? dynamic_cast<const AnimSprite*>(sprite(s)) : nullptr; }
GameSound* sound(ViewSound* s) { return reinterpret_cast<GameSound*>(s); }
GameSoundTemplate* soundTemplate(const char* name) {
    const int index = name ? GameSoundTemplate::findIndex(name) : -1;
    return index >= 0 ? GameSoundTemplate::getAt(index) : nullptr;
}

// Fades a sound's volume from 1 to 0 over its time, then ends.
class FadeOut final : public GameSound::Affector {
public:
    explicit FadeOut(float seconds) : mSeconds(seconds) {}
    bool update(GameSound* s, float dt) override {
        mTime += dt;
        const float t = mSeconds > 0.f ? mTime / mSeconds : 1.f;
        s->setVolume(t < 1.f ? 1.f - t : 0.f);
        return t < 1.f;
    }
    Affector* clone() const override { return new FadeOut(mSeconds); }

private:
    float mSeconds;
    float mTime = 0.f;
};
}  // namespace

bool SpriteView::isVisible(const ViewSprite* s) const { return s && sprite(s)->isVisible(); }

uint64_t SpriteView::markSprite(const ViewSprite* s) const {
    return s ? uint64_t(sprite(s)->liveSlot()) << 32 | sprite(s)->liveGeneration() : 0;
}

bool SpriteView::isSpriteLive(const ViewSprite* s, uint64_t mark) const {
    return s && live_object::isLive(uint32_t(mark >> 32), uint32_t(mark));
}

void SpriteView::setVisible(ViewSprite* s, bool visible) {
    if (s) sprite(s)->setVisible(visible);
}

void SpriteView::setPosition(ViewSprite* s, glm::vec2 p) {
    if (s) sprite(s)->setPosition(p);
}

void SpriteView::setDepth(ViewSprite* s, int32_t depth) {
    if (s) sprite(s)->setLayer(depth);
}

void SpriteView::setRotation(ViewSprite* s, float degrees) {
    if (s) sprite(s)->setRotation(degrees);
}

void SpriteView::setAlpha(ViewSprite* s, float alpha) {
    if (s) sprite(s)->setAlpha(alpha);
}

void SpriteView::setColor(ViewSprite* s, float r, float g, float b, float a) {
    if (s) sprite(s)->setColor(r, g, b, a);
}

bool SpriteView::advanceAnimation(ViewSprite* s, float dt) {
    auto* anim = s ? dynamic_cast<AnimSprite*>(sprite(s)) : nullptr;
    if (!anim) return false;
    anim->update(dt);
    return true;
}


int32_t SpriteView::loadAnimFrames(const char* pattern, int32_t lastFrame) {
    return game_tools::_loadAnimFrames(pattern, 0, lastFrame, false, nullptr);
}

void SpriteView::releaseAnimFrames(int32_t storage) { AnimSprite::removeFramesStorage(storage); }

ViewSprite* SpriteView::createAnimSprite(int32_t storage, int32_t layer) {
    AnimSprite* s = AnimSprite::create(storage, layer);
    if (s && TextureLoader::canUse05x()) s->addFlags(0x200);
    return toViewSprite(s);
}

ViewSprite* SpriteView::createSprite(const char* name, int32_t layer) {
    return toViewSprite(tools::createSprite(name, layer, {0.f, 0.f}, false));
}

void SpriteView::deleteSprite(ViewSprite* s) { Sprite::destroy(sprite(s)); }

int32_t SpriteView::getAnimStorage(const ViewSprite* s) const {
    const AnimSprite* a = anim(s);
    return a ? a->getFrameStorageId() : -1;
}

void SpriteView::setAnimStorage(ViewSprite* s, int32_t storage) {
    if (AnimSprite* a = anim(s)) a->changeFrames(storage, false);
}

void SpriteView::setFrame(ViewSprite* s, int32_t frame) {
    AnimSprite* a = anim(s);
    if (!a) return;
    a->setFrame(static_cast<int16_t>(frame == kLastFrame ? a->getNumFrames() - 1 : frame));
}

bool SpriteView::isAtLastFrame(const ViewSprite* s) const {
    const AnimSprite* a = anim(s);
    return !a || a->getCurFrame() >= a->getNumFrames() - 1;
}

void SpriteView::setFrameRate(ViewSprite* s, float framesPerSecond) {
    if (AnimSprite* a = anim(s)) a->setFrameRate(framesPerSecond);
}

float SpriteView::getAlpha(const ViewSprite* s) const { return s ? sprite(s)->getColor()[3] : 1.f; }

glm::vec2 SpriteView::getPosition(const ViewSprite* s) const {
    return s ? glm::vec2(sprite(s)->getPosition()[0], sprite(s)->getPosition()[1]) : glm::vec2(0.f, 0.f);
}

bool SpriteView::hasSoundTemplate(const char* templateName) const { return soundTemplate(templateName) != nullptr; }

// A tower's loop flag goes on its own sound: the template is shared by every tower and
// every other player of it, and stays as configured.
void SpriteView::playSoundAt(const char* templateName, glm::vec2 point) {
    GameSoundTemplate* t = soundTemplate(templateName);
    if (!t) return;
    const float position[2] = {point.x, point.y};
    GameSound* s = t->createSound(position);
    if (!s) return;
    s->setLoop(false);
    GameSound::start(s);
    s->release();
}

ViewSound* SpriteView::startSoundInstance(const char* templateName, glm::vec2 point) {
    GameSoundTemplate* t = soundTemplate(templateName);
    if (!t) return nullptr;
    const float position[2] = {point.x, point.y};
    GameSound* s = t->createSound(position);
    if (!s) return nullptr;
    s->setLoop(true);
    GameSound::start(s);
    return reinterpret_cast<ViewSound*>(s);
}

void SpriteView::pauseSoundInstance(ViewSound* s) {
    if (s) sound(s)->changeState(GameSound::sPaused);
}

void SpriteView::stopSoundInstance(ViewSound* s) {
    if (!s) return;
    sound(s)->changeState(GameSound::sPaused);
    sound(s)->changeState(GameSound::sStopped);
    GameSound::unregister(sound(s));
    GameSound::destroy(sound(s));
}

// The technologies' sounds, too, set the loop on their own sound and leave the template.
void SpriteView::playSound(const char* templateName) {
    GameSoundTemplate* t = soundTemplate(templateName);
    GameSound* s = t ? t->createSound(nullptr) : nullptr;
    if (!s) return;
    s->setLoop(false);
    GameSound::start(s);
    s->release();
}

void SpriteView::startLoopSound(const char* templateName) {
    GameSoundTemplate* t = soundTemplate(templateName);
    if (!t) return;
    stopLoopSound(templateName, 0.f);
    GameSound* s = t->createSound(nullptr);
    if (!s) return;
    s->setLoop(true);
    GameSound::start(s);
    mLoops[templateName] = {reinterpret_cast<ViewSound*>(s), s->liveSlot(), s->liveGeneration()};
}

void SpriteView::stopLoopSound(const char* templateName, float fadeSeconds) {
    if (!templateName) return;
    const auto it = mLoops.find(templateName);
    if (it == mLoops.end()) return;
    const Loop loop = it->second;
    mLoops.erase(it);
    if (live_object::isLive(loop.slot, loop.generation)) stopSoundInstance(loop.sound);
    if (fadeSeconds <= 0.f) return;
    GameSoundTemplate* t = soundTemplate(templateName);
    GameSound* s = t ? t->createSound(nullptr) : nullptr;
    if (!s) return;
    auto* fade = new FadeOut(fadeSeconds);
    s->addAffector(fade);
    fade->release();
    s->setFlag(GameSound::fEndsWithAffectors);
    // The active list keeps its own reference while the fade plays.
    GameSound::start(s);
    s->release();
}

}  // namespace battle
