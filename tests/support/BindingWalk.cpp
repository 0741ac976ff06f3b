#include "tests/support/BindingWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "core/live_object.h"
#include "lua/luaBind.h"
#include "lua/luaHandles.h"
#include "lua/luaQuv.h"

namespace test {

namespace {
// What a handle of the wrong class points at: zeros, so that a binding that took it
// would read an empty object rather than another one.
alignas(16) unsigned char gNoObject[4096];
}  // namespace

bool isA(const lua::ClassInfo* c, const lua::ClassInfo& base) {
    for (; c; c = c->base)
        if (c == &base) return true;
    return false;
}

void pushHandle(lua_State* L, const lua::ClassInfo& info, void* p, uint32_t slot, uint32_t generation) {
    const size_t size = std::max(info.containerSize, sizeof(LuaHandleContainer));
    new (lua_newuserdata(L, size)) LuaHandleContainer(p, slot, generation);
    lua::detail::pushContainerMetatable(L, info);
}

std::string callProtected(lua_State* L, lua_CFunction f, int n, const std::function<void(int, int)>& onResults) {
    const int top = lua_gettop(L) - n;
    lua::StackGuard guard(L, -n);
    lua_pushcfunction(L, f);
    lua_insert(L, top + 1);
    std::string error;
    if (luaQuv::pcallOn(L, n, LUA_MULTRET) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    } else {
        EXPECT_LE(lua_gettop(L) - top, 1);  // a binding gives at most one result
        if (onResults && lua_gettop(L) > top) onResults(top + 1, lua_gettop(L));
    }
    lua_settop(L, top);
    return error;
}

int walkWrongSelves(lua_State* L, const std::vector<const lua::ClassInfo*>& classes, LogCapture& cap,
                    const std::function<size_t()>& reported,
                    const std::function<void(const lua::ClassInfo&, int)>& perMethod) {
    const std::vector<const lua::ClassInfo*>& all = lua::registeredClasses();
    LiveObject live;
    uint32_t deadSlot = 0, deadGeneration = 0;
    {
        LiveObject gone;
        deadSlot = gone.liveSlot();
        deadGeneration = gone.liveGeneration();
    }
    int walked = 0;
    for (const lua::ClassInfo* info : classes) {
        // A class that is neither this one's base nor derived from it.
        const lua::ClassInfo* unrelated = nullptr;
        for (const lua::ClassInfo* other : all)
            if (!isA(other, *info) && !isA(info, *other)) unrelated = other;
        EXPECT_NE(unrelated, nullptr) << info->name;
        if (!unrelated) continue;

        const LuaMethodTable& methods = *info->methods;
        for (int row = 0; row < methods.numRegs; ++row) {
            const std::string where = std::string(info->name) + "." + methods.regs[row].name;
            if (where.ends_with(".__gc")) continue;
            ++walked;
            const lua_CFunction f = methods.regs[row].func;

            // (a) a number, a text and a live object of another class as self.
            for (int kind = 0; kind < 3; ++kind) {
                if (kind == 0) lua_pushnumber(L, 5);
                else if (kind == 1) lua_pushstring(L, "text");
                else pushHandle(L, *unrelated, gNoObject, live.liveSlot(), live.liveGeneration());
                const size_t before = reported();
                const std::string error = callProtected(L, f, 1);
                EXPECT_NE(error.find("bad argument #1"), std::string::npos) << where << " (" << kind << "): " << error;
                EXPECT_NE(error.find(" expected, got "), std::string::npos) << where << ": " << error;
                EXPECT_EQ(reported(), before + 1) << where;
            }

            // (b) an object of this class that is gone.
            if (info->tracked) {
                cap.clear();
                pushHandle(L, *info, gNoObject, deadSlot, deadGeneration);
                const std::string error = callProtected(L, f, 1);
                // The class says whether a gone object is the error or the method's
                // fallback; either way the use is reported.
                if (lua::goneAnswersFallback(*info))
                    EXPECT_EQ(error, "") << where;
                else
                    EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << where << ": " << error;
                EXPECT_TRUE(cap.contains(std::string(info->name) + " object used after it was destroyed\n")) << where;
            }
            if (perMethod) perMethod(*info, row);
        }
    }
    return walked;
}

}  // namespace test
