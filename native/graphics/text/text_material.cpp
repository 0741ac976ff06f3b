#include "graphics/text/text_material.h"

#include <cstdlib>

#include "core/quv_log.h"
#include "core/task.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/text/quv_freetype.h"

namespace quv_freetype {
namespace {
uint8_t* gBuffer = nullptr;
uint32_t gBufferSize = 0;
}  // namespace

void releaseTextBuffer() {
    free(gBuffer);
    gBuffer = nullptr;
    gBufferSize = 0;
}

uint32_t getTextBufferSize() { return gBufferSize; }

Material* createTextMaterial(const void* text, bool wide, int32_t width, const char* fontName, int32_t fontSize,
                             uint32_t color, int32_t height, int32_t alignment, bool ellipsis, int32_t maxLines,
                             int32_t lineSpacing) {
    if (!text) return nullptr;
    if (wide ? *static_cast<const char16_t*>(text) == 0 : *static_cast<const char*>(text) == 0) return nullptr;
    task::ScopedLock lock(Material::getLock());
    if (!gBuffer) {
        gBuffer = static_cast<uint8_t*>(malloc(kInitialTextBufferSize));
        gBufferSize = gBuffer ? kInitialTextBufferSize : 0;
    }
    TextParams p;
    p.text = text;
    p.wide = wide;
    p.width = width;
    p.fontName = fontName;
    p.fontSize = fontSize;
    p.color = color;
    p.height = height;
    p.maxLines = maxLines;
    p.alignment = alignment;
    p.ellipsis = ellipsis;
    p.lineSpacing = lineSpacing;
    p.powerOfTwo = true;
    RenderResult r;
    if (!renderText(p, gBuffer, gBufferSize, &r)) return nullptr;
    if (r.pixels != gBuffer) {
        QUV_LOG_INFO("Text render buffer was enlarged from %d to %d bytes\n", int(gBufferSize), int(r.byteSize));
        free(gBuffer);
        gBuffer = r.pixels;
        gBufferSize = r.byteSize;
    }
    Texture* texture = Texture::create(tfRGBA8888, uint32_t(r.bufferWidth), uint32_t(r.bufferHeight), r.pixels,
                                       r.byteSize, nullptr);
    if (!texture) return nullptr;
    if (texture->getStatus() != Texture::tsOK) {
        texture->release();
        return nullptr;
    }
    Material* material = Material::create(texture, nullptr);
    texture->release();
    if (!material) return nullptr;
    material->setTexCoordX2(float(r.fitWidth) / float(texture->getWidth()));
    material->setTexCoordY2(float(r.fitHeight) / float(texture->getHeight()));
    return material;
}

}  // namespace quv_freetype

#include "graphics/2d/Sprite.h"
#include "graphics/2d/sprite_tools.h"

Sprite* _createTextImpl(const char* text, int boxWidth, int layer, float x, float y, uint32_t spriteFlags,
                        const char* fontName, int fontSize, uint32_t colour, uint32_t alignFlags, int boxHeight,
                        int alignment) {
    Material* mat = quv_freetype::createTextMaterial(text, false, boxWidth, fontName, fontSize, colour, boxHeight,
                                                     alignment, false, 0, 0);
    if (!mat) {
        quv_log(elError, __FILE__, "_createTextImpl", 80, "could not render text '%s' with fontName '%s'\n",
                text ? text : "", fontName ? fontName : "");
        return nullptr;
    }
    Sprite* sprite = Sprite::create(mat, layer);
    mat->release();
    if (!sprite) {
        QUV_ASSERT_AT(__FILE__, 85, "sprite");
        return nullptr;
    }
    tools::placeSprite(sprite, glm::vec2(x, y), alignFlags);
    sprite->assignFlags(spriteFlags);
    return sprite;
}
