#include "tests/native/graphics/GraphicsFixture.h"

#include <cstdlib>

#include "core/file/file.h"
#include "graphics/Render.h"
#include "graphics/RenderES.h"
#include "graphics/debug_draw.h"
#include "graphics/render/Texture.h"
#include "tests/support/GameFiles.h"

namespace test {

namespace {
GLContext* gContext = nullptr;

class GLEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete gContext;
        gContext = nullptr;
    }
};
::testing::Environment* const gEnv = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

}  // namespace

GLContext& GraphicsTest::context() {
    if (!gContext) gContext = new GLContext(kSize, kSize);
    return *gContext;
}

void GraphicsTest::SetUp() {
    ASSERT_TRUE(context().ok()) << "no GL context";
    const TestFiles files =
        startTestFiles(KORVESSA_DATA_DIR, tfStorage | (ownDataRoot() ? unsigned(tfData) : 0u));
    mDocs = files.documents.string();
    mStorage = files.storage.string();
    mData = files.data.string();
    if (ownDataRoot()) {
        const std::string cmd = "mkdir -p '" + mData + "/shaders' && cp -r '" KORVESSA_DATA_DIR "/shaders/glsl' '" +
                                mData + "/shaders/'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    ASSERT_TRUE(Render::init(false));
    mHaveRenderer = true;
    Render::get()->resize(kSize, kSize);
    debugDraw::shutdown();
    debugDraw::init();
}

void GraphicsTest::TearDown() {
    if (mHaveRenderer) {
        debugDraw::shutdown();
        Render::shutdown();
    }
    file::shutdown();
}

void GraphicsTest::put(const std::string& name, const images::Bytes& data) {
    const std::string path = mDocs + "/" + name;
    const size_t slash = path.rfind('/');
    std::string cmd = "mkdir -p '" + path.substr(0, slash) + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(images::writeFile(path, data));
}

void GraphicsTest::frame() {
    Render* r = Render::get();
    r->beginFrame();
    r->draw();
    debugDraw::render();
    r->endFrame();
}

Rgba GraphicsTest::mainPixel(int x, int y) {
    auto* r = static_cast<RenderES*>(Render::get());
    glBindFramebuffer(GL_FRAMEBUFFER, r->getMainFramebuffer());
    Rgba px{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int h = static_cast<int>(r->getMainRT()->getRTHeight());
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px;
}

Rgba GraphicsTest::windowPixel(int x, int y) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return context().pixel(x, y);
}

}  // namespace test
