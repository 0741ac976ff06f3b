// Animation-frame groups built from numbered materials on a real renderer, natively and
// from scripts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/2d/AnimSprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "sources/tools/game_tools.h"
#include "sources/tools/script/game_tools_exports.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

class AnimFrames : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        mTexture = Texture::create(tfRGBA8888, 4, 4, 0xff0000ffu, nullptr);
    }
    void TearDown() override {
        for (int32_t g : mGroups) AnimSprite::removeFramesStorage(g);
        for (Material* m : mMaterials) m->release();
        mTexture->release();
        GraphicsTest::TearDown();
    }
    void materials(const char* pattern, int from, int to) {
        for (int i = from; i <= to; ++i) {
            char name[64];
            snprintf(name, sizeof(name), pattern, i);
            mMaterials.push_back(Material::create(mTexture, name));
        }
    }
    int32_t load(const char* pattern, int32_t first, int32_t last, bool pingPong, game_tools::ErrorText* errors = nullptr) {
        const int32_t g = game_tools::_loadAnimFrames(pattern, first, last, pingPong, errors);
        if (g >= 0) mGroups.push_back(g);
        return g;
    }
    // The frames of a group as the numbers of their names.
    static std::string frames(int32_t group) {
        std::string out;
        for (int i = 0; Material* m = AnimSprite::getStorageFrame(group, i); ++i) {
            const std::string name = m->getName();
            out += (out.empty() ? "" : " ") + name.substr(name.rfind('_') + 1);
        }
        return out;
    }

    Texture* mTexture = nullptr;
    std::vector<Material*> mMaterials;
    std::vector<int32_t> mGroups;
};

TEST_F(AnimFrames, RangesPingPongAndCountingDown) {
    materials("fx_%d", 0, 3);
    EXPECT_EQ(frames(load("fx_%d", 1, 3, false)), "1 2 3");
    EXPECT_EQ(frames(load("fx_%d", 1, 3, true)), "1 2 3 2 1");
    EXPECT_EQ(frames(load("fx_%d", 1, 0, false)), "1 0");
    EXPECT_EQ(frames(load("fx_%d", 3, 1, true)), "3 2 1 2 3");
    game_tools::ErrorText errors;
    EXPECT_EQ(frames(load("fx_%d", -1, -1, false, &errors)), "1 2 3");
    EXPECT_STREQ(errors.c_str(), "_loadAnimFrames() Couldn't find material with name 'fx_4'\n");
}

TEST_F(AnimFrames, NoFrameGivesMinusOneAndTheReasons) {
    game_tools::ErrorText errors;
    EXPECT_EQ(load("none_%d", 1, 3, false, &errors), -1);
    EXPECT_EQ(std::string(errors.c_str()),
              "_loadAnimFrames() Couldn't find material with name 'none_1'\n"
              "_loadAnimFrames() numFrames is zero.\n"
              "\nperf mem:-1, cpu:-1");
}

TEST_F(AnimFrames, PatternsFromScriptsNeedExactlyOneIntegerConversion) {
    materials("p_%d", 1, 2);
    materials("100%%_%d", 1, 1);
    EXPECT_EQ(frames(load("100%%_%d", 1, 1, false)), "1");
    EXPECT_EQ(frames(load("p_%02d", 1, 1, false)), "") << "p_01 does not exist";
    for (const char* bad : {"p_%s", "p_%d_%d", "p_", "p_%n%d", "p_%d%", "%x"}) {
        test::LogCapture cap;
        game_tools::ErrorText errors;
        EXPECT_EQ(load(bad, 1, 2, false, &errors), -1) << bad;
        EXPECT_TRUE(cap.contains("Refused frame name pattern")) << bad;
    }
}

TEST_F(AnimFrames, ListsLongerThan1024FramesAreCut) {
    materials("big_%d", 1, 1030);
    test::LogCapture cap;
    const int32_t g = load("big_%d", 1, 1030, false);
    ASSERT_GE(g, 0);
    EXPECT_NE(AnimSprite::getStorageFrame(g, 1023), nullptr);
    EXPECT_EQ(AnimSprite::getStorageFrame(g, 1024), nullptr);
    EXPECT_TRUE(cap.contains("cut at 1024"));
    cap.clear();
    const int32_t p = load("big_%d", 1, 600, true);
    ASSERT_GE(p, 0);
    EXPECT_EQ(AnimSprite::getStorageFrame(p, 1024), nullptr);
    EXPECT_STREQ(AnimSprite::getStorageFrame(p, 1023)->getName(), "big_176");
    EXPECT_TRUE(cap.contains("cut at 1024"));
}

TEST_F(AnimFrames, ScriptsBuildGroupsAndReadTheirErrors) {
    materials("s_%d", 1, 2);
    registerToolFunctionExports();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    ASSERT_TRUE(script.run("g = createAnimFramesGroup('s_%d', 1, 2, true)"));
    const int32_t g = std::stoi(script.eval("g"));
    ASSERT_GE(g, 0);
    mGroups.push_back(g);
    EXPECT_EQ(frames(g), "1 2 1");
    EXPECT_EQ(script.eval("getCreateAnimFramesGroupError()"), "");
    EXPECT_EQ(script.eval("createAnimFramesGroup('q_%d', 1, 2, false)"), "-1");
    EXPECT_EQ(script.eval("getCreateAnimFramesGroupError()"),
              "_loadAnimFrames() Couldn't find material with name 'q_1'\n_loadAnimFrames() numFrames is zero.\n"
              "\nperf mem:-1, cpu:-1");
    script.stop();
}

}  // namespace
