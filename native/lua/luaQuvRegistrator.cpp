#include "lua/luaQuvRegistrator.h"

#include <algorithm>
#include <cstring>

#include "core/quv_log.h"
#include "lua/luaQuv.h"

Registrator::Registrator(const char* name) : mName(name) { mFuncs.reserve(128); }

void Registrator::add(RegFunc regF) {
    if (!QUV_CHECK(regF)) return;
    if (std::find(mFuncs.begin(), mFuncs.end(), regF) != mFuncs.end()) return;
    mFuncs.push_back(regF);
}

void Registrator::registerAll() {
    QUV_LOG_INFO("Registering %d lua %s\n", count(), mName.c_str());
    lua_State* L = gLuaState;
    if (!L) return;
    for (RegFunc f : mFuncs) {
        int top = lua_gettop(L);
        // lua_cpcall hands its light userdata over as the one argument.
        int status = lua_cpcall(
            L,
            [](lua_State* s) -> int {
                auto fn = reinterpret_cast<RegFunc>(lua_touserdata(s, 1));
                lua_pop(s, 1);
                fn();
                return 0;
            },
            reinterpret_cast<void*>(f));
        if (status != 0) {
            QUV_LOG_ERROR("lua %s registration failed: %s\n", mName.c_str(),
                          lua_isstring(L, -1) ? lua_tostring(L, -1) : "no error message");
        }
        lua_settop(L, top);
    }
}

Registrator& Registrator::getFuncs() {
    static Registrator r("funcs");
    return r;
}

Registrator& Registrator::getClasses() {
    static Registrator r("classes");
    return r;
}

Registrator& Registrator::getEnums() {
    static Registrator r("enums");
    return r;
}

bool LuaMethodTable::add(const char* name, const lua::Method& m) {
    if (!QUV_CHECK(numRegs < _LUA_MAX_EXPORT_METHODS_COUNT-1)) return false;
    regs[numRegs].name = name;
    regs[numRegs].func = m.fn;
    arity[numRegs] = static_cast<int8_t>(m.arity);
    ++numRegs;
    regs[numRegs].name = nullptr;
    regs[numRegs].func = nullptr;
    return true;
}

int LuaMethodTable::find(const char* name) const {
    for (int i = 0; i < numRegs; ++i)
        if (std::strcmp(regs[i].name, name) == 0) return i;
    return -1;
}
