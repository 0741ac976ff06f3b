#pragma once
// A script state holding the star base's classes, globals and constants, on the star
// base fixture's documents and bases: Lua cases are run one by one, each with its log
// and assertions captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file/file.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/tools/lua_support/ProfileSupport.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace lua_support_test {

// The head of a property-list document written inline.
inline constexpr const char* kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// One case of a table: an expression, its expected value, and a text the log or the
// assertions must hold after it ("" for none: then nothing may be asserted).
struct Case {
    const char* expr;
    const char* expected;
    const char* logged;
};

class ScriptTest : public starbase_test::FullBaseTest {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        file::Roots roots;
        roots.data = ".";
        file::init(roots);
        registerStarBaseSupportExports();
        registerProfileSupportExports();
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
        // The scripts' vector constructor.
        ASSERT_EQ(luaL_dostring(L, "function Vec2(x, y) return {x = x, y = y} end"), 0);
    }
    void TearDown() override {
        luaQuv::close();
        file::shutdown();
        FullBaseTest::TearDown();
    }

    // Evaluates an expression; its value as text ("nil" for nil), or "error: ...".
    std::string eval(const std::string& expr) {
        const int top = lua_gettop(L);
        const std::string code = "return tostring(" + expr + ")";
        std::string out;
        if (luaL_loadbuffer(L, code.data(), code.size(), "case") != 0 || luaQuv::pcallOn(L, 0, 1) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        else
            out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, top);
        return out;
    }

    bool run(const std::string& code) {
        const int top = lua_gettop(L);
        const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "case") == 0 && luaQuv::pcallOn(L, 0, 0) == 0;
        lua_settop(L, top);
        return ok;
    }

    // Runs a table of cases, each against a fresh log.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            mLog->clear();
            EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
            if (*c.logged) {
                EXPECT_TRUE(mLog->contains(c.logged) || mLog->asserted(c.logged)) << c.expr << "\n" << mLog->text();
            } else {
                EXPECT_TRUE(mLog->assertions().empty()) << c.expr << ": " << mLog->assertions()[0].expression;
                EXPECT_FALSE(mLog->contains("function must return")) << c.expr;
            }
        }
    }

    // The building of that UID as a global handle of class T.
    template <class T>
    void bind(const char* global, int32_t uid) {
        T* object = dynamic_cast<T*>(mBase->findBuilding(uid));
        ASSERT_NE(object, nullptr) << uid;
        lua::push(L, object);
        lua_setglobal(L, global);
    }

    // The names of the actions queued since the last call.
    std::vector<std::string> actionNames() {
        std::vector<std::string> names;
        for (const starbase_test::Action& a : takeActions()) names.push_back(a.name);
        return names;
    }

    lua_State* L = nullptr;
};

}  // namespace lua_support_test
