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

// What a handle of the wrong class points at: zeros, so that a binding that took it
// would read an empty object rather than another one.
alignas(16) unsigned char gNoObject[4096];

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

bool isA(const lua::ClassInfo* c, const lua::ClassInfo& base) {
    for (; c; c = c->base)
        if (c == &base) return true;
    return false;
}

// A handle of `info`'s class on any pointer, slot and generation.
void pushHandle(lua_State* L, const lua::ClassInfo& info, void* p, uint32_t slot, uint32_t generation) {
    const size_t size = std::max(info.containerSize, sizeof(LuaHandleContainer));
    new (lua_newuserdata(L, size)) LuaHandleContainer(p, slot, generation);
    lua::detail::pushContainerMetatable(L, info);
}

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
        const int top = lua_gettop(L) - n;
        lua::StackGuard guard(L, -n);
        lua_pushcfunction(L, f);
        lua_insert(L, top + 1);
        std::string error;
        if (luaQuv::pcallOn(L, n, LUA_MULTRET) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        } else {
            EXPECT_LE(lua_gettop(L) - top, 1);  // a binding gives at most one result
            for (int i = top + 1; i <= lua_gettop(L); ++i) {
                UIElement* e = lua::to<UIElement*>(L, i);
                if (e && e != gScreenElement && !e->getParent() && !e->isRemoved()) gScreenElement->addChild(e);
            }
        }
        lua_settop(L, top);
        return error;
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

    LiveObject live;
    uint32_t deadSlot = 0, deadGeneration = 0;
    {
        LiveObject gone;
        deadSlot = gone.liveSlot();
        deadGeneration = gone.liveGeneration();
    }
    test::LogCapture cap;
    int withObject = 0;
    for (const lua::ClassInfo* info : classes) {
        // A class that is neither this one's base nor derived from it.
        const lua::ClassInfo* unrelated = nullptr;
        for (const lua::ClassInfo* other : classes)
            if (!isA(other, *info) && !isA(info, *other)) unrelated = other;
        ASSERT_NE(unrelated, nullptr) << info->name;

        const LuaMethodTable& methods = *info->methods;
        for (int row = 0; row < methods.numRegs; ++row) {
            const std::string where = std::string(info->name) + "." + methods.regs[row].name;
            if (where.ends_with(".__gc")) continue;
            const lua_CFunction f = methods.regs[row].func;

            // (a) a number, a text and a live object of another class as self.
            for (int kind = 0; kind < 3; ++kind) {
                if (kind == 0) lua_pushnumber(L, 5);
                else if (kind == 1) lua_pushstring(L, "text");
                else pushHandle(L, *unrelated, gNoObject, live.liveSlot(), live.liveGeneration());
                const size_t reported = scriptErrors().size();
                const std::string error = call(f, 1);
                EXPECT_NE(error.find("bad argument #1"), std::string::npos) << where << " (" << kind << "): " << error;
                EXPECT_NE(error.find(" expected, got "), std::string::npos) << where << ": " << error;
                EXPECT_EQ(scriptErrors().size(), reported + 1) << where;
            }

            // (b) an object of this class that is gone.
            if (info->tracked) {
                cap.clear();
                pushHandle(L, *info, gNoObject, deadSlot, deadGeneration);
                const std::string error = call(f, 1);
                EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << where << ": " << error;
                EXPECT_TRUE(cap.contains(std::string(info->name) + " object used after it was destroyed\n")) << where;
            }

            // (c) a fresh object with a function for every argument, which no argument
            // type takes: each is a warning and its fallback value.
            const int arity = methods.arity[row];
            if (arity != 0 && pushSample(info->name)) {
                ++withObject;
                cap.clear();
                const int n = arity < 0 ? 2 : arity;
                for (int i = 0; i < n; ++i) lua_pushcfunction(L, nothing);
                const std::string error = call(f, n + 1);
                EXPECT_EQ(error, "") << where;
                if (arity > 0) EXPECT_TRUE(cap.contains("function must return a ")) << where << ":\n" << cap.text();
            }
        }
    }
    EXPECT_GT(withObject, 50);
    EXPECT_FALSE(cap.asserted("lua_gettop(mL) == mTop + mChange"));
}

}  // namespace
