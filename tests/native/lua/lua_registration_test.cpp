#include <cstdio>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "tests/native/lua/LuaFixture.h"

namespace test_lua {
namespace {

int noop(lua_State*) { return 0; }

void first() {}
void second() {}

TEST(Registrator, RunsInOrderLogsItsSizeAndDropsNullAndRepeats) {
    test::LogCapture cap;
    Registrator list("mine");
    list.registerAll();
    EXPECT_TRUE(cap.contains("Registering 0 lua mine\n"));
    list.add(nullptr);
    EXPECT_TRUE(cap.asserted("regF"));
    EXPECT_EQ(list.count(), 0);
    list.add(&first);
    list.add(&second);
    list.add(&first);
    EXPECT_EQ(list.count(), 2);
}

TEST(LuaMethodTable, Holds319MethodsAndStaysTerminated) {
    test::LogCapture cap;
    static LuaMethodTable table;
    for (int i = 0; i < 319; ++i) EXPECT_TRUE(table.add("m", noop));
    EXPECT_FALSE(cap.asserted("numRegs < _LUA_MAX_EXPORT_METHODS_COUNT-1"));
    EXPECT_FALSE(table.add("extra", noop));
    EXPECT_TRUE(cap.asserted("numRegs < _LUA_MAX_EXPORT_METHODS_COUNT-1"));
    EXPECT_EQ(table.numRegs, 319);
    EXPECT_EQ(table.regs[319].name, nullptr);
    EXPECT_EQ(table.regs[319].func, nullptr);
}

using LuaClasses = LuaFixture;

TEST_F(LuaClasses, RegisteringAgainAddsNothing) {
    const int counts[] = {Registrator::getFuncs().count(), Registrator::getClasses().count(),
                          Registrator::getEnums().count()};
    registerTestExports();
    EXPECT_EQ(Registrator::getFuncs().count(), counts[0]);
    EXPECT_EQ(Registrator::getClasses().count(), counts[1]);
    EXPECT_EQ(Registrator::getEnums().count(), counts[2]);
}

TEST_F(LuaClasses, ClassTableIsTheMetatableAndHoldsItsConstants) {
    EXPECT_EQ(eval("getmetatable(test_getWidget()) == TestWidget"), "true");
    EXPECT_EQ(eval("test_getWidget().__index == TestWidget"), "true");
    EXPECT_EQ(eval("debug.getregistry().luaL_TestWidget == TestWidget"), "true");
    EXPECT_EQ(eval("type(TestWidget.__gc)"), "function");
    EXPECT_EQ(eval("test_getWidget().tmAttack"), "3");
    // A group without a class becomes its own table; its second constant reuses it.
    EXPECT_EQ(eval("TestGroup.first + TestGroup.second"), "3");
    // A table written where it is registered joins the group's table.
    EXPECT_EQ(eval("TestGroup.third"), "3");
    EXPECT_EQ(eval("TEST_GLOBAL_CONSTANT"), "99");
}

TEST_F(LuaClasses, MethodsReadArgumentsAndPushResults) {
    gWidget = TestWidget{};
    ASSERT_TRUE(run("local w = test_getWidget() w:setValue(2.5) w:setLabel('tag')"));
    EXPECT_EQ(gWidget.value, 2.5f);
    EXPECT_EQ(gWidget.label, "tag");
    EXPECT_EQ(eval("test_getWidget():scaled(4)"), "10");
    EXPECT_EQ(eval("test_getWidget():double()"), "5");
    EXPECT_EQ(eval("TestWidget.getValue(test_getWidget())"), "2.5");
    gWidget.label.clear();
    EXPECT_EQ(eval("test_getWidget():getLabel()"), "nil");
    EXPECT_EQ(eval("test_getNoWidget()"), "nil");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaClasses, PushesMakeDistinctHandlesOfOneObject) {
    EXPECT_EQ(eval("test_getWidget() == test_getWidget()"), "false");
    ASSERT_TRUE(run("local a, b = test_getWidget(), test_getWidget() a:setValue(9) assert(b:getValue() == 9)"));
}

TEST_F(LuaClasses, ValuesArePushedAsCopies) {
    gPoint = {2, 3};
    ASSERT_TRUE(run("held = test_getPoint()"));
    gPoint = {10, 10};
    EXPECT_EQ(eval("held:sum()"), "5");
    EXPECT_EQ(eval("test_getWidget():point():sum()"), "20");  // a reference to a value: a copy
}

TEST_F(LuaClasses, ReferencesToObjectsBecomeHandlesAndObjectsAreNeverCopied) {
    gWidget.value = 8;
    ASSERT_TRUE(run("local s = test_getWidget():self() s:setValue(11)"));
    EXPECT_EQ(gWidget.value, 11);
    EXPECT_EQ(eval("test_copyOfOther()"), "nil");
    EXPECT_TRUE(cap.asserted("classInfo<T>().valueType"));
}

TEST_F(LuaClasses, WrongSelfRaisesTheArgumentErrorNamingTheMetatable) {
    const char* calls[] = {
        "TestWidget.getValue(test_getOther())",
        "TestWidget.getValue(5)",
        "TestWidget.getValue()",
        "TestGadget.getLevel(test_getWidget())",  // a base object is not a derived one
        "TestWidget.classValueOf(5, test_getWidget())",
    };
    for (const char* code : calls) {
        std::string err;
        EXPECT_FALSE(run(code, &err)) << code;
        EXPECT_NE(err.find("bad argument #1"), std::string::npos) << err;
        EXPECT_NE(err.find("luaL_Test"), std::string::npos) << err;
    }
}

TEST_F(LuaClasses, ClassTableCallsHaveNoObject) {
    gWidget.value = 7;
    EXPECT_EQ(eval("TestWidget:constant()"), "42");
    // Class functions take the object as an argument; a missing one is nothing.
    EXPECT_EQ(eval("TestWidget:classValueOf(test_getWidget())"), "7");
    EXPECT_EQ(eval("TestWidget:classValueOf(nil)"), "-1");
    EXPECT_EQ(eval("TestWidget:classGetValue(test_getWidget())"), "7");
    EXPECT_EQ(eval("select('#', TestWidget:classGetValue(nil))"), "0");
    EXPECT_FALSE(cap.contains("needs an object"));
    EXPECT_EQ(eval("test_getWidget():byPointer()"), "7");
    for (const char* call : {"TestWidget:getValue()", "TestWidget:double()", "TestWidget:byPointer()"}) {
        cap.clear();
        EXPECT_EQ(eval(std::string("select('#', ") + call + ")"), "0") << call;
        EXPECT_TRUE(cap.contains("a method of TestWidget needs an object and was called on the class table\n"))
            << call;
    }
    EXPECT_EQ(eval("select('#', TestWidget.__gc(TestWidget))"), "0");
}

// A derived class's table is its base's methods and its own; its handles serve as self of
// the base's methods with the pointer moved to the base part of the object.
TEST_F(LuaClasses, DerivedClassesInheritTheirBasesMethods) {
    gGadget = TestGadget{};
    ASSERT_TRUE(run("g = test_getGadget() g:setValue(3) g:setLabel('gadget')"));
    EXPECT_EQ(gGadget.value, 3);
    EXPECT_EQ(gGadget.label, "gadget");
    EXPECT_EQ(gGadget.pad[0], 1);  // the padding base in front was not written
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"g:getValue()", "3"},
        {"g:scaled(2)", "12"},                       // the gadget's own method replaces the widget's
        {"TestWidget.scaled(g, 2)", "6"},            // the widget's method on a gadget
        {"TestWidget.getLabel(g)", "gadget"},
        {"g:double()", "6"},                         // a free function of the base
        {"g:getLevel()", "0"},
        {"TestWidget:classValueOf(g)", "3"},
        {"g.tmAttack", "nil"},                       // constants are the class table's own
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;

    const LuaMethodTable& gadget = *lua::classInfo<TestGadget>().methods;
    const LuaMethodTable& widget = *lua::classInfo<TestWidget>().methods;
    EXPECT_EQ(gadget.numRegs, widget.numRegs + 1);  // getLevel; scaled and __gc replaced
    const int scaled = gadget.find("scaled");
    ASSERT_GE(scaled, 0);
    EXPECT_NE(gadget.regs[scaled].func, widget.regs[widget.find("scaled")].func);
    EXPECT_NE(gadget.regs[gadget.find("__gc")].func, widget.regs[widget.find("__gc")].func);
    EXPECT_GE(gadget.find("getLevel"), 0);
    EXPECT_LT(widget.find("getLevel"), 0);
}

// Each row knows how many script arguments it reads after self, so that generic tests
// can call it with wrong ones.
TEST_F(LuaClasses, MethodRowsKnowTheirArity) {
    const LuaMethodTable& t = *lua::classInfo<TestWidget>().methods;
    struct Case {
        const char* name;
        int arity;
    } cases[] = {
        {"getValue", 0}, {"scaled", 1},        {"double", 0},        {"byPointer", 0}, {"constant", 0},
        {"valueOf", 1},  {"classValueOf", 1}, {"classGetValue", 1}, {"__gc", -1},
    };
    for (const Case& c : cases) {
        const int row = t.find(c.name);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(t.arity[row], c.arity) << c.name;
    }
}

// The adapter shapes without an adapter: parts the object may lack, objects a function
// finds, fixed last arguments, a base's handle and a class's rule for its objects.
TEST_F(LuaClasses, AdapterHelpersReachPartsAndFoundObjectsAndAskTheClassRule) {
    gShape = TestShape{};
    gShape.layer = 4;
    gShape.corner = TestPoint{5, 0};
    gPoint = TestPoint{1, 6};
    gGadget.value = 2.5f;
    gShapeUsable = true;
    gShapeFound = true;
    ASSERT_TRUE(run("s = test_getShape() g = test_getGadget()"));
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"s:extraSum()", "-1"},  // no part: the fallback
        {"test_foundLayer()", "4"},
        {"test_pointY(0) .. ',' .. test_pointY(1)", "6,-1"},
        // The finder takes the first arguments, the member the rest.
        {"test_pointMoved(0, 1, 10) .. ',' .. test_pointMoved(1, 1, 10)", "16,-2"},
        {"s:cornerAtMoved(0, 0, 10) .. ',' .. s:cornerAtMoved(1, 0, 10)", "15,-1"},
        {"test_sum3(1, 2)", "103"},
        {"g:asWidget():getValue() .. ',' .. g:selfPointer():getValue()", "2.5,2.5"},
        {"tostring(g:asWidget().getLevel == nil)", "true"},  // the same object as a TestWidget handle
        {"s:guardedLayer()", "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    TestPoint extra{3, 4};
    gShape.extra = &extra;
    EXPECT_EQ(eval("s:extraSum()"), "7");
    gShape.extra = nullptr;

    gShapeFound = false;
    EXPECT_EQ(eval("test_foundLayer()"), "-3");
    gShapeFound = true;

    // A refused object: the rule's line, the fallback, and the member never runs.
    gShapeUsable = false;
    EXPECT_EQ(eval("s:guardedLayer()"), "-7");
    EXPECT_EQ(eval("select('#', s:guardedSetLayer(9))"), "1");
    EXPECT_EQ(gShape.layer, 4);
    EXPECT_TRUE(cap.contains("TestShape: this shape is not usable\n"));
    gShapeUsable = true;
    // The class table is no object: the binding layer's own line, the rule is not asked.
    EXPECT_EQ(eval("select('#', TestShape.guardedLayer(TestShape))"), "0");
    EXPECT_TRUE(cap.contains("a method of TestShape needs an object and was called on the class table\n"));
    EXPECT_EQ(eval("s:guardedSetLayer(9)"), "9");
    EXPECT_EQ(gShape.layer, 9);
}

// An argument the native side does not take is still read (a wrong type warns) and dropped.
TEST_F(LuaClasses, UnreadArgumentsAreCheckedAndNotPassedOn) {
    gShape = TestShape{};
    ASSERT_TRUE(run("s = test_getShape()"));
    EXPECT_EQ(eval("test_sum3Flagged(1, true, 2, 3)"), "6");
    EXPECT_EQ(eval("s:setLayerFlagged(false, 5)"), "5");
    EXPECT_EQ(gShape.layer, 5);
    EXPECT_FALSE(cap.contains("function must return"));
    EXPECT_EQ(eval("test_sum3Flagged(1, 7, 2, 3)"), "6");
    EXPECT_TRUE(cap.contains("function must return a boolean, actual return type is [number]\n"));
}

// Members whose shape is not the script's fit through the binding helpers.
TEST_F(LuaClasses, HelpersFitPairsArraysOverloadsAndNarrowNumbers) {
    gShape = TestShape{};
    gShape.corner = TestPoint{2, 3};
    struct Case {
        const char* code;
        const char* expr;
        const char* value;
    } cases[] = {
        {"s:setPos({x = 1, y = 2})", "s:getPos().x .. ',' .. s:getPos().y", "1,2"},
        {"s:setPosX(5)", "s:getPos().x .. ',' .. s:getPos().y", "5,2"},
        {"s:setPosY(-1)", "s:getPos().x .. ',' .. s:getPos().y", "5,-1"},
        {"s:setPosVec({x = 7, y = 8})", "s:getPos().x .. ',' .. s:getPos().y", "7,8"},
        {"s:setXY({x = 3, y = 4})", "s:getXY().x .. ',' .. s:getXY().y", "3,4"},
        {"s:setCell({x = 6, y = -2})", "s:getCell().x .. ',' .. s:getCell().y", "6,-2"},
        {"", "s:getAlpha()", "1"},
        {"", "s:setLayer(70000)", "70000"},
        {"", "select('#', s:setLayerShort(70000))", "0"},
        // forward, bound, fieldOf, field and addressOf: a sub-object's member in one row
        {"", "s:cornerSum() .. ',' .. s:cornerMovedY(10) .. ',' .. s:cornerX(0) .. ',' .. s:cornerX(1)", "5,13,2,-1"},
        {"", "s:layer()", "4464"},
    };
    ASSERT_TRUE(run("function Vec2(x, y) return {x = x, y = y} end s = test_getShape()"));
    for (const Case& c : cases) {
        ASSERT_TRUE(run(c.code)) << c.code;
        EXPECT_EQ(eval(c.expr), c.value) << c.code << " / " << c.expr;
    }
    ASSERT_TRUE(run("s:setLayerShort(70000)"));
    EXPECT_EQ(gShape.layer, 4464);  // read as a short, as the scripts have always seen
    EXPECT_EQ(gShape.calls, 4);     // one (x, y) call per set, the kept axis read back
    EXPECT_FALSE(cap.contains("function must return"));
    ASSERT_TRUE(run("s:setPosX('far')"));
    EXPECT_TRUE(cap.contains("function must return a float, actual return type is [string]\n"));
    EXPECT_EQ(gShape.pos[0], 0);
    EXPECT_EQ(gShape.pos[1], 8);
    // A Vec2-like type of the program is refused as glm::vec2 is: the warning and (0, 0).
    cap.clear();
    EXPECT_EQ(eval("s:setCell(5)"), "true");
    EXPECT_TRUE(cap.contains("function must return a vec2, actual return type is [number]\n"));
    EXPECT_EQ(gShape.cell.x, 0);
    EXPECT_EQ(gShape.cell.y, 0);
}

// A chain of links for lua::follow: the next by pointer (a member or a function taking
// the link first), the link itself by reference.
struct Link {
    Link* next = nullptr;
    Link* getNext() const { return next; }
    Link& self() { return *this; }
};
Link* nextOf(const Link& link) { return link.next; }

TEST(LuaPath, FollowReachesTheEndOrStopsWithNullAtANullStep) {
    Link last;
    Link middle{&last};
    Link first{&middle};
    EXPECT_EQ((lua::follow<&Link::getNext, &Link::self, &nextOf>(&first)), &last);
    EXPECT_EQ(lua::follow<>(&first), &first);
    // The step after a null one is never taken (it would run on no object).
    EXPECT_EQ((lua::follow<&Link::getNext, &Link::getNext, &Link::getNext, &Link::self>(&first)), nullptr);
    EXPECT_EQ((lua::follow<&Link::self, &nextOf>(static_cast<Link*>(nullptr))), nullptr);
}

TEST_F(LuaClasses, NumericHandlesTravelAsNumbers) {
    EXPECT_EQ(eval("type(test_getTicket())"), "number");
    EXPECT_EQ(eval("test_getTicket()"), std::to_string(0x1234));
    EXPECT_EQ(eval("test_ticketNumber(test_getTicket())"), std::to_string(0x1234));
    EXPECT_EQ(eval("test_ticketNumber(0)"), "0");
    EXPECT_FALSE(cap.contains("function must return"));
    EXPECT_EQ(eval("test_ticketNumber('x')"), "0");
    EXPECT_TRUE(cap.contains("function must return a uint64_t, actual return type is [string]\n"));
}

TEST_F(LuaClasses, ObjectArgumentsFollowTheClassHierarchy) {
    gWidget.value = 1;
    gGadget.value = 4;
    EXPECT_EQ(eval("test_getWidget():valueOf(test_getWidget())"), "1");
    EXPECT_EQ(eval("test_getWidget():valueOf(test_getGadget())"), "4");  // the pointer is moved to the base
    EXPECT_EQ(eval("test_getWidget():valueOf(nil)"), "-1");
    EXPECT_FALSE(cap.contains("expected"));
    struct Case {
        const char* arg;
        const char* log;
    } refused[] = {
        {"test_getOther()", "object of class TestWidget expected, got [TestOther], index: 2\n"},
        {"io.stdout", "object of class TestWidget expected, got [userdata], index: 2\n"},
        {"5", "function must return a userdata [number], index: 2\n"},
    };
    for (const Case& c : refused) {
        cap.clear();
        EXPECT_EQ(eval(std::string("test_getWidget():valueOf(") + c.arg + ")"), "-1") << c.arg;
        EXPECT_TRUE(cap.contains(c.log)) << cap.text();
        EXPECT_TRUE(cap.contains("Callstack:\nstack traceback:"));
    }
    EXPECT_TRUE(cap.asserted("!\"LuaPtrContainer is NULL!\""));
}

TEST_F(LuaClasses, DestroyedObjectsAreRefusedNotRead) {
    auto* sprite = new TestSprite;
    sprite->layer = 5;
    gSprite = sprite;
    ASSERT_TRUE(run("held = test_getSprite()"));
    EXPECT_EQ(eval("held:getLayer()"), "5");
    delete sprite;
    gSprite = nullptr;
    auto* reuse = new TestSprite;  // likely takes the freed slot
    std::string err;
    EXPECT_FALSE(run("held:getLayer()", &err));
    EXPECT_NE(err.find("object was already destroyed"), std::string::npos) << err;
    EXPECT_TRUE(cap.contains("TestSprite object used after it was destroyed\n"));
    gSprite = reuse;
    EXPECT_EQ(eval("test_getSprite():getLayer()"), "0");
    gSprite = nullptr;
    delete reuse;
}

// A handle whose metatable a script swapped keeps the class it was made with.
TEST_F(LuaClasses, ASwappedMetatableDoesNotChangeTheHandlesClass) {
    ASSERT_TRUE(run("other = test_getOther() debug.setmetatable(other, getmetatable(test_getWidget()))"));
    for (const char* code : {"other:getValue()", "TestWidget.getValue(other)"}) {
        std::string err;
        EXPECT_FALSE(run(code, &err)) << code;
        EXPECT_NE(err.find("luaL_TestWidget expected"), std::string::npos) << err;
    }
    EXPECT_EQ(eval("TestOther.getId(other)"), "7");
    // As an argument too: a gadget's pointer read as a widget's would miss its base offset.
    gWidget.value = 1;
    gGadget.value = 4;
    ASSERT_TRUE(run("gadget = test_getGadget() debug.setmetatable(gadget, getmetatable(test_getWidget()))"));
    for (const char* arg : {"other", "gadget"}) {
        cap.clear();
        EXPECT_EQ(eval(std::string("test_getWidget():valueOf(") + arg + ")"), "-1") << arg;
        EXPECT_TRUE(cap.contains("object of class TestWidget expected, got [userdata], index: 2\n")) << cap.text();
    }
    EXPECT_EQ(eval("test_getWidget():valueOf(test_getGadget())"), "4");
}

// A text pushed from the cache is always the text's present content, in every state and thread.
TEST_F(LuaClasses, StableTextsFollowTheirContent) {
    const auto setLabel = [](const std::string& text) {
        std::snprintf(gStableLabel, sizeof(gStableLabel), "%s", text.c_str());
    };
    const std::vector<std::string> texts = {"Bench pilot",
                                            "Bench pilot",
                                            "Bench pilou",
                                            "Be",
                                            "",
                                            std::string(70, 'x'),
                                            std::string(63, 'y'),
                                            std::string(63, 'y') + "z",
                                            "Bench pilot"};
    for (const std::string& text : texts) {
        setLabel(text);
        EXPECT_EQ(eval("tostring(test_stableLabel())"), text.empty() ? "nil" : text);
        EXPECT_EQ(eval("coroutine.wrap(function() return tostring(test_stableLabel()) end)()"),
                  text.empty() ? "nil" : text);
    }
    // A new state holds none of the old one's strings.
    luaQuv::close();
    luaQuv::create();
    L = gLuaState;
    setLabel("after");
    EXPECT_EQ(eval("test_stableLabel()"), "after");
    setLabel("");
}

TEST_F(LuaClasses, CollectingHandlesLeavesObjectsAlive) {
    gWidget.value = 3;
    ASSERT_TRUE(run("for i = 1, 100 do local w = test_getWidget() end collectgarbage('collect')"));
    EXPECT_EQ(gWidget.value, 3);
    ASSERT_TRUE(run("for i = 1, 100 do local p = test_getPoint() end collectgarbage('collect')"));
}

TEST_F(LuaClasses, GlobalFunctionsConvertArgumentsAndResults) {
    EXPECT_EQ(eval("test_modeNumber(TestWidget.tmAttack)"), "3");
    EXPECT_EQ(eval("test_modeNumber('3')"), "3");
    EXPECT_EQ(eval("test_modeNumber(2.9)"), "2");
    EXPECT_EQ(eval("test_modeNumber(-0.5)"), "0");
    EXPECT_EQ(eval("test_modeNumber(999)"), "999");
    EXPECT_FALSE(cap.contains("function must return a number"));
    EXPECT_EQ(eval("test_modeNumber(nil)"), "0");
    EXPECT_TRUE(cap.contains("function must return a number, actual return type is [nil]\n"));
    EXPECT_TRUE(cap.contains("TestClasses.h > fromLua() ["));  // named where the enumeration is declared
    EXPECT_EQ(eval("test_toUnsigned(-1)"), "4294967295");
    // A function without a value gives back its last argument, or itself without any.
    EXPECT_EQ(eval("test_doNothing(1, 'last')"), "last");
    EXPECT_EQ(eval("test_doNothing() == test_doNothing"), "true");
}

// A text argument that must be a string: a number is not turned into one, and anything
// but a string is the type warning and an empty view with no data.
TEST_F(LuaClasses, StrictTextArgumentsTakeStringsOnly) {
    EXPECT_EQ(eval("test_textLength('a\\0b')"), "3");
    EXPECT_EQ(eval("test_textLength('')"), "0");
    EXPECT_FALSE(cap.contains("function must return"));
    const struct {
        const char* argument;
        const char* typeName;
    } wrong[] = {{"12", "number"}, {"nil", "nil"}, {"{}", "table"}, {"true", "boolean"}};
    for (const auto& w : wrong) {
        cap.clear();
        EXPECT_EQ(eval(std::string("test_textLength(") + w.argument + ")"), "-1") << w.argument;
        EXPECT_TRUE(
            cap.contains(std::string("function must return a string, actual return type is [") + w.typeName + "]\n"))
            << w.argument;
    }
    // A std::string result keeps its length, an inner zero included.
    EXPECT_EQ(eval("#test_twice('a\\0b')"), "6");
    EXPECT_EQ(eval("test_twice('ab')"), "abab");
    EXPECT_EQ(eval("test_twice(7)"), "");
}

// Every method of every registered class, called with a wrong self, fails cleanly: the
// walk covers whatever classes are linked in, not a list kept by hand.
TEST_F(LuaClasses, EveryMethodRefusesAWrongSelf) {
    const char* walk = R"(
        local wrongSelves = { 5, 'text', function() end, test_getOther(), test_getPoint() }
        local classes, calls = 0, 0
        for key, class in pairs(debug.getregistry()) do
            if type(key) == 'string' and key:find('^luaL_') then
                classes = classes + 1
                for name, f in pairs(class) do
                    if type(f) == 'function' and name ~= '__gc' then
                        for _, self in ipairs(wrongSelves) do
                            local ok, err = pcall(f, self)
                            if ok and getmetatable(self) ~= class then error(key .. '.' .. name .. ' took a wrong self') end
                            -- An inherited method names the class it was bound for.
                            if not ok and not err:find('bad argument #1 .* %(luaL_%w+ expected') then
                                error(key .. '.' .. name .. ': ' .. err)
                            end
                            calls = calls + 1
                        end
                    end
                end
            end
        end
        return classes, calls)";
    ASSERT_EQ(luaL_loadstring(L, walk), 0);
    ASSERT_EQ(luaQuv::pcallOn(L, 0, 2), 0) << lua_tostring(L, -1);
    EXPECT_GE(lua_tonumber(L, -2), 5);  // at least the test classes
    EXPECT_GT(lua_tonumber(L, -1), 0);
    lua_settop(L, 0);
}

TEST_F(LuaClasses, StackGuardReportsAnUnbalancedScope) {
    {
        lua::StackGuard guard(L, 1);
        lua_pushnil(L);
    }
    EXPECT_TRUE(cap.assertions().empty());
    {
        lua::StackGuard guard(L);
        lua_pushnil(L);
    }
    EXPECT_TRUE(cap.asserted("lua_gettop(mL) == mTop + mChange"));
    lua_settop(L, 0);
}

}  // namespace
}  // namespace test_lua
