#include "sources/tools/PageFade.h"

#include <algorithm>

#include "core/quv_log.h"
#include "core/task.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"

namespace {
constexpr uint32_t kCoverFlags = SPRITE_FLAG_NEAREST | SPRITE_FLAG_SCREEN_FIXED;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
}  // namespace

PageFader::~PageFader() {
    Sprite::destroy(mSprite);
    mSprite = nullptr;
}

void PageFader::makeSprite() {
    Material* created = nullptr;
    Material* material = Material::find(kMaterialName);
    if (!material) {
        Texture* texture = Texture::create(tfRGB565, 32, 32, kOpaqueBlack, nullptr);
        if (texture && texture->getStatus() == Texture::tsOK) created = Material::create(texture, kMaterialName);
        if (texture) texture->release();
        material = created;
    }
    // Without a cover the fade still runs and reports its end; nothing is drawn.
    if (!material) return;
    mSprite = Sprite::create(material, kCoverLayer);
    if (mSprite) {
        mSprite->assignFlags(kCoverFlags);
        fitToScreen();
    }
    if (created) created->release();
}

void PageFader::fitToScreen() {
    Render* r = Render::get();
    if (!mSprite || !r) return;
    glm::vec2 size;
    {
        task::ScopedLock lock(r->getLock());
        size = r->getScaledScreenSize();
    }
    mSprite->setSize(size);
}

bool PageFader::start(int mode, float duration) {
    if (!mSprite) makeSprite();
    if (isFading()) {
        const float progress = mDuration > 0.f ? mElapsed / mDuration : 1.f;
        mElapsed = (mode == mStatus ? progress : 1.f - progress) * duration;
    } else {
        mElapsed = 0.f;
        if (!gDefaultManager || !gDefaultManager->addToQueue(this, VARY_ROOT_QUEUE)) {
            // Nothing would ever end the fade, and input waits for its end: end it now.
            QUV_LOG_ERROR("Page fade can't join update queue %d; it ends at once\n", VARY_ROOT_QUEUE);
            duration = 0.f;
        }
        if (mSprite) mSprite->setVisible(true);
    }
    mStatus = mode;
    mDuration = duration;
    return update(0.f);
}

bool PageFader::update(float dt) {
    if (!isFading()) return true;
    mElapsed += dt;
    const float e = std::clamp(mDuration > 0.f ? mElapsed / mDuration : 1.f, 0.f, 1.f);
    mAlpha = mStatus == sFadeIn ? e : 1.f - e;
    if (mSprite) mSprite->setAlpha(mAlpha);
    if (e < 1.f) return true;
    if (VaryManager* manager = getVaryManager()) manager->removeVary(this);
    const int finished = mStatus;
    if (finished == sFadeOut && mSprite) mSprite->setVisible(false);
    mStatus = sIdle;
    if (mListener) mListener->onFadeEvent(finished);
    return true;
}
