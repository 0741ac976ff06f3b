#pragma once
// A real script state with the battle's exports, a running battle and map objects whose
// twins record every call the native side makes into them (the global list `calls`, as
// "method(arg, ...)"). Shared by the building and tower binding tests.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);

namespace bindings_test {

// Twins of the map objects: each call is recorded (numbers to four digits); `answer` is
// what receiveDamage and update give back, `visualLevel` what getVisualLevel does.
inline constexpr const char* kTwins = R"lua(
calls = {}
answer = true
visualLevel = 1
local function note(name, ...)
  local parts = {}
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) == "number" and string.format("%.4g", v) or tostring(v)
  end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ", ") .. ")"
end
Twin = {}
Twin.__index = Twin
function Twin:receiveDamage(...) note("receiveDamage", ...) return answer end
function Twin:externalUpdate(...) note("externalUpdate", ...) end
function Twin:update(...) note("update", ...) return answer end
function Twin:getVisualLevel() note("getVisualLevel") return visualLevel end
function Twin:createPlateIfEmpty() note("createPlateIfEmpty") end
function Twin:updatePlatePosition() end
function Twin:destroyPlate() note("destroyPlate") end
function Twin:startDurability(...) note("startDurability", ...) end
function Twin:absorbDamageFromTarget(...) note("absorbDamageFromTarget", ...) end
function Twin:tryToUseReflectionArtifact(...) note("tryToUseReflectionArtifact", ...) end
function Twin:startQuantumFX() note("startQuantumFX") end
function Twin:destroy() end
function callsText() return table.concat(calls, " ") end
)lua";

// Base: the test class beneath (a renderer's or the sound stack's fixture).
template <class Base = ::testing::Test>
class LogicScriptTestOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        registerGameplayExports();
        ASSERT_TRUE(mScript.start());
        run(kTwins);
        mBattle.begin(7);
    }
    void TearDown() override {
        mObjects.clear();
        mBattle.end();
        mScript.stop();
        Base::TearDown();
    }

    // A map object at (x, y) with a twin, published as the global `name`.
    GameLuaObject* addObject(const char* name, float x = 10.f, float y = 10.f) {
        auto object = std::make_unique<GameLuaObject>();
        object->getGamePosition().x = x;
        object->getGamePosition().y = y;
        lua_State* L = gLuaState;
        run(std::string(name) + "_twin = setmetatable({}, Twin)");
        lua_getglobal(L, (std::string(name) + "_twin").c_str());
        object->setScriptRef(luaL_ref(L, LUA_REGISTRYINDEX));
        lua::push(L, object.get());
        lua_setglobal(L, name);
        mObjects.push_back(std::move(object));
        return mObjects.back().get();
    }

    void run(const std::string& code) {
        std::string error;
        ASSERT_TRUE(mScript.run(code, &error)) << code << ": " << error;
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    std::string calls() { return eval("callsText()"); }
    void clearCalls() { run("calls = {}"); }

    // The method names of a registered class, in table order.
    static std::vector<std::string> tableOf(const std::string& className) {
        std::vector<std::string> names;
        for (const lua::ClassInfo* info : lua::registeredClasses()) {
            if (className != info->name) continue;
            for (int i = 0; i < info->methods->numRegs; ++i) names.emplace_back(info->methods->regs[i].name);
        }
        return names;
    }

    test::ScriptRunner mScript;
    battle::Battle mBattle;
    std::vector<std::unique_ptr<GameLuaObject>> mObjects;
};

using LogicScriptTest = LogicScriptTestOf<>;

}  // namespace bindings_test
