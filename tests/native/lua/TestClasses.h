#pragma once
// Native classes bound only for the scripting layer's own tests.

#include <string>

#include "lua/luaBind.h"

struct TestWidget {
    virtual ~TestWidget() = default;
    float value = 0;
    std::string label;

    float getValue() const { return value; }
    void setValue(float v) { value = v; }
    float scaled(float k) const { return value * k; }
    const char* getLabel() const { return label.empty() ? nullptr : label.c_str(); }
    TestWidget& self() { return *this; }
    void setLabel(const char* s) { label = s ? s : ""; }
};

// Puts a second base first, so that the derived-to-base pointer moves.
struct TestPadding {
    virtual ~TestPadding() = default;
    double pad[3] = {1, 2, 3};
};

struct TestGadget : TestPadding, TestWidget {
    int level = 0;
    int getLevel() const { return level; }
    // Replaces the widget's method of that name for gadgets.
    float scaledTwice(float k) const { return value * k * 2; }
};

// Member shapes that the binding helpers fit: X/Y pairs, arrays, overloads, narrow numbers.
struct TestPoint {
    int x = 0;
    int y = 0;
    int sum() const { return x + y; }
    int moved(int axis, int by) const { return (axis ? y : x) + by; }
};

// A value type of the program's own that scripts see as a Vec2.
struct TestCell {
    float x = 0;
    float y = 0;
};
QUV_LUA_VEC2_LIKE(TestCell);

struct TestShape {
    float pos[2] = {0, 0};
    float color[4] = {0.25f, 0.5f, 0.75f, 1};
    float x = 0, y = 0;
    int layer = 0;
    int calls = 0;
    const float* getPos() const { return pos; }
    void setPos(float px, float py) { pos[0] = px, pos[1] = py, ++calls; }
    void setPos(const glm::vec2& p) { setPos(p.x, p.y); }
    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float v) { x = v; }
    bool setY(float v) { y = v; return true; }
    const float* getColor() const { return color; }
    int setLayer(int l) { return layer = l; }
    TestPoint corner;
    TestPoint* extra = nullptr;
    TestPoint& getCorner() { return corner; }
    TestPoint* getExtra() const { return extra; }
    const TestPoint* cornerAt(int i) const { return i == 0 ? &corner : nullptr; }
    TestCell cell;
    const TestCell& getCell() const { return cell; }
    bool setCell(const TestCell& c) {
        cell = c;
        return true;
    }
};

struct TestOther {
    int id = 7;
    int getId() const { return id; }
};

// An engine-owned object that scripts may outlive.
struct TestSprite : LiveObject {
    int layer = 0;
    int getLayer() const { return layer; }
};

// Handed to scripts by copy.

// Script enumerations have a fixed underlying type: any number a script passes is a value.
enum TestMode : int { tmIdle = 0, tmAttack = 3 };
QUV_LUA_ENUM(TestMode);

QUV_LUA_DECLARE_CLASS(TestWidget);
QUV_LUA_DECLARE_CLASS(TestGadget);
QUV_LUA_DECLARE_CLASS(TestOther);
QUV_LUA_DECLARE_CLASS(TestSprite);
QUV_LUA_DECLARE_CLASS(TestPoint);
QUV_LUA_DECLARE_CLASS(TestShape);

// An opaque type scripts hold as a number.
struct TestTicket;
QUV_LUA_NUMERIC_HANDLE(TestTicket);

namespace test_lua {
// Adds the test classes, global functions and constants to the registration lists.
void registerTestExports();

// Objects the test globals hand out.
extern TestWidget gWidget;
extern TestGadget gGadget;
extern TestOther gOther;
extern TestSprite* gSprite;
extern TestPoint gPoint;
extern TestShape gShape;
// Counts destructors run while a script error unwinds.
extern int gUnwoundGuards;
// TestShape's rule for a usable object (guarded rows); false: refused with a logged line.
extern bool gShapeUsable;
// What the onFound rows find: gShape, or nothing.
extern bool gShapeFound;
// The text test_stableLabel hands out as a StableText (empty: none).
extern char gStableLabel[80];
}  // namespace test_lua
