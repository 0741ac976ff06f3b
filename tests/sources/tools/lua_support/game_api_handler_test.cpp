// The star base's game-API event handler: calls by name with typed arguments, from the
// model and from bindings; an error inside the handler is logged and contained; the
// stack is left empty; nothing is called without a base or a handler object.

#include <gtest/gtest.h>

#include <string>

#include "sources/tools/lua_support/GameApiHandler.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

using lua_support::callGameApiHandler;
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
  return h
end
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
    base.callScript("onCrystalsChange", {gameAPI::ScriptArg::i(2), gameAPI::ScriptArg::t("tank")});
    callGameApiHandler("onTyped", 7, true, "text", static_cast<const char*>(nullptr), 2.5f);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(calls(), "onUpdatePower() onCrystalsChange(2,tank) onTyped(7,true,text,nil,2.5)");

    handler.detach();
    EXPECT_EQ(&base.getView(), &gameAPI::nullStarBaseView());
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
            callGameApiHandler(c.method, 1);
        else
            callGameApiHandler(c.method);
        EXPECT_TRUE(mLog->contains(c.logged)) << c.method << "\n" << mLog->text();
        EXPECT_EQ(lua_gettop(L), 0) << c.method;
    }
    // The handler goes on working after the errors.
    callGameApiHandler("onTyped", 1);
    EXPECT_EQ(calls(), "onTyped(1)");
}

TEST_F(GameApiHandlerTest, NothingIsCalledWithoutABaseOrAHandler) {
    GameApiHandler handler;
    callGameApiHandler("onTyped", 1);  // no base at all
    gameAPI::StarBase& base = loadBase(ownProfile());
    callGameApiHandler("onTyped", 2);  // a base whose view holds no handler
    ASSERT_TRUE(handler.attach(base));
    gameAPI::gStarBase = nullptr;
    callGameApiHandler("onTyped", 3);  // a handler, but no current base
    gameAPI::gStarBase = &base;
    callGameApiHandler("onTyped", 4);
    EXPECT_EQ(calls(), "onTyped(4)");

    // A script without the creating function leaves the base with a handler that calls nothing.
    ASSERT_TRUE(run("luaCreateGameAPIEventHandler = nil"));
    mLog->clear();
    EXPECT_FALSE(handler.attach(base));
    EXPECT_TRUE(mLog->contains("gave no handler object")) << mLog->text();
    EXPECT_FALSE(base.hasScriptObject());
    callGameApiHandler("onTyped", 5);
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
    callGameApiHandler("onTyped", 1);
    EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace lua_support_test
