#pragma once
// Native classes bound only for the scripting layer's own tests.

#include <string>

#include "lua/luaQuvConvert.h"
#include "lua/luaQuvRegistrator.h"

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
struct TestPoint {
    int x = 0;
    int y = 0;
    int sum() const { return x + y; }
};

// Script enumerations have a fixed underlying type: any number a script passes is a value.
enum TestMode : int { tmIdle = 0, tmAttack = 3 };
QUV_LUA_ENUM(TestMode);

QUV_LUA_DECLARE_CLASS(TestWidget);
QUV_LUA_DECLARE_CLASS(TestGadget);
QUV_LUA_DECLARE_CLASS(TestOther);
QUV_LUA_DECLARE_CLASS(TestSprite);
QUV_LUA_DECLARE_CLASS(TestPoint);

namespace test_lua {
// Adds the test classes, global functions and constants to the registration lists once.
void registerTestExports();

// Objects the test globals hand out.
extern TestWidget gWidget;
extern TestGadget gGadget;
extern TestOther gOther;
extern TestSprite* gSprite;
extern TestPoint gPoint;
// Counts destructors run while a script error unwinds.
extern int gUnwoundGuards;
}  // namespace test_lua
