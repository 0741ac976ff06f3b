// Binding file of the test classes: what a real class binding looks like.

#include "tests/native/lua/TestClasses.h"

#include <string>
#include <string_view>

#include "lua/luaBind.h"

// TestShape's rule for a usable object, for its guarded rows.
template <>
struct lua::SelfRule<TestShape> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State*, const TestShape*) {
        if (!test_lua::gShapeUsable) QUV_LOG_ERROR("TestShape: this shape is not usable\n");
        return test_lua::gShapeUsable;
    }
};

namespace test_lua {

TestWidget gWidget;
char gStableLabel[80] = {};
TestGadget gGadget;
TestOther gOther;
TestSprite* gSprite = nullptr;
TestPoint gPoint;
TestShape gShape;
int gUnwoundGuards = 0;
bool gShapeUsable = true;
bool gShapeFound = true;

namespace {

struct UnwindGuard {
    ~UnwindGuard() { ++gUnwoundGuards; }
};

// Free functions standing in for method bodies that hold only what differs.
float widgetDouble(TestWidget& w) { return w.value * 2; }
float widgetByPointer(TestWidget* w) { return w->value; }
float widgetValueOrMinus(const TestWidget* w) { return w ? w->value : -1; }
int widgetConstant() { return 42; }
// Reads an object argument: a gadget passes where a widget is expected.
float widgetValueOf(TestWidget&, TestWidget* other) { return other ? other->value : -1; }
const TestPoint& widgetPoint(TestWidget&) { return gPoint; }
int pointSum(const TestPoint& p) { return p.sum(); }

TestWidget* getWidget() { return &gWidget; }
const char* stableLabel() { return gStableLabel[0] ? gStableLabel : nullptr; }
TestGadget* getGadget() { return &gGadget; }
TestOther* getOther() { return &gOther; }
TestOther copyOfOther() { return gOther; }
TestSprite* getSprite() { return gSprite; }
TestPoint getPoint() { return gPoint; }
TestWidget* getNoWidget() { return nullptr; }
TestShape* getShape() { return &gShape; }
TestTicket* getTicket() { return reinterpret_cast<TestTicket*>(uintptr_t(0x1234)); }
double ticketNumber(TestTicket* t) { return double(reinterpret_cast<uintptr_t>(t)); }
void doNothing() {}
int modeNumber(TestMode m) { return static_cast<int>(m); }
glm::vec2 makeVec(float x, float y) { return glm::vec2(x, y); }
float vecLength2(glm::vec2 v) { return v.x * v.x + v.y * v.y; }
unsigned toUnsigned(unsigned u) { return u; }

// Raises a script error while a C++ object lives in this frame.
int raiseWithGuard(lua_State* L) {
    UnwindGuard guard;
    return luaL_error(L, "raised from native code");
}

// Calls bit32.band with a bad argument from a C++ frame holding a guard.
int bit32ErrorWithGuard(lua_State* L) {
    UnwindGuard guard;
    lua_getglobal(L, "bit32");
    lua_getfield(L, -1, "band");
    lua_pushstring(L, "not a number");
    lua_call(L, 1, 1);
    return 1;
}

int assertFromNative(lua_State*) {
    QUV_ASSERT(!"asserted from a binding");
    return 0;
}

void describeWidget(LuaMethodTable& t) {
    t.add("getValue", lua::method<TestWidget, &TestWidget::getValue>);
    t.add("setValue", lua::method<TestWidget, &TestWidget::setValue>);
    t.add("scaled", lua::method<TestWidget, &TestWidget::scaled>);
    t.add("getLabel", lua::method<TestWidget, &TestWidget::getLabel>);
    t.add("setLabel", lua::method<TestWidget, &TestWidget::setLabel>);
    t.add("double", lua::method<TestWidget, widgetDouble>);
    t.add("byPointer", lua::method<TestWidget, widgetByPointer>);
    t.add("constant", lua::method<TestWidget, widgetConstant>);
    t.add("valueOf", lua::method<TestWidget, widgetValueOf>);
    t.add("classValueOf", lua::method<TestWidget, lua::classFunction<&widgetValueOrMinus>>);
    t.add("classGetValue", lua::method<TestWidget, lua::classFunction<&TestWidget::getValue>>);
    t.add("point", lua::method<TestWidget, widgetPoint>);
    t.add("self", lua::method<TestWidget, &TestWidget::self>);
    t.add("selfPointer", lua::method<TestWidget, lua::addressOf<&TestWidget::self>>);
    t.add("asWidget", lua::selfAs<TestWidget>);
}

// A derived class names only its own methods; the widget's come with its base.
void describeGadget(LuaMethodTable& t) {
    t.add("getLevel", lua::method<TestGadget, &TestGadget::getLevel>);
    t.add("scaled", lua::method<TestGadget, &TestGadget::scaledTwice>);
}

TestShape* findShape() { return gShapeFound ? &gShape : nullptr; }
const TestPoint* pointAt(int i) { return i == 0 ? &gPoint : nullptr; }
int sum3(int a, int b, int c) { return a + b + c; }
// -1 tells the empty view of a wrong argument from an empty string.
int textLength(std::string_view text) { return text.data() ? int(text.size()) : -1; }
std::string twice(std::string_view text) { return std::string(text) + std::string(text); }

void describeShape(LuaMethodTable& t) {
    using S = TestShape;
    constexpr auto setPos = lua::xy(&S::setPos);
    t.add("getPos", lua::method<S, lua::vec2Getter<&S::getPos>>);
    t.add("setPos", lua::method<S, lua::vec2Setter<setPos>>);
    t.add("setPosVec", lua::method<S, lua::overload<const glm::vec2&>(&S::setPos)>);
    t.add("setPosX", lua::method<S, lua::axisSetter<0, &S::getPos, setPos>>);
    t.add("setPosY", lua::method<S, lua::axisSetter<1, &S::getPos, setPos>>);
    t.add("getXY", lua::method<S, lua::vec2Getter<&S::getX, &S::getY>>);
    t.add("setXY", lua::method<S, lua::vec2Setter<&S::setX, &S::setY>>);
    t.add("getAlpha", lua::method<S, lua::elementGetter<3, &S::getColor>>);
    t.add("getCell", lua::method<S, &S::getCell>);
    t.add("setCell", lua::method<S, &S::setCell>);
    t.add("setLayer", lua::method<S, &S::setLayer>);
    t.add("setLayerShort", lua::method<S, lua::as<void(short), &S::setLayer>>);
    t.add("cornerSum", lua::method<S, lua::forward<&S::getCorner, &TestPoint::sum>>);
    t.add("cornerMovedY", lua::method<S, lua::forward<&S::getCorner, lua::bound<&TestPoint::moved, 1>>>);
    t.add("cornerX", lua::method<S, lua::fieldOf<&S::cornerAt, &TestPoint::x, -1>>);
    t.add("layer", lua::method<S, lua::field<&S::layer>>);
    t.add("extraSum", lua::method<S, lua::onPart<&S::getExtra, &TestPoint::sum, -1>>);
    t.add("cornerAtMoved", lua::method<S, lua::onPart<&S::cornerAt, &TestPoint::moved, -1>>);
    t.add("guardedLayer", lua::guarded<S, lua::field<&S::layer>, -7>);
    t.add("guardedSetLayer", lua::guarded<S, &S::setLayer>);
    t.add("setLayerFlagged", lua::method<S, lua::unread<&S::setLayer, 0, bool>>);
}

void describeOther(LuaMethodTable& t) { t.add("getId", lua::method<TestOther, &TestOther::getId>); }

void describeSprite(LuaMethodTable& t) { t.add("getLayer", lua::method<TestSprite, &TestSprite::getLayer>); }

void describePoint(LuaMethodTable& t) { t.add("sum", lua::method<TestPoint, pointSum>); }

constexpr lua::Constant kTestModes[] = {QUV_LUA_CONSTANT(tmIdle), QUV_LUA_CONSTANT(tmAttack)};
#define TEST_GROUP(X) X(first, 1) X(second, 2)
constexpr lua::Constant kTestGroup[] = {TEST_GROUP(QUV_LUA_CONSTANT_ROW)};
constexpr lua::Constant kTestGlobals[] = {{"TEST_GLOBAL_CONSTANT", 99}};

}  // namespace

void registerTestExports() {
    lua::addFunction<"test_getWidget", getWidget>();
    lua::addFunction<"test_getGadget", getGadget>();
    lua::addFunction<"test_getOther", getOther>();
    lua::addFunction<"test_getSprite", getSprite>();
    lua::addFunction<"test_getPoint", getPoint>();
    lua::addFunction<"test_getShape", getShape>();
    lua::addFunction<"test_copyOfOther", copyOfOther>();
    lua::addFunction<"test_getNoWidget", getNoWidget>();
    lua::addFunction<"test_doNothing", doNothing>();
    lua::addFunction<"test_modeNumber", modeNumber>();
    lua::addFunction<"test_makeVec", makeVec>();
    lua::addFunction<"test_vecLength2", vecLength2>();
    lua::addFunction<"test_toUnsigned", toUnsigned>();
    lua::addFunction<"test_stableLabel", lua::stableText<&stableLabel>>();
    lua::addFunction<"test_getTicket", getTicket>();
    lua::addFunction<"test_ticketNumber", ticketNumber>();
    lua::addFunction<"test_raiseWithGuard", raiseWithGuard>();
    lua::addFunction<"test_bit32ErrorWithGuard", bit32ErrorWithGuard>();
    lua::addFunction<"test_assert", assertFromNative>();
    lua::addFunction<"test_foundLayer", lua::onFound<&findShape, lua::field<&TestShape::layer>, -3>>();
    lua::addFunction<"test_pointY", lua::foundField<&pointAt, &TestPoint::y, -1>>();
    lua::addFunction<"test_pointMoved", lua::onFound<&pointAt, &TestPoint::moved, -2>>();
    lua::addFunction<"test_sum3", lua::withLast<&sum3, 100>>();
    lua::addFunction<"test_sum3Flagged", lua::unread<&sum3, 1, bool>>();
    lua::addFunction<"test_textLength", textLength>();
    lua::addFunction<"test_twice", twice>();

    lua::addClasses<TestWidget, TestGadget, TestOther, TestSprite, TestPoint, TestShape>();

    lua::addConstants<"TestWidget", kTestModes>();
    lua::addConstants<"TestGroup", kTestGroup>();
    lua::addConstants<"_G", kTestGlobals>();
    QUV_LUA_CONSTANTS("TestGroup", {"third", 3});
}

}  // namespace test_lua

QUV_LUA_CLASS(TestWidget, "TestWidget", void, test_lua::describeWidget)
QUV_LUA_CLASS(TestGadget, "TestGadget", TestWidget, test_lua::describeGadget)
QUV_LUA_CLASS(TestOther, "TestOther", void, test_lua::describeOther)
QUV_LUA_CLASS(TestSprite, "TestSprite", void, test_lua::describeSprite)
QUV_LUA_VALUE_CLASS(TestPoint, "TestPoint", test_lua::describePoint)
QUV_LUA_CLASS(TestShape, "TestShape", void, test_lua::describeShape)
