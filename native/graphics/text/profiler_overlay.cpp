#include "graphics/text/profiler_overlay.h"

#include "graphics/2d/Sprite.h"
#include "graphics/Render.h"
#include "graphics/text/text_material.h"
#include "tools/profiler/profiler.h"

namespace profiler_overlay {
namespace {

void* createText(const char* text, float x, float y, float* outHeight) {
    // No renderer, no sprites: the profiler keeps working without its overlay.
    if (!Render::get()) return nullptr;
    Sprite* s = _createTextImpl(text, kMaxWidth, kLayer, x, y, 0, kFont, kFontSize, 0xFFFFFFFFu, 0, 0, 1);
    if (s && outHeight) *outHeight = s->getSize()[1];
    return s;
}

void release(void* sprite) { static_cast<Sprite*>(sprite)->release(); }

void setVisible(void* sprite, bool visible) { static_cast<Sprite*>(sprite)->setVisible(visible); }

}  // namespace

void init(bool (*isForeground)()) {
    profiler::OverlayHooks hooks;
    hooks.createText = &createText;
    hooks.release = &release;
    hooks.setVisible = &setVisible;
    hooks.isForeground = isForeground;
    profiler::setOverlayHooks(hooks);
}

void shutdown() {
    profiler::shutdown();
    profiler::setOverlayHooks(profiler::OverlayHooks());
}

}  // namespace profiler_overlay
