// The render-target size policy; it also fits a material's rectangle to the used part,
// which is why it lives with the materials.

#include "core/task.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"

namespace {
uint32_t nextPowerOfTwo(uint32_t v) {
    if (v == 0) return 0;
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}
}  // namespace

bool Texture::updateRTSize(Texture* texture, uint32_t refWidth, uint32_t refHeight, Material* material) {
    if (!texture) return false;
    task::ScopedLock lock(getLock());
    if (texture->mRTSizePolicy == rtPercent) {
        texture->mRTWidth = refWidth * texture->mRTWidthPercent / 100;
        texture->mRTHeight = refHeight * texture->mRTHeightPercent / 100;
    } else if (texture->mRTSizePolicy != rtFixed) {
        QUV_ASSERT(!"Invalid RT size policy!");
        return false;
    }
    const uint32_t w = nextPowerOfTwo(texture->mRTWidth), h = nextPowerOfTwo(texture->mRTHeight);
    if (w != texture->mWidth || h != texture->mHeight) {
        texture->resizeImpl(w, h);
        texture->mWidth = w;
        texture->mHeight = h;
        texture->mIsRTFilled = false;
    }
    if (material) {
        if (w) material->setTexCoordX2(static_cast<float>(texture->mRTWidth) / static_cast<float>(w));
        if (h) material->setTexCoordY2(static_cast<float>(texture->mRTHeight) / static_cast<float>(h));
    }
    return true;
}

