#pragma once
// A real script state with the test classes registered, the log captured and the
// error callback recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file/file.h"
#include "lua/luaQuv.h"
#include "tests/native/lua/TestClasses.h"
#include "tests/support/LogCapture.h"

namespace test_lua {

class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        file::Roots roots;
        roots.data = dataRoot();
        file::init(roots);
        registerTestExports();
        errors().clear();
        luaQuv::setGameErrorHandler(&LuaFixture::onScriptError);
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
    }
    void TearDown() override {
        luaQuv::close();
        luaQuv::setGameErrorHandler(nullptr);
        file::shutdown();
    }

    // The data storage of the tests: tests/native/lua/data.
    static const char* dataRoot() { return LUA_TEST_DATA_DIR; }

    // Runs a chunk under the message handler; false with the error text in `error`.
    bool run(const std::string& code, std::string* error = nullptr) {
        int top = lua_gettop(L);
        if (!luaQuv::loadScript_with_data(L, const_cast<char*>(code.data()), code.size(), "test")) return false;
        int status = luaQuv::pcallOn(L, 0, 0);
        if (status != 0 && error) *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, top);
        return status == 0;
    }

    // Evaluates an expression and gives it as text ("nil" for nil).
    std::string eval(const std::string& expr) {
        std::string err;
        int top = lua_gettop(L);
        std::string code = "return tostring(" + expr + ")";
        if (luaL_loadbuffer(L, code.data(), code.size(), "eval") != 0 || luaQuv::pcallOn(L, 0, 1) != 0) {
            std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_settop(L, top);
            return "error: " + e;
        }
        std::string r = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, top);
        return r;
    }

    static std::vector<std::string>& errors() {
        static std::vector<std::string> e;
        return e;
    }
    static void onScriptError(const char* text) { errors().emplace_back(text ? text : "(null)"); }

    test::LogCapture cap;
    lua_State* L = nullptr;
};

}  // namespace test_lua
