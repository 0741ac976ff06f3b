// The developer center's texture memory report over real textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform_callbacks.h"
#include "graphics/render/Texture.h"
#include "sources/developer/dev_center.h"
#include "tests/native/graphics/GraphicsFixture.h"

namespace {

std::vector<std::string> gTitles, gPages;
void recordPage(const char* title, const char* text, void (*)()) {
    gTitles.emplace_back(title);
    gPages.emplace_back(text);
}

class TextureReport : public test::GraphicsTest {
protected:
    void TearDown() override {
        for (Texture* t : mTextures) t->release();
        gPlatformCallbacks.showAlert = nullptr;
        test::GraphicsTest::TearDown();
    }
    void make(const char* name, uint32_t size, TextureFormat format = tfRGBA8888) {
        mTextures.push_back(Texture::create(format, size, size, 0xff00ff00u, name));
        ASSERT_NE(mTextures.back(), nullptr);
    }
    std::vector<Texture*> mTextures;
};

}  // namespace

TEST_F(TextureReport, LargestFirstInPagesOfFifty) {
    gTitles.clear();
    gPages.clear();
    gPlatformCallbacks.showAlert = &recordPage;
    const int before = Texture::getNumTextures();
    for (int i = 0; i < 119; ++i) make(("asset_" + std::to_string(1000 + i)).c_str(), 16);
    make("asset_big", 1024);              // 4 MB
    make("_rt_scene", 512, tfRGB565);     // 0.5 MB, a run-time texture
    dev_center::showTextureMemoryInfo();

    // Three asset pages and at least one run-time page; the registry may hold textures of
    // the renderer itself, which are run-time or asset textures as their names say.
    ASSERT_GE(gPages.size(), 4u);
    for (const std::string& t : gTitles) EXPECT_EQ(t, gTitles[0]);
    EXPECT_EQ(gTitles[0].rfind("Total Texture Size: ", 0), 0u);
    EXPECT_EQ(gPages[0].rfind("Asset textures [0..50]:\nTotal size: 4 MB\n=============================\n"
                              "asset_big: 4.00MB, 8888\n", 0), 0u)
        << gPages[0];
    if (before == 0) {
        EXPECT_EQ(gTitles[0], "Total Texture Size: 4 MB");
        EXPECT_EQ(gPages[1].rfind("Asset textures [50..100]:", 0), 0u);
        EXPECT_EQ(gPages[2].rfind("Asset textures [100..120]:", 0), 0u);
        EXPECT_EQ(gPages[3], "Runtime textures [0..1]:\nTotal size: 0 MB\n=============================\n"
                             "_rt_scene: 0.50MB, 565");
    }
    EXPECT_NE(gPages[0].find("\nasset_1000: 0.00MB, 8888"), std::string::npos);
}
