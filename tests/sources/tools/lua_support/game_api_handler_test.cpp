// The star base's game-API event handler: the model's declared callbacks with typed
// arguments, methods of the handler or global functions; an error inside the handler is
// logged and contained; the stack is left empty; no method is called without a handler
// object.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/plist/plist.h"
#include "sources/tools/lua_support/GameApiHandler.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

using gameAPI::ScriptArg;
using gameAPI::ScriptCallback;
using lua_support::GameApiHandler;

// A handler that writes every call into the global "calls" as "name(arg,arg)".
constexpr const char* kHandlerScript = R"lua(
calls = {}
local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end
function luaCreateGameAPIEventHandler()
  local h = {}
  function h:onUpdatePower(...) record("onUpdatePower", ...) end
  function h:onCrystalsChange(...) record("onCrystalsChange", ...) end
  function h:onTyped(...) record("onTyped", ...) end
  function h:onBroken(...) error("handler broke") end
  function h:onMassacreRatingLoaded(tree, ...)
    record("onMassacreRatingLoaded", type(tree), ...)
  end
  return h
end
function onWarGamesLoaded(...) record("global:onWarGamesLoaded", ...) end
function getBattleAnalyticsString() return "stats" end
)lua";

class GameApiHandlerTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(run(kHandlerScript));
    }
    std::string calls() { return eval("table.concat(calls, ' ')"); }
};

TEST_F(GameApiHandlerTest, CallsReachTheHandlerByNameWithTypedArguments) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    GameApiHandler handler;
    ASSERT_TRUE(handler.attach(base));
    EXPECT_EQ(&base.getView(), &handler);

    base.callScript("onUpdatePower");  // the model's call through its view
    base.callScript("onCrystalsChange", {ScriptArg::i(2), ScriptArg::t("tank")});
    handler.call({"onTyped", "iubtt"}, {ScriptArg::i(-7), ScriptArg::u(4000000000u), ScriptArg::b(true),
                                        ScriptArg::t("text"), ScriptArg::t(nullptr)});
    base.callScript("onWarGamesLoaded");  // a global function
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(calls(),
              "onUpdatePower() onCrystalsChange(2,tank) onTyped(-7,4000000000,true,text,nil) "
              "global:onWarGamesLoaded()");

    handler.detach();
    EXPECT_EQ(&base.getView(), &gameAPI::nullStarBaseView());
}

// A declared function gives its first value back; a missing one gives nothing.
TEST_F(GameApiHandlerTest, AFunctionGivesItsTextBack) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    GameApiHandler handler;
    ASSERT_TRUE(handler.attach(base));
    gameAPI::ScriptResult r;
    EXPECT_TRUE(base.callScriptFunction("getBattleAnalyticsString", r));
    EXPECT_EQ(r.kind, gameAPI::ScriptResult::kString);
    EXPECT_EQ(r.text, "stats");
    EXPECT_TRUE(base.callScriptFunction("getBattleAliveUnitsString", r));
    EXPECT_EQ(r.kind, gameAPI::ScriptResult::kNone);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GameApiHandlerTest, AnErrorInsideTheHandlerIsLoggedAndContained) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    GameApiHandler handler;
    ASSERT_TRUE(handler.attach(base));
    struct Case {
        const char* method;
        bool typed;
        const char* logged;
    };
    for (const Case& c :
         {Case{"onBroken", false, "callLuaObjProc error: onBroken "}, Case{"onBroken", true, "handler broke"},
          Case{"onMissing", false, "callLuaObjProc error: onMissing "}, Case{"onMissing", true, "attempt to call"}}) {
        mLog->clear();
        if (c.typed)
            handler.call({c.method, "i"}, {ScriptArg::i(1)});
        else
            handler.call({c.method, ""}, {});
        EXPECT_TRUE(mLog->contains(c.logged)) << c.method << "\n" << mLog->text();
        EXPECT_EQ(lua_gettop(L), 0) << c.method;
    }
    // A missing global is a warning naming it.
    ASSERT_TRUE(run("onWarGamesLoaded = nil"));
    mLog->clear();
    base.callScript("onWarGamesLoaded");
    EXPECT_TRUE(mLog->contains("callLuaProc error: onWarGamesLoaded ")) << mLog->text();
    // The handler goes on working after the errors.
    handler.call({"onTyped", "i"}, {ScriptArg::i(1)});
    EXPECT_EQ(calls(), "onTyped(1)");
}

// Reading the tree is the massacre and corporate-war tests' part, which have its class.
TEST_F(GameApiHandlerTest, ATreeArgumentReachesTheHandler) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    GameApiHandler handler;
    ASSERT_TRUE(handler.attach(base));
    const std::string text = "<plist><dict><key>rank</key><integer>3</integer></dict></plist>";
    std::unique_ptr<plist::Element> tree(plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr));
    ASSERT_TRUE(tree);
    base.callScript("onMassacreRatingLoaded", {ScriptArg::tree(tree.get())});
    base.callScript("onMassacreRatingLoaded", {ScriptArg::tree(nullptr)});
    EXPECT_EQ(calls(), "onMassacreRatingLoaded(userdata) onMassacreRatingLoaded(userdata)");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GameApiHandlerTest, NoMethodIsCalledWithoutAHandlerObject) {
    GameApiHandler handler;
    handler.call({"onTyped", "i"}, {ScriptArg::i(1)});  // not attached
    gameAPI::StarBase& base = loadBase(ownProfile());
    base.callScript("onUpdatePower");  // a base whose view holds no handler
    ASSERT_TRUE(handler.attach(base));
    handler.call({"onTyped", "i"}, {ScriptArg::i(4)});
    EXPECT_EQ(calls(), "onTyped(4)");

    // A script without the creating function leaves the base with a handler that calls nothing.
    ASSERT_TRUE(run("luaCreateGameAPIEventHandler = nil"));
    mLog->clear();
    EXPECT_FALSE(handler.attach(base));
    EXPECT_TRUE(mLog->contains("gave no handler object")) << mLog->text();
    EXPECT_FALSE(base.hasScriptObject());
    handler.call({"onTyped", "i"}, {ScriptArg::i(5)});
    base.callScript("onUpdatePower");
    EXPECT_EQ(calls(), "onTyped(4)");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GameApiHandlerTest, AHandlerOutlivingItsBaseLeavesTheFreedBaseAlone) {
    loadBase(ownProfile());
    GameApiHandler handler;
    ASSERT_TRUE(handler.attach(*mBase));
    mBase.reset();
    handler.detach();  // would write the freed base's view
    handler.call({"onTyped", "i"}, {ScriptArg::i(1)});
    EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace lua_support_test
