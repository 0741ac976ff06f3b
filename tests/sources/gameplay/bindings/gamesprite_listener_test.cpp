// A map object as the listener of game sprites, set by script: the finish reaches its
// script object's "onGameSpriteFinish"; an object that goes first, or clears itself, hears
// nothing; an ended game sprite refuses a listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/live_ref.h"
#include "game/GameSprite/script/game_sprite_exports.h"
#include "lua/luaBind.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/gamesprite_listener_exports.h"
#include "tests/native/game/GameSpriteFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(GameSprite);

namespace {

// Script objects note what they hear; one flagged so removes its map object in the call.
constexpr const char* kTwinScript = R"(
heard = {}
Twin = {}
Twin.__index = Twin
function Twin:onGameSpriteFinish(gs)
    heard[#heard + 1] = self.name .. ':' .. (gs and tostring(gs:getUID()) or 'nil')
    if self.removeOnFinish then self.obj:removeSelf() end
end
function Twin:destroy() end
function heardText() return table.concat(heard, ' ') end
)";

class GameSpriteListenerTest : public test::GameSpriteTest {
protected:
    void SetUp() override {
        GameSpriteTest::SetUp();
        registerGameplayExports();
        registerGameSpriteExports();
        registerGameSpriteListenerExports();
        ASSERT_TRUE(script.start());
        run(kTwinScript);
    }
    void TearDown() override {
        for (LiveRef<GameLuaObject>& o : mObjects) delete o.get();
        mObjects.clear();
        script.stop();
        GameSpriteTest::TearDown();
    }
    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(script.run(code, &error)) << error;
    }
    // A map object and its script object, both script globals under `name`.
    GameLuaObject* object(const std::string& name) {
        auto* o = new GameLuaObject;
        mObjects.emplace_back(o);
        lua_State* L = gLuaState;
        lua::push(L, o);
        lua_setglobal(L, name.c_str());
        run("twin = setmetatable({name = '" + name + "', obj = " + name + "}, Twin)");
        lua_getglobal(L, "twin");
        o->setScriptRef(static_cast<int32_t>(lua::to<LuaObjectRef>(L, -1)));
        lua_pop(L, 1);
        return o;
    }
    GameSprite* sprite(const char* name) {
        GameSprite* gs = gameSpriteAt(0, 0);
        lua::push(gLuaState, gs);
        lua_setglobal(gLuaState, name);
        return gs;
    }
    std::string uid(const GameSprite* gs) { return std::to_string(gs->getUID()); }

    test::ScriptRunner script;
    std::vector<LiveRef<GameLuaObject>> mObjects;
};

TEST_F(GameSpriteListenerTest, TheFinishReachesTheScriptObject) {
    object("a");
    object("b");
    GameSprite* first = sprite("first");
    GameSprite* second = sprite("second");
    const std::string firstUid = uid(first), secondUid = uid(second);
    // One object may listen to several sprites; the last listener set is the one told.
    run("gamesprite_setGameLuaObjectAsListener(first, a) "
        "gamesprite_setGameLuaObjectAsListener(second, a) "
        "gamesprite_setGameLuaObjectAsListener(second, b)");
    step(0.1f);  // without affectors both finish at once
    EXPECT_EQ(script.eval("heardText()"), "a:" + firstUid + " b:" + secondUid);
}

TEST_F(GameSpriteListenerTest, AnObjectThatGoesHearsNothingMore) {
    GameLuaObject* a = object("a");
    object("b");
    GameSprite* gs = sprite("gs");
    GameSprite* other = sprite("other");
    const std::string otherUid = uid(other);
    // b removes its map object while it is told.
    run("gamesprite_setGameLuaObjectAsListener(gs, a) gamesprite_setGameLuaObjectAsListener(other, b) "
        "twin.removeOnFinish = true");
    ASSERT_NE(gs->getListener(), nullptr);
    delete a;
    EXPECT_EQ(gs->getListener(), nullptr);
    step(0.1f);
    EXPECT_EQ(script.eval("heardText()"), "b:" + otherUid);
    EXPECT_EQ(mObjects[1].get(), nullptr);
}

TEST_F(GameSpriteListenerTest, NilClearsAndEndedSpritesRefuse) {
    object("a");
    GameSprite* cleared = sprite("cleared");
    GameSprite* ended = sprite("ended");
    {
        test::LogCapture log;
        run("gamesprite_setGameLuaObjectAsListener(cleared, a) gamesprite_setGameLuaObjectAsListener(cleared, nil) "
            "gamesprite_setGameLuaObjectAsListener(nil, a)");
        EXPECT_EQ(cleared->getListener(), nullptr);
        EXPECT_TRUE(log.assertions().empty());
    }
    ended->remove();
    {
        test::LogCapture log;
        run("gamesprite_setGameLuaObjectAsListener(ended, a)");
        EXPECT_TRUE(log.asserted("mGameSpriteIsValid"));
        EXPECT_EQ(ended->getListener(), nullptr);
    }
    step(0.1f);
    EXPECT_EQ(script.eval("heardText()"), "");
}

}  // namespace
