#include "luaBind.h"

#include <atomic>
#include <mutex>

#include "quv_log.h"

// ---- live-object table -----------------------------------------------------------------
// Pages of slots that never move, so the main thread reads a generation without a lock
// while another thread may be creating objects.
namespace {

struct LiveSlot {
    std::atomic<uint32_t> generation{0};
    uint32_t nextFree = 0;
};

constexpr uint32_t kSlotsPerPage = 4096;
constexpr uint32_t kMaxPages = 4096;
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

std::atomic<LiveSlot*> gLivePages[kMaxPages];
std::mutex gLiveLock;
uint32_t gLiveUsed = 0;
uint32_t gLiveFree = kNoSlot;

LiveSlot* liveSlot(uint32_t slot) {
    if (slot / kSlotsPerPage >= kMaxPages) return nullptr;
    LiveSlot* page = gLivePages[slot / kSlotsPerPage].load(std::memory_order_acquire);
    return page ? &page[slot % kSlotsPerPage] : nullptr;
}

uint32_t acquireSlot() {
    std::lock_guard<std::mutex> lock(gLiveLock);
    if (gLiveFree != kNoSlot) {
        uint32_t s = gLiveFree;
        gLiveFree = liveSlot(s)->nextFree;
        return s;
    }
    if (gLiveUsed >= kSlotsPerPage * kMaxPages) {
        QUV_LOG_ERROR("live-object table is full; handles of new objects are not checked\n");
        return kNoSlot;
    }
    uint32_t s = gLiveUsed++;
    uint32_t page = s / kSlotsPerPage;
    if (!gLivePages[page].load(std::memory_order_relaxed))
        gLivePages[page].store(new LiveSlot[kSlotsPerPage], std::memory_order_release);
    return s;
}

void releaseSlot(uint32_t s) {
    LiveSlot* slot = liveSlot(s);
    if (!slot) return;
    std::lock_guard<std::mutex> lock(gLiveLock);
    slot->generation.fetch_add(1, std::memory_order_release);
    slot->nextFree = gLiveFree;
    gLiveFree = s;
}

// Registry key of the table mapping each class metatable to its ClassInfo.
char kClassMapKey;

bool handleIsLive(const lua::ClassInfo& info, const LuaPtrContainer* c) {
    if (!info.tracked) return true;
    auto* h = static_cast<const LuaHandleContainer*>(c);
    return h->slot != kNoSlot && lua::liveGeneration(h->slot) == h->generation;
}

}  // namespace

LuaTracked::LuaTracked() : mLuaSlot(acquireSlot()) {}
LuaTracked::LuaTracked(const LuaTracked&) : mLuaSlot(acquireSlot()) {}
LuaTracked::~LuaTracked() {
    if (mLuaSlot != kNoSlot) releaseSlot(mLuaSlot);
}

namespace lua {

uint32_t liveGeneration(uint32_t slot) {
    LiveSlot* s = liveSlot(slot);
    // An untracked slot never matches a handle (handles of it carry generation 0 too,
    // but checks of kNoSlot are refused before they get here).
    return s ? s->generation.load(std::memory_order_acquire) : 0;
}

const ClassInfo* classOf(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_pushlightuserdata(L, &kClassMapKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return nullptr;
    }
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 3);
    if (info && lua_objlen(L, idx) < info->containerSize) return nullptr;
    return info;
}

namespace detail {

void pushContainerMetatable(lua_State* L, const ClassInfo& info) {
    luaL_getmetatable(L, info.metatableName);
    lua_setmetatable(L, -2);
}

void* checkSelf(lua_State* L, const ClassInfo& info) {
    if (lua_type(L, 1) == LUA_TTABLE) return nullptr;
    auto* c = static_cast<LuaPtrContainer*>(luaL_checkudata(L, 1, info.metatableName));
    if (lua_objlen(L, 1) < info.containerSize) luaL_argerror(L, 1, "broken object handle");
    if (!handleIsLive(info, c)) {
        QUV_LOG_ERROR("%s object used after it was destroyed\n", info.name);
        luaL_argerror(L, 1, "object was already destroyed");
    }
    return c->ptr;
}

int noSelf(lua_State* L, const ClassInfo& info) {
    QUV_LOG_ERROR("a method of %s needs an object and was called on the class table\n", info.name);
    debugPrintLuaTraceback(L);
    return 0;
}

void registerClass(const ClassInfo& info, lua_CFunction gcFunction) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    LuaMethodTable& table = *info.methods;
    if (!table.described) {
        table.described = true;
        if (info.describe) info.describe(table);
        table.add("__gc", gcFunction);
    }
    luaL_newmetatable(L, info.metatableName);
    luaL_register(L, nullptr, table.regs);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");

    lua_pushlightuserdata(L, &kClassMapKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kClassMapKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, -2);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
    lua_rawset(L, -3);
    lua_pop(L, 1);

    lua_setglobal(L, info.name);
}

void setGlobalFunction(const char* name, lua_CFunction f) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_pushcfunction(L, f);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

void setConstant(const char* group, const char* name, lua_Number value) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_getglobal(L, group);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    } else if (!lua_istable(L, -1)) {
        QUV_LOG_ERROR("constant %s.%s not exported: global '%s' is a %s\n", group, name, group,
                      luaL_typename(L, -1));
        lua_pop(L, 1);
        return;
    }
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
    lua_setglobal(L, group);
}

}  // namespace detail
}  // namespace lua
