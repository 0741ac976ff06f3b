#include "platform/frame_digest.h"

#include <algorithm>
#include <vector>

#include "core/event.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "media/video/video_ffmpeg.h"

namespace frame_digest {
namespace {

constexpr uint64_t kBasis = 14695981039346656037ull;  // FNV-1a, 64 bits
constexpr uint64_t kPrime = 1099511628211ull;

struct Digest {
    uint64_t value = kBasis;
    template <class T>
    void add(const T& v) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) value = (value ^ p[i]) * kPrime;
    }
    void add(const float* v, int n) {
        for (int i = 0; i < n; ++i) add(v[i]);
    }
};

std::vector<const void*> gPlayingVideos;

void onVideoStatus(uint8_t, void* data) {
    auto* video = static_cast<video::Instance*>(data);
    if (!video) return;
    auto at = std::find(gPlayingVideos.begin(), gPlayingVideos.end(), video);
    const bool playing = video::getStatus(video) == int32_t(video::Status::Playing);
    if (playing && at == gPlayingVideos.end()) gPlayingVideos.push_back(video);
    if (!playing && at != gPlayingVideos.end()) gPlayingVideos.erase(at);
}

void addTexture(const Texture* t, void* context) {
    Digest& d = *static_cast<Digest*>(context);
    d.add(t);
    d.add(t->getHandle());
    d.add(t->getWidth());
    d.add(t->getHeight());
    d.add(t->getStatus());
}

// False where the sprite's picture can change with none of its fields.
bool addSprite(Digest& d, const Sprite* s) {
    if (s->getType() != Sprite::stSprite || s->getEntities() || s->getMask()) return false;
    const SpriteShaderInfo* shader = s->getShaderInfo();
    if (shader && shader->getKind() != SpriteShaderInfo::kDefault) return false;
    const Material* m = s->getMaterial();
    const Texture* t = m ? m->getTexture() : nullptr;
    if (t && t->isRT()) return false;
    d.add(s);
    d.add(s->getLayer());
    d.add(s->getFlags());
    d.add(s->getPosition(), 2);
    d.add(s->getSize(), 2);
    d.add(s->getScale(), 2);
    d.add(s->getRotation());
    d.add(s->getColor(), 4);
    d.add(m);
    d.add(t);
    if (m) {
        const float coords[6] = {m->getTexCoordX1(), m->getTexCoordY1(), m->getTexCoordX2(),
                                 m->getTexCoordY2(), m->getTexOffsetX(),  m->getTexOffsetY()};
        d.add(coords, 6);
    }
    return true;
}

}  // namespace

void start() { EventManager::instance()->registerCallback(EVENT_VIDEO_STATUS_CHANGED, &onVideoStatus); }

void stop() {
    EventManager::instance()->unregisterListener(EVENT_VIDEO_STATUS_CHANGED, nullptr, &onVideoStatus);
    gPlayingVideos.clear();
}

uint64_t ofNextFrame() {
    Render* render = Render::get();
    if (!render || !gPlayingVideos.empty() || render->getNumEntities(0) + render->getNumEntities(1) > 0) return 0;
    Digest d;
    const glm::vec2 centre = render->getView().getCenter(), offset = render->getView().getOffset();
    const float view[4] = {centre.x, centre.y, offset.x, offset.y};
    d.add(view, 4);
    d.add(render->getScreenWidth());
    d.add(render->getScreenHeight());
    d.add(render->getScreenSizeCoef());
    d.add(render->isShaking());
    for (const Render::LayerRange& r : render->getMergedSkipRanges()) {
        d.add(r.minLayer);
        d.add(r.maxLayer);
    }
    for (const Sprite* s = Sprite::getRoot(); s; s = s->getNext())
        if (!addSprite(d, s)) return 0;
    Texture::forEachTexture(&addTexture, &d);
    return d.value ? d.value : 1;
}

}  // namespace frame_digest
