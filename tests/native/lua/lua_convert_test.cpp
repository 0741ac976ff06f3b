#include <cmath>
#include <string>

#include "lua/luaBind.h"
#include "lua/luaQuvConvert.h"
#include "tests/native/lua/LuaFixture.h"

namespace test_lua {
namespace {

using LuaConvert = LuaFixture;
using WidgetArg = FromLuaHelper<1, TestWidget*>;
using PointArg = FromLuaHelper<0, TestPoint>;

// Pushes the value of a Lua expression.
void pushExpr(lua_State* L, const char* expr) {
    std::string code = std::string("return ") + expr;
    ASSERT_EQ(luaL_loadstring(L, code.c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
}

TEST_F(LuaConvert, NumbersTruncateTowardZeroAndWarnOnOtherTypes) {
    struct Case {
        const char* expr;
        double expected;
        const char* warning;  // null: no warning
    } cases[] = {
        {"3.9", 3, nullptr},   {"-3.9", -3, nullptr}, {"'12'", 12, nullptr},
        {"nil", 0, "function must return a int, actual return type is [nil]\n"},
        {"{}", 0, "function must return a int, actual return type is [table]\n"},
        {"1e300", 2147483647, nullptr},  {"0/0", 0, nullptr},
    };
    for (const Case& c : cases) {
        cap.clear();
        pushExpr(L, c.expr);
        EXPECT_EQ(fromLua<int>(L, -1), c.expected) << c.expr;
        EXPECT_EQ(cap.contains("function must return"), c.warning != nullptr) << c.expr;
        if (c.warning) {
            EXPECT_TRUE(cap.contains(c.warning)) << cap.text();
            EXPECT_TRUE(cap.contains("Callstack:\nstack traceback:"));
        }
        lua_settop(L, 0);
    }
}

TEST_F(LuaConvert, OtherWidthsKeepTheirLowBits) {
    pushExpr(L, "-1");
    EXPECT_EQ(fromLua<unsigned>(L, -1), 4294967295u);
    EXPECT_EQ(fromLua<unsigned short>(L, -1), 65535);
    EXPECT_EQ(fromLua<short>(L, -1), -1);
    EXPECT_EQ(fromLua<uint64_t>(L, -1), UINT64_MAX);
    lua_settop(L, 0);
    pushExpr(L, "70000");
    EXPECT_EQ(fromLua<short>(L, -1), static_cast<short>(70000 & 0xFFFF));
    lua_settop(L, 0);
    pushExpr(L, "2^63 + 2^62");
    EXPECT_EQ(fromLua<uint64_t>(L, -1), (uint64_t(1) << 63) + (uint64_t(1) << 62));
    EXPECT_FLOAT_EQ(fromLua<float>(L, -1), 1.3835058e19f);
    lua_settop(L, 0);
    pushExpr(L, "'x'");
    EXPECT_EQ(fromLua<double>(L, -1), 0);
    EXPECT_TRUE(cap.contains("function must return a double, actual return type is [string]\n"));
    lua_settop(L, 0);
}

TEST_F(LuaConvert, BooleansTakeLuaTruthAndTextsTakeNumbers) {
    pushExpr(L, "0");
    EXPECT_TRUE(fromLua<bool>(L, -1));
    EXPECT_TRUE(cap.contains("function must return a boolean, actual return type is [number]\n"));
    EXPECT_STREQ(fromLua<const char*>(L, -1), "0");
    lua_settop(L, 0);
    cap.clear();
    pushExpr(L, "false");
    EXPECT_FALSE(fromLua<bool>(L, -1));
    EXPECT_FALSE(cap.contains("function must return"));
    EXPECT_EQ(fromLua<const char*>(L, -1), nullptr);
    EXPECT_TRUE(cap.contains("function must return a const char*, actual return type is [boolean]\n"));
    EXPECT_EQ(fromLua<char*>(L, -1), nullptr);
    EXPECT_TRUE(cap.contains("function must return a char*, actual return type is [boolean]\n"));
    lua_settop(L, 0);
    pushExpr(L, "5");
    EXPECT_STREQ(fromLua<const char*>(L, -1), "5");
    lua_settop(L, 0);
}

TEST_F(LuaConvert, Vec2ReadsFieldsAndBuildsThroughTheScriptConstructor) {
    pushExpr(L, "{x = 1}");
    glm::vec2 v = fromLua<glm::vec2>(L, -1);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 0);
    EXPECT_FALSE(cap.contains("function must return"));
    lua_settop(L, 0);
    pushExpr(L, "7");
    v = fromLua<glm::vec2>(L, -1);
    EXPECT_EQ(v.x, 0);
    EXPECT_TRUE(cap.contains("function must return a vec2, actual return type is [number]\n"));
    lua_settop(L, 0);

    // Without "Vec2" the script receives nil and the failure is logged.
    EXPECT_EQ(eval("test_makeVec(1, 2)"), "nil");
    EXPECT_TRUE(cap.contains("Something went wrong during execution: "));
    ASSERT_TRUE(run("function Vec2(x, y) return {x = x, y = y} end"));
    EXPECT_EQ(eval("test_makeVec(3, 4).y"), "4");
    EXPECT_EQ(eval("test_vecLength2(test_makeVec(3, 4))"), "25");
    // Fields an __index supplies are read too; one that raises reads 0, outside a call as well.
    pushExpr(L, "setmetatable({x = 2}, {__index = function(t, k) if k == 'y' then return 5 end end})");
    EXPECT_EQ(fromLua<glm::vec2>(L, -1), glm::vec2(2, 5));
    lua_settop(L, 0);
    pushExpr(L, "setmetatable({x = 2}, {__index = function() error('no y here') end})");
    EXPECT_EQ(fromLua<glm::vec2>(L, -1), glm::vec2(2, 0));
    EXPECT_TRUE(cap.contains("no y here"));
    lua_settop(L, 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaConvert, ObjectArgumentNilIsSilentAndANumberAsserts) {
    cap.clear();
    lua_pushnil(L);
    EXPECT_EQ(WidgetArg::fromLua(L, -1), nullptr);
    EXPECT_TRUE(cap.text().empty()) << cap.text();
    lua_pushnumber(L, 3);
    EXPECT_EQ(WidgetArg::fromLua(L, -1), nullptr);
    EXPECT_TRUE(cap.contains("function must return a userdata [number], index: -1\n"));
    EXPECT_TRUE(cap.asserted("!\"LuaPtrContainer is NULL!\""));
    lua_pushnil(L);
    TestPoint p = PointArg::fromLua(L, -1);
    EXPECT_EQ(p.sum(), 0);
    EXPECT_TRUE(cap.contains("function must return a userdata [nil], index '-1'\n"));
    EXPECT_TRUE(cap.asserted("!\"LuaPtrContainer is NULL\""));
    lua_settop(L, 0);
}

TEST_F(LuaConvert, ReferencesAreStableForOneValue) {
    pushExpr(L, "{}");
    LuaObjectRef a = fromLua<LuaObjectRef>(L, -1);
    EXPECT_EQ(fromLua<LuaObjectRef>(L, -1), a);
    pushExpr(L, "{}");
    LuaObjectRef b = fromLua<LuaObjectRef>(L, -1);
    EXPECT_NE(a, b);
    lua_settop(L, 0);
    luaQuv::pushRef(L, a);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_settop(L, 0);
    luaQuv::releaseRef(L, a);
    luaQuv::pushRef(L, b);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_settop(L, 0);
}

TEST_F(LuaConvert, NilIsNoReference) {
    // Free a reference first, so that the registry's free list holds a number.
    pushExpr(L, "{}");
    luaQuv::releaseRef(L, fromLua<LuaObjectRef>(L, -1));
    lua_settop(L, 0);
    lua_pushnil(L);
    EXPECT_EQ(static_cast<int>(fromLua<LuaObjectRef>(L, -1)), LUA_REFNIL);
    EXPECT_EQ(static_cast<int>(fromLua<LuaObjectRef>(L, 5)), LUA_REFNIL);  // no argument there
    lua_settop(L, 0);
    // A number equal to the free list's head is a value like any other.
    lua_rawgeti(L, LUA_REGISTRYINDEX, 0);
    const LuaObjectRef r = fromLua<LuaObjectRef>(L, -1);
    EXPECT_GT(static_cast<int>(r), 0);
    lua_settop(L, 0);
    luaQuv::releaseRef(L, r);
}

}  // namespace
}  // namespace test_lua
