#include <cstdio>
#include <string>

#include "lua/luaQuvCall.h"
#include "tests/native/lua/LuaFixture.h"

namespace test_lua {
namespace {

using LuaCalls = LuaFixture;

// Keeps a script object by reference, as native owners do.
LuaObjectRef refOf(lua_State* L, const char* expr) {
    std::string code = std::string("return ") + expr;
    luaL_loadstring(L, code.c_str());
    lua_pcall(L, 0, 1, 0);
    LuaObjectRef r = fromLua<LuaObjectRef>(L, -1);
    lua_pop(L, 1);
    return r;
}

TEST_F(LuaCalls, ObjectMethodErrorIsLoggedWithItsTraceAndReported) {
    ASSERT_TRUE(run("obj = { onValue = function(self, n) error('bad value ' .. n) end }"));
    LuaObjectRef ref = refOf(L, "obj");
    callLuaObjProc(ref, "onValue", 7);
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_EQ(errors().size(), 1u);
    const std::string& text = errors()[0];
    EXPECT_EQ(text.rfind("[string \"test\"]:1: bad value 7\nstack traceback:\n\t[ =[C] ]: in function 'error'\n"
                         "\t[ test ]:1: in function <[ test ]:1>", 0),
              0u)
        << text;
    EXPECT_TRUE(cap.contains(text + "\n"));
    EXPECT_TRUE(cap.contains("callLuaObjProc() ["));
}

TEST_F(LuaCalls, NonStringErrorsAreNamedAsSuch) {
    ASSERT_TRUE(run("function raiseTable() error({}) end"));
    callLuaProc("raiseTable");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "<no error string>");
    EXPECT_TRUE(cap.contains("callLuaProc error: raiseTable no error message\nstack traceback:"));
}

TEST_F(LuaCalls, DeepStacksAreShortenedAroundTheMiddle) {
    // The error is raised by `error` at level 1; depth counts the recursion above it.
    ASSERT_TRUE(run("function dive(n) if n == 0 then error('bottom') end dive(n - 1) end"));
    struct Case {
        int depth;  // deepest level of the trace
        bool shortened;
    } cases[] = {{22, false}, {30, true}};
    for (const Case& c : cases) {
        errors().clear();
        // Levels: 1 error, 2..(n+2) dive frames, then the main chunk.
        int dives = c.depth - 2;
        callLuaProc(nullptr, "dive", dives);
        ASSERT_EQ(errors().size(), 1u);
        const std::string& t = errors()[0];
        int lines = 0;
        for (size_t p = t.find("\n\t"); p != std::string::npos; p = t.find("\n\t", p + 1)) ++lines;
        EXPECT_EQ(t.find("\n\t...") != std::string::npos, c.shortened) << t;
        EXPECT_EQ(lines, c.shortened ? 10 + 1 + 11 : c.depth) << t;
    }
}

int raiseFromNative(lua_State* s) { return luaL_error(s, "native failure"); }

TEST_F(LuaCalls, NativeFunctionsAreNamedByWhereTheyAreStored) {
    // Called from native code, a native function's record carries no name of its own.
    struct Case {
        const char* store;
        const char* expected;
    } cases[] = {
        {"probe = f", "[ =[C] ]: in function 'probe'"},
        {"holder = { probe = f }", "[ =[C] ]: in function 'holder.probe'"},
        {"", "[ =[C] ]: in ?"},
    };
    lua_pushcfunction(L, raiseFromNative);  // one closure, found again by identity
    lua_setfield(L, LUA_REGISTRYINDEX, "probeFn");
    for (const Case& c : cases) {
        ASSERT_TRUE(run("probe = nil holder = nil"));
        lua_getfield(L, LUA_REGISTRYINDEX, "probeFn");
        lua_setglobal(L, "f");
        ASSERT_TRUE(run(c.store));
        ASSERT_TRUE(run("f = nil"));
        errors().clear();
        lua_getfield(L, LUA_REGISTRYINDEX, "probeFn");
        luaQuv::pcallOn(L, 0, 0);
        lua_settop(L, 0);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0], std::string("native failure\nstack traceback:\n\t") + c.expected) << c.store;
    }
}

TEST_F(LuaCalls, FunctionResultsConvertAndAFailedCallGivesTheDefault) {
    ASSERT_TRUE(run("function answer(a, b) return a * b end function name(s) return 'hi ' .. s end"));
    EXPECT_EQ((callLuaFunc<int>("answer", 6, 7)), 42);
    const char* text = callLuaFunc<const char*>("name", "there");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_STREQ(text, "hi there");  // still readable after the stack is gone
    EXPECT_EQ(callLuaFunc<const char*>("nothing"), nullptr);
    EXPECT_TRUE(cap.contains("nothing [string \"nothing\"]") || cap.contains("nothing attempt to call"));
    EXPECT_TRUE(cap.contains("function must return a const char*, actual return type is [nil]\n"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCalls, UncheckedResultsAreReadWithoutAWarning) {
    ASSERT_TRUE(run("function text() return 'x' end function widget() return test_getWidget() end"));
    const luaQuv::CallLog log{elWarning, "test", "", true};
    EXPECT_EQ(luaQuv::call<luaQuv::Unchecked<int>>(luaQuv::Callee::global("text"), log), 0);
    EXPECT_EQ(luaQuv::call<luaQuv::Unchecked<TestWidget*>>(luaQuv::Callee::global("widget"), log), &gWidget);
    EXPECT_EQ(luaQuv::call<luaQuv::Unchecked<TestWidget*>>(luaQuv::Callee::global("text"), log), nullptr);
    EXPECT_FALSE(cap.contains("function must return"));
    EXPECT_EQ(callLuaFunc<int>("text"), 0);
    EXPECT_TRUE(cap.contains("function must return a int, actual return type is [string]\n"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCalls, ArgumentsArePushedByType) {
    ASSERT_TRUE(run("obj = {} function obj:take(...) got = {n = select('#', ...), ...} end"));
    LuaObjectRef ref = refOf(L, "obj");
    callLuaObjProc(ref, "take", static_cast<const char*>(nullptr));
    EXPECT_EQ(eval("got.n .. tostring(got[1])"), "1nil");
    callLuaObjProc(ref, "take", 1, 2u, 2.5f, true, "s");
    EXPECT_EQ(eval("table.concat({tostring(got[1]), got[2], got[3], tostring(got[4]), got[5]}, ',')"), "1,2,2.5,true,s");
    callLuaObjProc(ref, "take", &gWidget, gPoint, ref);
    EXPECT_EQ(eval("getmetatable(got[1]) == TestWidget and getmetatable(got[2]) == TestPoint and got[3] == obj"),
              "true");
    EXPECT_EQ((callLuaObjFunc<int>(ref, "missing")), 0);
    // A missing method has no line of its own: the error names it.
    EXPECT_TRUE(cap.contains("callLuaObjFunc error: attempt to call a nil value (method 'missing')"));
    EXPECT_TRUE(cap.contains("function must return a int, actual return type is [nil]\n"));
    callLuaObjProc(ref, "missing");
    EXPECT_TRUE(cap.contains("callLuaObjProc error: missing "));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCalls, CallsLeaveTheCallersStackAlone) {
    ASSERT_TRUE(run("T = { go = function(x) seen = x end }"));
    lua_pushstring(L, "caller's value");
    callLuaProc("T", "go", 5);
    callLuaProc("NoSuchTable", "go", 6);  // falls back to the global "go": nil, an error
    callLuaProc("go");
    EXPECT_EQ(eval("seen"), "5");
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "caller's value");
    lua_settop(L, 0);
}

TEST_F(LuaCalls, LookupsThatRaiseDoNotEscape) {
    // A strict global table raises on every unknown name.
    ASSERT_TRUE(run("setmetatable(_G, { __index = function(t, k) error('undefined global ' .. k) end })"));
    callLuaProc("GameLogicInit");
    EXPECT_TRUE(cap.contains("undefined global GameLogicInit"));
    EXPECT_EQ(callLuaFunc<int>("missing"), 0);
    ASSERT_TRUE(run("obj = setmetatable({}, { __index = function() error('no methods here') end })"));
    callLuaObjProc(refOf(L, "obj"), "destroy");
    EXPECT_TRUE(cap.contains("no methods here"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCalls, MethodsAreFoundThroughIndexChainsAsScriptsFindThem) {
    struct Case {
        const char* setup;   // makes `obj`
        const char* result;  // the method's answer, or null for a failure logged with `logged`
        const char* logged;
    } cases[] = {
        {"Base = { name = function() return 'base' end } Mid = setmetatable({}, { __index = Base }) "
         "obj = setmetatable({}, { __index = Mid })",
         "base", nullptr},
        {"obj = setmetatable({ name = function() return 'own' end }, "
         "{ __index = { name = function() return 'class' end } })",
         "own", nullptr},
        {"Mid = setmetatable({}, { __index = function(t, k) return function() return 'made ' .. k end end }) "
         "obj = setmetatable({}, { __index = Mid })",
         "made name", nullptr},
        {"Mid = setmetatable({}, { __index = function() error('mid raises') end }) "
         "obj = setmetatable({}, { __index = Mid })",
         nullptr, "mid raises"},
        {"obj = {} setmetatable(obj, { __index = obj })", nullptr, "loop in gettable"},
        {"obj = newproxy(true) getmetatable(obj).__index = { name = function() return 'proxy' end }", "proxy",
         nullptr},
        {"obj = newproxy(true)", nullptr, "attempt to index"},
        {"obj = setmetatable({}, { __index = {} })", nullptr, "attempt to call a nil value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        errors().clear();
        cap.clear();
        ASSERT_TRUE(run(c.setup));
        const char* answer = callLuaObjFunc<const char*>(refOf(L, "obj"), "name");
        const std::string got = answer ? answer : "";
        EXPECT_EQ(lua_gettop(L), 0);
        if (c.result) {
            EXPECT_EQ(got, c.result);
            EXPECT_TRUE(errors().empty());
        } else {
            EXPECT_FALSE(errors().empty());
            EXPECT_TRUE(cap.contains(c.logged));
        }
    }
}

// A method is looked up inside its protected call: the report names a failed lookup and
// its method, and the trace shows the script's frames only, once per failed call.
TEST_F(LuaCalls, AFailedMethodCallReportsTheLookupOrTheScriptsFrames) {
    struct Case {
        const char* setup;  // makes `obj`
        const char* reported;
    } cases[] = {
        {"obj = setmetatable({}, { __index = { name = function() error('deep') end } })",
         "[string \"test\"]:1: deep\nstack traceback:\n\t[ =[C] ]: in function 'error'\n"
         "\t[ test ]:1: in function <[ test ]:1>"},
        {"obj = setmetatable({}, { __index = function() error('no index') end })",
         "lookup of 'name' failed: [string \"test\"]:1: no index\nstack traceback:\n"
         "\t[ =[C] ]: in function 'error'\n\t[ test ]:1: in function <[ test ]:1>"},
        {"obj = newproxy(false)",
         "lookup of 'name' failed: attempt to index a userdata value\nstack traceback:\n\t[ =[C] ]: in ?"},
        {"obj = {}", "attempt to call a nil value (method 'name')\nstack traceback:\n\t[ =[C] ]: in ?"},
        {"obj = 5", "attempt to call a nil value (method 'name')\nstack traceback:\n\t[ =[C] ]: in ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        errors().clear();
        cap.clear();
        ASSERT_TRUE(run(c.setup));
        callLuaObjProc(refOf(L, "obj"), "name");
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0], c.reported);
        EXPECT_TRUE(cap.contains(std::string("callLuaObjProc error: name ") + c.reported + "\n"));
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// Names are kept between calls by their address: a buffer that holds another name later,
// a global called through the same text, and a fresh state all find what the text names.
TEST_F(LuaCalls, NamesFromAReusedBufferOrAnotherStateFindWhatTheyNameNow) {
    ASSERT_TRUE(run("obj = { first = function() return 'one' end, second = function() return 'two' end } "
                    "function first() return 'global' end"));
    char name[16] = "first";
    const LuaObjectRef obj = refOf(L, "obj");
    for (const char* expected : {"one", "one"}) {
        const char* got = callLuaObjFunc<const char*>(obj, name);
        EXPECT_STREQ(got ? got : "", expected);
    }
    std::snprintf(name, sizeof name, "second");
    const char* got = callLuaObjFunc<const char*>(obj, name);
    EXPECT_STREQ(got ? got : "", "two");
    std::snprintf(name, sizeof name, "first");
    const char* global = callLuaFunc<const char*>(name);
    EXPECT_STREQ(global ? global : "", "global");
    std::snprintf(name, sizeof name, "missing");
    callLuaObjProc(obj, name);
    EXPECT_TRUE(cap.contains("method 'missing'"));
    EXPECT_EQ(lua_gettop(L), 0);

    luaQuv::close();
    luaQuv::create();
    L = gLuaState;
    ASSERT_TRUE(run("obj = { first = function() return 'again' end }"));
    std::snprintf(name, sizeof name, "first");
    got = callLuaObjFunc<const char*>(refOf(L, "obj"), name);
    EXPECT_STREQ(got ? got : "", "again");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCalls, CallWithTracebackLeavesOneResultOrNilAndTheError) {
    ASSERT_TRUE(run("function ok() return 'fine' end function bad() error('broken') end"));
    lua_getglobal(L, "ok");
    EXPECT_EQ(luaQuv::callWithTraceback(L, 0), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "fine");
    lua_settop(L, 0);
    lua_getglobal(L, "bad");
    EXPECT_NE(luaQuv::callWithTraceback(L, 0), 0);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_NE(std::string(lua_tostring(L, 2)).find("broken\nstack traceback:"), std::string::npos);
    lua_settop(L, 0);
}

}  // namespace
}  // namespace test_lua
