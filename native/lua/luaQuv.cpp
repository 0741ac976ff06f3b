#include "lua/luaQuv.h"

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <thread>

#include "core/containers/simple_string.h"
#include "core/prerequisites.h"
#include "lua/luaQuvRegistrator.h"
#include "lua/private/luaQuvInternal.h"
#include "lua/private/scriptFiles.h"
#include "lua/quva.h"

// The bit32 library is C: its one entry point has C linkage.
extern "C" {
#include <lua-bit32.h>
}

lua_State* gLuaState = nullptr;
LuaErrorCallback gLuaErrorCallback = nullptr;

namespace {

LuaErrorCallback gGameErrorHandler = nullptr;
// The thread that owns the state; assertions on other threads get no script stack.
std::atomic<std::thread::id> gLuaThread;

struct StackText {
    char* out;
    unsigned size;
};

int copyStackText(lua_State* L) {
    auto* t = static_cast<StackText*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    luaQuv::traceback(L, L);
    if (lua_isstring(L, -1)) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (len >= t->size) len = t->size - 1;
        memcpy(t->out, s, len);
        t->out[len] = 0;
    }
    lua_pop(L, 1);
    return 0;
}

// The assertion layer's view of the script call stack. Built in protected mode, and only
// on the state's own thread: no other thread may touch the state.
void scriptStackProvider(char* out, unsigned outSize) {
    if (!gLuaState || !out || outSize == 0 || std::this_thread::get_id() != gLuaThread) return;
    StackText t{out, outSize};
    int top = lua_gettop(gLuaState);
    lua_cpcall(gLuaState, copyStackText, &t);
    lua_settop(gLuaState, top);
}

// An error outside every protected call ends the process; at least say why.
int onPanic(lua_State* L) {
    QUV_LOG_ERROR("Lua error outside a protected call: %s\n", lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
    return 0;
}

void closeState() {
    quv_assert_detail::setScriptStackProvider(nullptr);
    lua_close(gLuaState);
    gLuaState = nullptr;
    luaQuv::resetRefs();
    luaQuv::forgetClassMetatables();
}

// Runs `code` under the message handler; false (logged) when it failed.
bool runString(lua_State* L, const char* code) {
    if (luaL_loadstring(L, code) != 0 || luaQuv::pcallOn(L, 0, 0) != 0) {
        QUV_LOG_ERROR("Something went wrong during execution: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}

}  // namespace

namespace luaQuv {

void setGameErrorHandler(LuaErrorCallback handler) { gGameErrorHandler = handler; }

void create() {
    QUV_LOG_INFO("luaQuv::create\n");
    if (gLuaState) {
        QUV_LOG_ERROR("already initLua!  old lua_state will be destroyed\n");
        shutdown();
        closeState();
    }
    gLuaErrorCallback = gGameErrorHandler;
    gLuaState = luaL_newstate();
    if (!gLuaState) {
        QUV_ASSERT(gLuaState != NULL);
        QUV_LOG_ERROR("Fail to create Lua state! Couldn't initialize LUA library!\n");
        return;
    }
    lua_State* L = gLuaState;
    gLuaThread = std::this_thread::get_id();
    lua_atpanic(L, onPanic);
    lua_checkstack(L, 128);
    luaL_openlibs(L);

    // The packaged bit32 returns its table without always setting the global.
    lua_pushcfunction(L, luaopen_bit32);
    lua_pushstring(L, "bit32");
    lua_call(L, 1, 1);
    lua_getglobal(L, "bit32");
    if (lua_isnil(L, -1) && lua_istable(L, -2)) {
        lua_pushvalue(L, -2);
        lua_setglobal(L, "bit32");
    }
    lua_pop(L, 2);

    lua_register(L, "quv_loadfileToEnvironment", custom_load_to_environment);
    lua_register(L, "quv_loadfile", custom_load);
    runString(L, "table.insert(package.loaders, 1, quv_loadfile)");

    lua_getglobal(L, "_G");
    lua_pushcfunction(L, print);
    lua_setfield(L, -2, "print");
    lua_pop(L, 1);

    simple_string<1024> path;
    path.format("%s/scripts/?.lua", script_files::dataRoot());
    QUV_LOG_INFO("PATH = %s\n", path.c_str());
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, path.c_str());
        lua_setfield(L, -2, "path");
    }
    lua_pop(L, 1);

    quv_assert_detail::setScriptStackProvider(&scriptStackProvider);

    Registrator::getFuncs().registerAll();
    Registrator::getClasses().registerAll();
    Registrator::getEnums().registerAll();

    if (script_files::exists("scripts/init.lua")) loadScript("scripts/init.lua");
}

void shutdown() { QUV_LOG_INFO("LUA shutdown\n"); }

void close() {
    if (!gLuaState) return;
    closeState();
    gLuaErrorCallback = nullptr;
}

bool loadScript(const char* path) {
    if (!path || !*path) return false;
    if (!gLuaState) {
        QUV_LOG_ERROR("first call initLua!\n");
        return false;
    }
    uint32_t size = 0;
    void* data = script_files::readData(path, &size);
    if (!data) {
        QUV_LOG_ERROR("file not found [%s]\n", path);
        if (gLuaErrorCallback) {
            simple_string<1024> text;
            text.format("file not found [%s]", path);
            gLuaErrorCallback(text.c_str());
        }
        return false;
    }
    bool loaded = loadScript_with_data(gLuaState, data, size, path);
    free(data);
    if (!loaded) return false;
    if (pcallWithErrorCallback(0, 0) != 0) {
        QUV_LOG_ERROR("Something went wrong during execution: %s\n", lua_tostring(gLuaState, -1));
        lua_pop(gLuaState, 1);
        return false;
    }
    return true;
}

bool loadScript_with_data(lua_State* L, void* data, size_t size, const char* name) {
    if (!L) return false;
    if (!name) name = "?";
    if (!data && size) {
        QUV_LOG_ERROR("Lua script '%s' has no data\n", name);
        return false;
    }
    int status;
    if (data && size >= 4 && memcmp(data, "quva", 4) == 0) {
        uint32_t length = 0;
        uint32_t clipped = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
        void* unpacked = compression::quva_decompress(data, clipped, &length);
        if (!unpacked || length == 0) {
            free(unpacked);
            QUV_LOG_ERROR("Lua script '%s' was failed to decompress\n", name);
            return false;
        }
        status = luaL_loadbuffer(L, static_cast<const char*>(unpacked), length, name);
        free(unpacked);
    } else {
        status = luaL_loadbuffer(L, static_cast<const char*>(data), size, name);
    }
    if (status == LUA_ERRSYNTAX) {
        const char* message = lua_tostring(L, -1);
        if (!message) message = "";
        QUV_LOG_ERROR("Fail to parse lua script: [%s]\n", name);
        QUV_LOG_ERROR("%s\n", message);
        if (gLuaErrorCallback) {
            simple_string<4096> text;
            text.format("Fail to parse lua script: [%s]\n%s", name, message);
            gLuaErrorCallback(text.c_str());
        }
        lua_pop(L, 1);
    } else if (status != 0) {
        QUV_LOG_ERROR("Lua script '%s' was failed with result '%d'\n", name, status);
        lua_pop(L, 1);
    }
    return status == 0;
}

int custom_load(lua_State* L) {
    const char* arg = luaL_checklstring(L, 1, nullptr);
    simple_string<256> name(arg);
    simple_string<512> path;
    path.format("scripts/%s.lua", name.c_str());
    uint32_t size = 0;
    // A module name comes from a script: it must stay inside the scripts folder.
    void* data = script_files::isConfinedName(name.c_str()) ? script_files::readData(path.c_str(), &size) : nullptr;
    if (data) {
        loadScript_with_data(L, data, size, name.c_str());
        free(data);
    } else {
        QUV_LOG_ERROR("no file with name '%s' and path '%s'\n", name.c_str(), path.c_str());
    }
    // The chunk when one was loaded; otherwise the top argument, which require takes
    // as a "not found" note before it asks the next loader.
    return 1;
}

int custom_load_to_environment(lua_State* L) {
    luaL_checktype(L, 2, LUA_TTABLE);
    custom_load(L);
    lua_pushvalue(L, 2);
    lua_setfenv(L, -2);
    return 1;
}

int print(lua_State* L) {
    char position[512];
    lua_Debug ar;
    if (lua_getstack(L, 1, &ar)) {
        lua_getinfo(L, "Slnt", &ar);  // this Lua knows no 't'; the other fields are filled
        // Chunks loaded by path already carry the extension; bare names get it here.
        const size_t length = strlen(ar.source);
        const char* ext = length >= 4 && strcmp(ar.source + length - 4, ".lua") == 0 ? "" : ".lua";
        if (ar.namewhat && *ar.namewhat)
            snprintf(position, sizeof(position), "%s%s > %s() [%d]", ar.source, ext, ar.name, ar.currentline);
        else
            snprintf(position, sizeof(position), "%s%s > [%d]", ar.source, ext, ar.currentline);
    } else {
        snprintf(position, sizeof(position), "?");
    }
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (!lua_isstring(L, i)) continue;
        const char* s = lua_tostring(L, i);
        QUV_ASSERT(strlen(s) < 10000);
        if (i == 1) quv_log(elScript, position, "", 0, "%s", s);
        else quv_log_append(" %s", s);
    }
    quv_log_append("\n");
    return 0;
}

}  // namespace luaQuv
