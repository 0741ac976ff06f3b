// The scripts' tool functions that draw, on a real renderer: sprites, text sprites and
// animated sprites, colour adjustment, the typewriter step on a real text, object
// identity and RenderHelper's window of drawn layers.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "graphics/script/sprite_exports.h"
#include "graphics/text/quv_freetype.h"
#include "graphics/text/text_material.h"
#include "lua/luaBind.h"
#include "sources/tools/game_tools.h"
#include "sources/tools/script/game_tools_exports.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"
#include "tools/tools.h"
#include "ui/UIElement.h"
#include "ui/elems/props/UIPText.h"
#include "ui/script/ui_element_exports.h"

QUV_LUA_DECLARE_CLASS(Sprite);
QUV_LUA_DECLARE_CLASS(UIElement);

namespace {

using test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};

// Every text the UI asks for, rendered for real.
std::vector<std::string> gRendered;
Material* recordingRenderer(const UIPText::RenderRequest& r, UIPText::RenderResult&) {
    gRendered.push_back(r.wide ? tools::wideToUtf8(static_cast<const char16_t*>(r.text), nullptr)
                               : static_cast<const char*>(r.text));
    return quv_freetype::createTextMaterial(r.text, r.wide, r.maxWidth, r.fontName, r.fontSize, r.color, r.maxHeight,
                                            r.align, r.ellipsis, r.maxLines, r.lineSpacing);
}

class ToolsGL : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(quv_freetype::init());
        ASSERT_TRUE(quv_freetype::loadFont("Bender", "fonts/Bender.otf"));
        Texture* t = Texture::create(tfRGBA8888, 16, 16, 0xff0000ffu, nullptr);
        mRed = Material::create(t, "tool_red");
        t->release();
        registerSpriteExports();
        registerUIElementExports();
        registerToolFunctionExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        if (mRed) mRed->release();
        quv_freetype::shutdown();
        GraphicsTest::TearDown();
    }
    test::ScriptRunner script;
    Material* mRed = nullptr;
};

TEST_F(ToolsGL, SpritesFromScripts) {
    ASSERT_TRUE(script.run("s = tools_createSprite('tool_red', 5, {x = 20, y = 30})"));
    EXPECT_EQ(script.eval("s:getLayer() .. ' ' .. s:getPosition().x .. ' ' .. s:getPosition().y"), "5 20 30");
    EXPECT_EQ(script.eval("s:isVisible()"), "true");
    frame();
    EXPECT_EQ(mainPixel(24, 34), kRed);

    std::string reported;
    game_tools::Hooks hooks;
    static std::string* sink;
    sink = &reported;
    hooks.reportError = [](const char* category, const char* text) { *sink = std::string(category) + "|" + text; };
    game_tools::setHooks(hooks);
    {
        test::LogCapture log;
        EXPECT_EQ(script.eval("tools_createSprite('no_such', 1, {x = 0, y = 0})"), "nil");
        EXPECT_TRUE(log.contains("could not get material no_such from atlas"));
        EXPECT_TRUE(log.asserted("sp"));
    }
    game_tools::setHooks({});
    EXPECT_EQ(reported.rfind("Lua Error|createSprite failed: no_such stack traceback:", 0), 0u) << reported;

    // The same object pushed twice: two values, one object.
    lua_getglobal(gLuaState, "s");
    Sprite* s = lua::opt<Sprite*>(gLuaState, -1);
    lua_pop(gLuaState, 1);
    ASSERT_NE(s, nullptr);
    lua::push(gLuaState, s);
    lua_setglobal(gLuaState, "again");
    EXPECT_EQ(script.eval("rawequal(s, again)"), "false");
    EXPECT_EQ(script.eval("tools_arePointersEaqual(s, again)"), "true");
    EXPECT_EQ(script.eval("tools_arePointersEaqual(s, nil)"), "false");
    EXPECT_EQ(script.eval("tools_arePointersEaqual(nil, nil)"), "true");

    // Colour adjustment puts a colour-matrix shader on the sprite; nil does nothing.
    ASSERT_TRUE(script.run("adjustSpriteColor(s, 0, 0, -1) adjustSpriteColor(nil, 1, 1, 1)"));
    ASSERT_NE(s->getShaderInfo(), nullptr);
    EXPECT_NE(dynamic_cast<SSISpriteColorMatrix*>(s->getShaderInfo()), nullptr);

    ASSERT_TRUE(script.run("tools_destroySprite(s) tools_destroySprite(nil)"));
    frame();
    EXPECT_NE(mainPixel(24, 34), kRed);

    const std::string size = script.eval("tools_getScreenSize().x .. 'x' .. tools_getScreenSize().y");
    EXPECT_EQ(size, std::to_string(Render::get()->getScreenWidth()) + "x" + std::to_string(Render::get()->getScreenHeight()));
}

TEST_F(ToolsGL, TextAndAnimatedSprites) {
    ASSERT_TRUE(script.run(
        "t = tools_createTextSprite('HH', 0, 7, {x = 10, y = 10}, 0, 'Bender', 20, 0xFFFFFFFF, 0, 0, true)"));
    EXPECT_EQ(script.eval("t:getLayer()"), "7");
    EXPECT_EQ(script.eval("t:getSize().x > 0"), "true");
    ASSERT_TRUE(script.run("tools_destroySprite(t)"));
    {
        test::LogCapture log;
        EXPECT_EQ(script.eval("tools_createTextSprite('abc', 0, 1, {x = 0, y = 0}, 0, 'missing', 20, 0, 0, 0, false)"),
                  "nil");
        EXPECT_TRUE(log.contains("could not render text 'abc' with fontName 'missing'"));
    }
    ASSERT_TRUE(script.run("g = createAnimFramesGroup('tool_red', 1, 1, false)"));
    Texture* t = Texture::create(tfRGBA8888, 8, 8, 0xff0000ffu, nullptr);
    Material* f1 = Material::create(t, "tool_anim_1");
    Material* f2 = Material::create(t, "tool_anim_2");
    t->release();
    ASSERT_TRUE(script.run("g = createAnimFramesGroup('tool_anim_%d', 1, -1, true)"));
    EXPECT_EQ(script.eval("getCreateAnimFramesGroupError()"), "_loadAnimFrames() Couldn't find material with name 'tool_anim_3'\n");
    EXPECT_EQ(script.eval("g >= 0"), "true");
    ASSERT_TRUE(script.run("a = createAnimSprite(g, 3, {x = 1, y = 2})"));
    EXPECT_EQ(script.eval("a:getLayer() .. ' ' .. a:getPosition().x"), "3 1");
    ASSERT_TRUE(script.run("tools_destroySprite(a)"));
    AnimSprite::removeFramesStorage(static_cast<int32_t>(std::stod(script.eval("g"))));
    f1->release();
    f2->release();
}

TEST_F(ToolsGL, TypewriterSteps) {
    UIPText::setRenderer(&recordingRenderer);
    UIElement* label = UIElement::create("label", true);
    label->setSize({70, 200});
    UIPText* text = label->obtainTextProp();
    ASSERT_TRUE(text->setup("start", "Bender", 20, 0xFFFFFFFFu, {70, 200}, 0, 0, false, 0));
    lua::push(gLuaState, label);
    lua_setglobal(gLuaState, "label");
    struct Case {
        const char* text;
        const char* progress;
        int total;
        const char* shown;  // null: unchanged
    };
    const Case cases[] = {
        {"hello world", "1", 11, "hello world"},  // the last step shows the whole text
        {"hello world", "2.5", 11, "hello world"},
        {"hello world", "0.5", 11, "hello"},
        {"hello world", "0.6", 11, "hello "},
        {"<clr:ff0000>ab</clr>cd", "0.5", 4, "<clr:ff0000>ab"},
        // The word being typed would wrap: it starts on the next line already.
        {"aa bbbbbbbbbbbb", "0.3", 15, "aa\nb"},
        {"hello", "0", 5, nullptr},
        {"hello", "-1", 5, nullptr},
        {"", "1", 5, nullptr},
        {"hello", "1", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.progress);
        gRendered.clear();
        ASSERT_TRUE(script.run(std::string("tools_fillTextString(label, '") + c.text + "', " + c.progress + ", " +
                               std::to_string(c.total) + ")"));
        if (!c.shown) {
            EXPECT_TRUE(gRendered.empty());
            continue;
        }
        ASSERT_FALSE(gRendered.empty());
        EXPECT_EQ(gRendered.back(), c.shown);
    }
    gRendered.clear();
    ASSERT_TRUE(script.run("tools_fillTextString(nil, 'abc', 1, 3)"));
    EXPECT_TRUE(gRendered.empty());
    UIPText::setRenderer(nullptr);
    label->remove();
    UIElement::freeRemoved();
}

TEST_F(ToolsGL, RenderHelperShowsOnlyItsWindowOfLayers) {
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 4; ++i) {
        Sprite* s = new Sprite(mRed, 100 * i + 50);  // layers 50, 150, 250, 350
        s->setPosition(static_cast<float>(i * 20), 0.f);
        s->setSize(16, 16);
        sprites.push_back(s);
    }
    auto drawn = [&] {
        frame();
        std::string out;
        for (int i = 0; i < 4; ++i)
            if (mainPixel(i * 20 + 8, 8) == kRed) out += std::to_string(100 * i + 50) + " ";
        return out;
    };
    EXPECT_EQ(drawn(), "50 150 250 350 ");
    ASSERT_TRUE(script.run("RenderHelper:setLayerThresholds(100, 200)"));
    EXPECT_EQ(drawn(), "150 ");
    EXPECT_EQ(Render::get()->getMergedSkipRanges().size(), 2u);
    // A second call first removes the ranges of the first.
    ASSERT_TRUE(script.run("RenderHelper.setLayerThresholds(RenderHelper, 200, 400)"));
    EXPECT_EQ(drawn(), "250 350 ");
    ASSERT_TRUE(script.run("RenderHelper:setLayerThresholds(-2147483648, 2147483647)"));
    EXPECT_EQ(drawn(), "50 150 250 350 ");
    EXPECT_TRUE(Render::get()->getMergedSkipRanges().empty());
    std::string error;
    EXPECT_FALSE(script.run("RenderHelper.setLayerThresholds(nil, 1, 2)", &error));
    EXPECT_NE(error.find("bad argument #1"), std::string::npos) << error;
    for (Sprite* s : sprites) s->release();
}

}  // namespace
