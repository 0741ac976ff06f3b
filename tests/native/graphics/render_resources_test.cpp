// Textures, shaders and meshes on a real GL context.

#include <GL/glew.h>

#include <cstring>
#include <string>

#include "graphics/Material.h"
#include "graphics/render/ES/MeshES.h"
#include "graphics/render/ES/ShaderES.h"
#include "graphics/render/ES/TextureES.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Shader.h"
#include "graphics/render/Texture.h"
#include "tests/native/graphics/GraphicsFixture.h"

using namespace test;

namespace {

using ResourcesTest = GraphicsTest;

// ---- textures ----

TEST_F(ResourcesTest, ColourFillPerFormat) {
    struct Case {
        TextureFormat format;
        uint32_t fill;
        std::vector<uint8_t> firstTexel;  // as stored
    };
    const Case cases[] = {
        {tfRGBA8888, 0x80402010u, {0x10, 0x20, 0x40, 0x80}},
        {tfRGB888, 0x80402010u, {0x10, 0x20, 0x40}},
        // red 0xf0, green 0x80, blue 0x40, alpha 0x10: 0xf841 as a little-endian short
        {tfRGBA4444, 0x104080f0u, {0x41, 0xf8}},
        // red 0xff, green 0, blue 0: 0xf800
        {tfRGB565, 0xff0000ffu, {0x00, 0xf8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        Texture* t = Texture::create(c.format, 4, 4, c.fill, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getStatus(), 0);
        EXPECT_EQ(std::string(t->getName()).rfind("_tex_", 0), 0u);
        GLint rgba[4];
        // Read back in one known layout and compare the colour it decodes to.
        std::vector<uint8_t> px(4 * 4 * 4);
        glBindTexture(GL_TEXTURE_2D, t->getHandle());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        (void)rgba;
        uint8_t expect[4] = {0, 0, 0, 255};
        if (c.format == tfRGBA8888) std::memcpy(expect, c.firstTexel.data(), 4);
        if (c.format == tfRGB888) std::memcpy(expect, c.firstTexel.data(), 3);
        if (c.format == tfRGBA4444) {
            expect[0] = 0xff;
            expect[1] = 0x88;
            expect[2] = 0x44;
            expect[3] = 0x11;
        }
        if (c.format == tfRGB565) expect[0] = 0xff;
        EXPECT_TRUE(near(Rgba{px[0], px[1], px[2], px[3]}, Rgba{expect[0], expect[1], expect[2], expect[3]}, 1));
        t->release();
    }
    // A black 565 texture of a colour with only alpha set.
    Texture* black = Texture::create(tfRGB565, 32, 32, 0xff000000u, nullptr);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getWidth(), 32u);
    auto texels = GLContext::readTexture(black->getHandle(), 32, 32);
    EXPECT_EQ(texels[0], (Rgba{0, 0, 0, 255}));
    black->release();
}

TEST_F(ResourcesTest, ImagePaddedToPowerOfTwoAndHalvedFor2x) {
    std::vector<uint8_t> px(100 * 60 * 4, 0xff);
    TextureImage img;
    img.format = tfRGBA8888;
    img.width = 100;
    img.height = 60;
    img.pixels = px.data();
    img.byteSize = static_cast<uint32_t>(px.size());
    Texture* t = Texture::createFromImage(&img, "img");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), 128u);
    EXPECT_EQ(t->getHeight(), 64u);
    auto texels = GLContext::readTexture(t->getHandle(), 128, 64);
    EXPECT_EQ(texels[59 * 128 + 99], (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(texels[59 * 128 + 100], (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texels[60 * 128 + 0], (Rgba{0, 0, 0, 0}));
    t->release();
    img.is2x = true;
    Texture* t2 = Texture::createFromImage(&img, "img2x");
    EXPECT_EQ(t2->getWidth(), 64u);
    EXPECT_EQ(t2->getHeight(), 32u);
    t2->release();
}

TEST_F(ResourcesTest, StorageFailuresLeaveAStatus) {
    std::vector<uint8_t> blocks(100 * 60, 0);
    struct Case {
        const char* what;
        TextureFormat format;
        uint32_t w, h;
        int32_t status;
    };
    const uint32_t tooBig = static_cast<uint32_t>(Texture::getMaxTextureSize()) + 1;
    const Case cases[] = {
        {"DXT5 not a power of two", tfDXT5, 100, 60, Texture::tsNotPowerOfTwo},
        {"side above the limit", tfRGBA8888, tooBig, 1, Texture::tsInvalidParam},
        {"no GL mapping", tfETC1, 4, 4, Texture::tsInvalidFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureImage img;
        img.format = c.format;
        img.width = c.w;
        img.height = c.h;
        img.pixels = blocks.data();
        img.byteSize = static_cast<uint32_t>(blocks.size());
        Texture* t = Texture::createFromImage(&img, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getStatus(), c.status) << Texture::getErrorText(t->getStatus());
        t->release();
    }
    EXPECT_STREQ(Texture::getErrorText(3), "Size not power of two");
    EXPECT_STREQ(Texture::getErrorText(99), "Unknown error!");
    // No image: registered with status 1 under an automatic name.
    Texture* none = Texture::createFromImage(nullptr, "");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getStatus(), 1);
    EXPECT_EQ(Texture::findTexture(none->getName()), none);
    none->release();
    // Pixels of the wrong size.
    LogCapture cap;
    Texture* wrong = Texture::create(tfRGBA8888, 4, 4, blocks.data(), 10, "wrong");
    EXPECT_EQ(wrong->getStatus(), 1);
    EXPECT_TRUE(cap.contains("Invalid texels size while creating texture"));
    wrong->release();
}

TEST_F(ResourcesTest, CompressedBlocksUploadWhereTheDriverHasThem) {
    // One DXT1 block: colour 0 pure red, every texel index 0.
    uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    TextureImage img;
    img.format = tfDXT1A;
    img.width = 4;
    img.height = 4;
    img.pixels = block;
    img.byteSize = sizeof(block);
    LogCapture cap;
    Texture* t = Texture::createFromImage(&img, "dxt");
    ASSERT_NE(t, nullptr);
    if (GLEW_EXT_texture_compression_s3tc) {
        ASSERT_EQ(t->getStatus(), 0);
        auto texels = GLContext::readTexture(t->getHandle(), 4, 4);
        EXPECT_EQ(texels[0], (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(texels[15], (Rgba{255, 0, 0, 255}));
    } else {
        // Without the formats the texture keeps a status and no storage.
        EXPECT_EQ(t->getStatus(), Texture::tsAPIError);
    }
    t->release();
}

TEST_F(ResourcesTest, RegistryNamesAndLookups) {
    LogCapture cap;
    Texture* a = Texture::create(tfRGBA8888, 4, 4, 0u, "same");
    EXPECT_EQ(Texture::create(tfRGBA8888, 4, 4, 0u, "same"), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create texture! Texture with name 'same' already exist!"));
    const std::string longName(200, 'n');
    Texture* cut = Texture::create(tfRGBA8888, 4, 4, 0u, longName.c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::strlen(cut->getName()), 63u);
    EXPECT_EQ(Texture::findTexture(""), nullptr);
    EXPECT_EQ(Texture::findTexture(nullptr), nullptr);
    EXPECT_EQ(Texture::findTexture("same"), a);
    a->release();
    EXPECT_EQ(Texture::findTexture("same"), nullptr);
    cut->release();
}

TEST_F(ResourcesTest, SubImageUpdatesInsideTheTextureOnly) {
    Texture* t = Texture::create(tfRGBA8888, 8, 8, 0xff0000ffu, "sub");
    const uint8_t green[4 * 4 * 4] = {};
    std::vector<uint8_t> g(4 * 4 * 4);
    for (size_t i = 0; i < g.size(); i += 4) g[i + 1] = g[i + 3] = 255;
    EXPECT_FALSE(t->updateSubImage(6, 0, 4, 4, green));
    EXPECT_FALSE(t->updateSubImage(0, 0, 4, 4, nullptr));
    auto before = GLContext::readTexture(t->getHandle(), 8, 8);
    EXPECT_EQ(before[7], (Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(t->updateSubImage(4, 4, 4, 4, g.data()));
    auto after = GLContext::readTexture(t->getHandle(), 8, 8);
    EXPECT_EQ(after[7 * 8 + 7], (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(after[0], (Rgba{255, 0, 0, 255}));
    t->release();
}

TEST_F(ResourcesTest, RenderTargetSizePolicies) {
    Texture* rt = Texture::createRenderTarget("rt");
    {
        LogCapture cap;
        EXPECT_FALSE(Texture::updateRTSize(rt, 0, 0, nullptr));
        EXPECT_TRUE(cap.asserted("!\"Invalid RT size policy!\""));
        EXPECT_EQ(rt->getWidth(), 0u);
    }
    EXPECT_FALSE(Texture::setRTSize(rt, 0, 10));
    ASSERT_TRUE(Texture::setRTSize(rt, 100, 30));
    Texture* tex = Texture::create(tfRGBA8888, 4, 4, 0u, "for_mat");
    Material* m = Material::create(tex, "rt_mat");
    EXPECT_TRUE(Texture::updateRTSize(rt, 0, 0, m));
    EXPECT_EQ(rt->getWidth(), 128u);
    EXPECT_EQ(rt->getHeight(), 32u);
    EXPECT_FLOAT_EQ(m->getTexCoordX2(), 100.f / 128.f);
    EXPECT_FLOAT_EQ(m->getTexCoordY2(), 30.f / 32.f);
    ASSERT_TRUE(Texture::setRTSizePercent(rt, 50, 25));
    EXPECT_TRUE(Texture::updateRTSize(rt, 400, 400, nullptr));
    EXPECT_EQ(rt->getRTWidth(), 200u);
    EXPECT_EQ(rt->getWidth(), 256u);
    EXPECT_EQ(rt->getHeight(), 128u);
    m->release();
    tex->release();
    rt->release();
}

TEST_F(ResourcesTest, FormatTable) {
    EXPECT_EQ(Texture::getFormatPixelSize(tfRGB888), 24u);
    EXPECT_EQ(Texture::getFormatPixelSize(tfDXT1A), 4u);
    EXPECT_TRUE(Texture::isFormatCompressed(tfDXT5));
    EXPECT_FALSE(Texture::isFormatCompressed(tfRGBA4444));
    LogCapture cap;
    EXPECT_EQ(Texture::getFormatPixelSize(15), 0u);
    EXPECT_FALSE(Texture::isFormatCompressed(99));
    EXPECT_TRUE(cap.asserted("format < numFormats"));
}

TEST_F(ResourcesTest, DebugPrintListsEveryTexture) {
    Texture* t = Texture::create(tfRGB565, 16, 8, 0u, "printed");
    LogCapture cap;
    Texture::_debugPrintAllTextures();
    EXPECT_TRUE(cap.contains("texture name: 'printed', size: 16x8, texture mem size: 256 "));
    EXPECT_TRUE(cap.contains("total texture mem size: "));
    t->release();
}

// ---- shaders ----

const char kVS[] = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
// No version line of its own: it compiles only as GLSL 1.30 ("in" for a fragment input).
const char kPS[] = "uniform vec4 tint; void main() { gl_FragColor = tint; }";

VertexLayout positionLayout() {
    VertexLayout l;
    l.stride = 8;
    l.add(vsPosition, 2, ctFloat, 0);
    return l;
}

// Clears the off-screen target to black and draws the mesh through the flat shader in
// the given colour; the target stays bound for reading back.
void drawFlat(Mesh* m, Shader* s, const float (&tint)[4]) {
    GraphicsTest::context().bindOffscreen();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    m->bind();
    s->bind(nullptr);
    s->setUniformParam(s->getUniformLocation("tint"), tint, ukVec4, 1);
    m->draw();
    m->unbind();
    s->unbind();
}

TEST_F(ResourcesTest, ShaderNamesAndTable) {
    LogCapture cap;
    const std::string n31(31, 'a'), n32(32, 'b');
    Shader* ok = Shader::createShader(n31.c_str());
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(Shader::createShader(n32.c_str()), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create shader! Shader name is invalid!"));
    EXPECT_EQ(Shader::createShader(n31.c_str()), nullptr);
    EXPECT_TRUE(cap.contains("Shader with name '" + n31 + "' already exist!"));
    std::vector<Shader*> made;
    while (Shader::getNumShaders() < Shader::kMaxShaders)
        made.push_back(Shader::createShader(("s" + std::to_string(made.size())).c_str()));
    EXPECT_EQ(Shader::createShader("one_more"), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create shader! Max number of  shaders reached!"));
    for (Shader* s : made) s->release();
    ok->release();
}

TEST_F(ResourcesTest, ShaderBuildsAndReportsItsErrors) {
    const VertexLayout layout = positionLayout();
    const char* attrs[] = {"position"};
    Shader* s = Shader::createShader("flat");
    s->createImpl(kVS, sizeof(kVS) - 1, kPS, sizeof(kPS) - 1, layout, attrs, 1);
    EXPECT_EQ(s->getError(), Shader::seOK);
    EXPECT_GE(s->getAttributeLocation(0), 0);
    EXPECT_EQ(s->getAttributeLocation(8), -1);
    EXPECT_GE(s->getUniformLocation("tint"), 0);
    {
        LogCapture cap;
        const float v[4] = {1, 1, 1, 1};
        s->setUniformParam(-1, v, ukVec4, 1);
        s->setUniformParam(0, v, 12, 1);
        EXPECT_EQ(cap.count("Setup uniform param fail, because param is invalid!"), 2);
        s->createImpl(kVS, sizeof(kVS) - 1, kPS, sizeof(kPS) - 1, layout, attrs, 1);
        EXPECT_EQ(s->getError(), Shader::seAlreadyExists);
    }
    s->release();

    struct Case {
        const char* what;
        const char* ps;
        const char* attr;
        int count;
        int32_t error;
    };
    const Case cases[] = {
        {"count differs from the layout", kPS, "position", 2, Shader::seInvalidParams},
        {"fragment does not compile", "void main() { gl_FragColor = nope; }", "position", 1, Shader::seCompile},
        {"attribute not in the program", kPS, "missing", 1, Shader::seAttributeNotFound},
        // Compiles (a prototype only), but cannot link: only the link status tells.
        {"program does not link", "vec4 f(); void main() { gl_FragColor = f(); }", "position", 1, Shader::seLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        Shader* bad = Shader::createShader("bad");
        const char* names[] = {c.attr, c.attr};
        bad->createImpl(kVS, sizeof(kVS) - 1, c.ps, static_cast<uint32_t>(std::strlen(c.ps)), layout, names, c.count);
        EXPECT_EQ(bad->getError(), c.error);
        if (c.error != Shader::seAttributeNotFound) {
            const float v[4] = {};
            bad->setUniformParam(0, v, ukVec4, 1);
            EXPECT_TRUE(cap.contains("Setup uniform param fail, because shader program is invalid!"));
        }
        bad->release();
    }
    Shader* missing = Shader::createFromFiles("nofile", "shaders/glsl/none.vs", "shaders/glsl/none.ps", layout,
                                              attrs, 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getError(), Shader::seFileNotFound);
    missing->release();
}

// ---- meshes ----

TEST_F(ResourcesTest, MeshPrimitiveCountsAndBounds) {
    const VertexLayout layout = positionLayout();
    const float verts[] = {0, 0, 10, 0, 0, 5, 0, 5, 10, 0, 10, 5, 3, 3};
    struct Case {
        int32_t kind;
        uint32_t count;
        uint32_t primitives;
        int32_t error;
    };
    const Case cases[] = {
        {pkTriangles, 6, 2, Mesh::meOK},         {pkTriangles, 7, 0, Mesh::meInvalidParams},
        {pkTriangleStrip, 4, 2, Mesh::meOK},     {pkLines, 3, 0, Mesh::meInvalidParams},
        {pkLineStrip, 3, 2, Mesh::meOK},         {pkPoints, 7, 7, Mesh::meOK},
        {pkNone, 3, 0, Mesh::meInvalidParams},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LogCapture cap;
        Mesh* m = Mesh::createMesh();
        m->createImpl(verts, c.count, c.kind, layout);
        EXPECT_EQ(m->getError(), c.error);
        EXPECT_EQ(m->getPrimitiveCount(), c.primitives);
        if (c.error == Mesh::meOK) {
            EXPECT_FLOAT_EQ(m->getBounds()[0], 10.f);
            EXPECT_FLOAT_EQ(m->getBounds()[1], 5.f);
            EXPECT_FLOAT_EQ(m->getBounds()[2], 0.f);  // 2D positions
        } else {
            EXPECT_TRUE(cap.asserted("0"));
        }
        m->release();
    }
}

TEST_F(ResourcesTest, IndexedMeshDrawsWithElementsAndRefusesASecondBuild) {
    const VertexLayout layout = positionLayout();
    const float verts[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const uint16_t idx[] = {0, 1, 2, 2, 1, 3};
    Mesh* m = Mesh::createMesh();
    m->createImpl(verts, 4, pkTriangles, layout, idx, 6, Mesh::itUnsignedShort);
    EXPECT_EQ(m->getError(), Mesh::meOK);
    EXPECT_EQ(m->getPrimitiveCount(), 2u);
    const uint32_t firstBuffer = static_cast<MeshES*>(m)->getVertexBuffer();
    {
        LogCapture cap;
        m->createImpl(verts, 4, pkTriangles, layout);
        EXPECT_EQ(m->getError(), Mesh::meAlreadyExists);
        EXPECT_EQ(static_cast<MeshES*>(m)->getVertexBuffer(), firstBuffer);
        Mesh* neg = Mesh::createMesh();
        neg->createImpl(verts, 4, pkTriangles, layout, idx, 6, -1);
        EXPECT_EQ(neg->getError(), Mesh::meInvalidIndexType);
        neg->release();
    }
    // Draw the full-screen quad through a flat shader into the off-screen target.
    const char* attrs[] = {"position"};
    Shader* s = Shader::createShader("flat");
    s->createImpl(kVS, sizeof(kVS) - 1, kPS, sizeof(kPS) - 1, layout, attrs, 1);
    drawFlat(m, s, {0, 0, 1, 1});
    EXPECT_EQ(context().pixel(10, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(context().pixel(120, 100), (Rgba{0, 0, 255, 255}));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s->release();
    m->release();
}

// Vertices written in place land in the buffer that draws, both where the buffer is mapped
// and where the driver has no mapping (the vertices then wait in client memory).
TEST_F(ResourcesTest, MeshVerticesWrittenInPlaceDraw) {
    const VertexLayout layout = positionLayout();
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1, 1, -1, -1, 1};
    const float bounds[6] = {2, 2, 0, -1, -1, 0};
    const char* attrs[] = {"position"};
    Shader* s = Shader::createShader("flat");
    s->createImpl(kVS, sizeof(kVS) - 1, kPS, sizeof(kPS) - 1, layout, attrs, 1);
    const auto mapRange = glMapBufferRange;
    for (const bool mapped : {true, false}) {
        SCOPED_TRACE(mapped);
        if (!mapped) __glewMapBufferRange = nullptr;
        Mesh* m = Mesh::createMesh();
        void* out = m->beginVertices(6, pkTriangles, layout);
        __glewMapBufferRange = mapRange;
        ASSERT_NE(out, nullptr);
        std::memcpy(out, quad, sizeof(quad));
        EXPECT_TRUE(m->endVertices(bounds));
        EXPECT_EQ(m->getError(), Mesh::meOK);
        EXPECT_EQ(m->getPrimitiveCount(), 2u);
        EXPECT_FLOAT_EQ(m->getBounds()[0], 2.f);
        EXPECT_FLOAT_EQ(m->getBounds()[3], -1.f);
        drawFlat(m, s, {0, 1, 0, 1});
        EXPECT_EQ(context().pixel(10, 10), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(context().pixel(120, 100), (Rgba{0, 255, 0, 255}));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m->release();
    }
    s->release();
}

TEST_F(ResourcesTest, MeshVerticesWrittenInPlaceRefuseMisuse) {
    const VertexLayout layout = positionLayout();
    const float bounds[6] = {};
    LogCapture cap;
    Mesh* m = Mesh::createMesh();
    EXPECT_EQ(m->beginVertices(7, pkTriangles, layout), nullptr);  // not whole triangles
    EXPECT_EQ(m->getError(), Mesh::meInvalidParams);
    m->release();
    m = Mesh::createMesh();
    EXPECT_FALSE(m->endVertices(bounds));  // nothing begun
    EXPECT_EQ(m->getError(), Mesh::meInvalidParams);
    m->release();
    // A second build is refused, and a mesh released while its buffer is mapped gives it back.
    m = Mesh::createMesh();
    ASSERT_NE(m->beginVertices(3, pkTriangles, layout), nullptr);
    EXPECT_EQ(m->beginVertices(3, pkTriangles, layout), nullptr);
    EXPECT_EQ(m->getError(), Mesh::meAlreadyExists);
    m->release();
    while (glGetError() != GL_NO_ERROR) {
    }
    Mesh* next = Mesh::createMesh();
    ASSERT_NE(next->beginVertices(3, pkTriangles, layout), nullptr);
    EXPECT_TRUE(next->endVertices(bounds));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    next->release();
}

TEST_F(ResourcesTest, MeshTableIsBounded) {
    std::vector<Mesh*> made;
    while (Mesh::getNumMeshes() < Mesh::kMaxMeshes) made.push_back(Mesh::createMesh());
    LogCapture cap;
    EXPECT_EQ(Mesh::createMesh(), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create mesh! Max number of meshes reached!"));
    for (Mesh* m : made) m->release();
    EXPECT_EQ(Mesh::getNumMeshes(), 0);
}

}  // namespace
