// Every method of every class the modules register, called with a wrong self, with a
// destroyed object and with arguments of wrong types: each call ends in a logged script
// error or warning, never in a crash, and leaves the script stack as it was. The walk
// covers whatever the type registry holds; only the objects handed to the third kind of
// call are made by the test, for the classes that it can make without side effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/modules.h"
#include "core/live_object.h"
#include "core/plist/script/elem_exports.h"
#include "core/quv_time.h"
#include "game/GameSound/GameSound.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "sources/pages/script/base_page_exports.h"
#include "sources/tools/GameRandom.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/BindingWalk.h"
#include "ui/script/ui_element_exports.h"
#include "ui/script/ui_prop_exports.h"

QUV_LUA_DECLARE_CLASS(Texture);
QUV_LUA_DECLARE_CLASS(Material);
QUV_LUA_DECLARE_CLASS(Sprite);
QUV_LUA_DECLARE_CLASS(AnimSprite);
QUV_LUA_DECLARE_CLASS(GameSound::Affector);
QUV_LUA_DECLARE_CLASS(quv_time::TimeDate);
QUV_LUA_DECLARE_CLASS(GameRandom);

namespace {

struct StillAffector : GameSound::Affector {
    bool update(GameSound*, float) override { return true; }
    Affector* clone() const override { return new StillAffector(); }
};

std::vector<std::string>& scriptErrors() {
    static std::vector<std::string> e;
    return e;
}
void recordScriptError(const char* text) { scriptErrors().emplace_back(text ? text : ""); }

int nothing(lua_State*) { return 0; }

class Bindings : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        startup::registerModules();
        UIElement::init();
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
        gLuaErrorCallback = &recordScriptError;
        ASSERT_EQ(luaL_dostring(L, "function Vec2(x, y) return {x = x, y = y} end"), 0);
        mTexture = Texture::create(tfRGBA8888, 8, 8, 0xff0000ffu, nullptr);
        mMaterial = Material::create(mTexture, "bindings_sample");
        mFrames = AnimSprite::addFramesStorage(&mMaterial, 1);
    }
    void TearDown() override {
        luaQuv::close();
        for (BasePage* p : mPages) delete p;
        for (GameSound::Affector* a : mAffectors) a->release();
        UIElement::shutdown();
        AnimSprite::removeFramesStorage(mFrames);
        mMaterial->release();
        mTexture->release();
        GraphicsTest::TearDown();  // the renderer's shutdown takes the sample sprites
    }

    // Pushes a fresh object of the class named so, when the test can make one.
    bool pushSample(const std::string& name) {
        // Elements hang below the screen, whose shutdown frees them.
        const auto element = [] {
            UIElement* e = UIElement::create("sample", true);
            gScreenElement->addChild(e);
            return e;
        };
        // A method with wrong arguments may have removed the frames of storage 0.
        if (!AnimSprite::getStorageFrame(mFrames, 0)) mFrames = AnimSprite::addFramesStorage(&mMaterial, 1);
        const std::map<std::string, std::function<void()>> makers = {
            {"Texture", [&] { lua::push(L, mTexture); }},
            {"Material", [&] { lua::push(L, mMaterial); }},
            {"Sprite", [&] { lua::push(L, Sprite::create(mMaterial, 0)); }},
            {"AnimSprite", [&] { lua::push(L, AnimSprite::create(mFrames, 0)); }},
            {"GameSoundAffector", [&] { lua::push(L, mAffectors.emplace_back(new StillAffector())); }},
            {"UIElement", [&] { lua::push(L, element()); }},
            {"UIPImage", [&] { lua::push(L, element()->obtainImageProp()); }},
            {"UIPButton", [&] { lua::push(L, element()->obtainButtonProp()); }},
            {"UIPText", [&] { lua::push(L, element()->obtainTextProp()); }},
            {"UIPBar", [&] { lua::push(L, element()->obtainBarProp()); }},
            {"UIPScaledBg", [&] { lua::push(L, element()->obtainScaledBgProp()); }},
            {"UIPScreenResizable", [&] { lua::push(L, element()->obtainScreenResizableProp()); }},
            {"UIPScroller", [&] { lua::push(L, element()->obtainScrollerProp()); }},
            {"UIPSlider", [&] { lua::push(L, element()->obtainSliderProp()); }},
            {"UIPTextEdit", [&] { lua::push(L, element()->obtainTextEditProp()); }},
            {"UIPTouchWall", [&] { lua::push(L, element()->obtainTouchWallProp()); }},
            {"UIPClipRect", [&] { lua::push(L, element()->obtainClipRectProp()); }},
            {"BasePage", [&] { lua::push(L, mPages.emplace_back(new GUIPage())); }},
            {"Elem", [&] { plist_lua::pushElem(L, plist::Elem(mTree.get()), mTreeOwner); }},
            {"TimeDate", [&] { lua::push(L, quv_time::getTimeDate()); }},
            {"GameRandom", [&] { lua::push(L, GameRandom()); }},
        };
        auto it = makers.find(name);
        if (it == makers.end()) return false;
        it->second();
        if (!lua_isnil(L, -1)) return true;
        ADD_FAILURE() << "no sample " << name;
        lua_pop(L, 1);
        return false;
    }

    // Calls `f` with the `n` values on top as its arguments, protected. Gives the error
    // text, or "" after a call that went through; the stack is left as it was. A new
    // element the call hands back is hung below the screen, whose shutdown frees it.
    std::string call(lua_CFunction f, int n) {
        return test::callProtected(L, f, n, [this](int first, int last) {
            for (int i = first; i <= last; ++i) {
                UIElement* e = lua::to<UIElement*>(L, i);
                if (e && e != gScreenElement && !e->getParent() && !e->isRemoved()) gScreenElement->addChild(e);
            }
        });
    }

    lua_State* L = nullptr;
    Texture* mTexture = nullptr;
    Material* mMaterial = nullptr;
    int32_t mFrames = -1;
    std::vector<BasePage*> mPages;
    std::vector<GameSound::Affector*> mAffectors;
    // A tree of the test's own, for the property-list class.
    std::unique_ptr<plist::Element> mTree{plist::createDict(nullptr, nullptr)};
    plist_lua::TreeOwner mTreeOwner{mTree.get()};
};

TEST_F(Bindings, EveryMethodRefusesWrongSelvesAndDestroyedObjectsAndSurvivesWrongArguments) {
    const std::vector<const lua::ClassInfo*>& classes = lua::registeredClasses();
    ASSERT_GE(classes.size(), 15u);

    test::LogCapture cap;
    int withObject = 0;
    // (a) wrong selves and (b) destroyed objects: the shared walk; (c) here.
    test::walkWrongSelves(L, classes, cap, [] { return scriptErrors().size(); }, [&](const lua::ClassInfo& info, int row) {
        const LuaMethodTable& methods = *info.methods;
        const std::string where = std::string(info.name) + "." + methods.regs[row].name;
        // (c) a fresh object with a function for every argument, which no argument
        // type takes: each is a warning and its fallback value.
        const int arity = methods.arity[row];
        if (arity != 0 && pushSample(info.name)) {
            ++withObject;
            cap.clear();
            const int n = arity < 0 ? 2 : arity;
            for (int i = 0; i < n; ++i) lua_pushcfunction(L, nothing);
            const std::string error = call(methods.regs[row].func, n + 1);
            EXPECT_EQ(error, "") << where;
            if (arity > 0) EXPECT_TRUE(cap.contains("function must return a ")) << where << ":\n" << cap.text();
        }
    });
    EXPECT_GT(withObject, 50);
    EXPECT_FALSE(cap.asserted("lua_gettop(mL) == mTop + mChange"));
}

}  // namespace
