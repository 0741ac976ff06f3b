#include "tests/native/media/VideoScreen.h"

#include <cstdlib>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/RenderES.h"
#include "graphics/render/Texture.h"

namespace test::video {

namespace {
GLContext* gContext = nullptr;
bool gStarted = false;
}  // namespace

bool Screen::start(const std::string& dataRoot) {
    if (!gContext) gContext = new GLContext(kSize, kSize);  // one per process, kept to the end
    if (!gContext->ok()) return false;
    const std::string cmd = "mkdir -p '" + dataRoot + "/shaders' && cp -r '" KORVESSA_DATA_DIR "/shaders/glsl' '" +
                            dataRoot + "/shaders/'";
    if (std::system(cmd.c_str()) != 0 || !Render::init(false)) return false;
    gStarted = true;
    Render::get()->resize(kSize, kSize);
    return true;
}

void Screen::stop() {
    if (gStarted) Render::shutdown();
    gStarted = false;
}

std::vector<uint8_t> Screen::textureRgb(const Material* material, int width, int height) {
    std::vector<uint8_t> rgb;
    Texture* t = material ? material->getTexture() : nullptr;
    if (!t) return rgb;
    const int tw = static_cast<int>(t->getWidth());
    const std::vector<Rgba> all = GLContext::readTexture(t->getHandle(), tw, static_cast<int>(t->getHeight()));
    rgb.reserve(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& p = all[size_t(y) * tw + x];
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    return rgb;
}

Sprite* Screen::show(Material* material, int width, int height) {
    auto* s = new Sprite(material, 0);
    s->setPosition(0.0f, 0.0f);
    s->setSize(static_cast<float>(width), static_cast<float>(height));
    s->addFlags(SPRITE_FLAG_NEAREST);
    return s;
}

std::vector<uint8_t> Screen::drawAndRead(int width, int height) {
    auto* r = static_cast<RenderES*>(Render::get());
    r->beginFrame();
    r->draw();
    r->endFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, r->getMainFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int rtHeight = static_cast<int>(r->getMainRT()->getRTHeight());
    std::vector<uint8_t> rows(size_t(width) * height * 3);
    std::vector<uint8_t> line(size_t(width) * 3);
    // GL rows go bottom-up; the picture's top row is the screen's top row.
    for (int y = 0; y < height; ++y) {
        glReadPixels(0, rtHeight - 1 - y, width, 1, GL_RGB, GL_UNSIGNED_BYTE, line.data());
        std::copy(line.begin(), line.end(), rows.begin() + long(y) * width * 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rows;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

}  // namespace test::video
