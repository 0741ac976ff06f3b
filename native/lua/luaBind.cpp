#include "lua/luaBind.h"
#include "lua/luaHandles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/quv_log.h"
#include "lua/private/luaQuvInternal.h"

namespace {

// Registry key of the table mapping each class metatable to its ClassInfo; it also keeps
// every class metatable alive while the state lives.
char kClassMapKey;

std::vector<const lua::ClassInfo*> gRegisteredClasses;
// The classes whose gone handles answer the fallback; a few.
std::vector<const lua::ClassInfo*> gGoneAnswersFallback;

// The same map by the metatables' addresses, read on every method call: a probe here
// costs less than the registry reads behind the table. No metatable of the state dies
// while it lives (the table above holds them), so no address is reused; the map is
// emptied when the state closes or classes go into another state.
class MetatableMap {
public:
    const lua::ClassInfo* find(const void* mt) const {
        if (mKeys.empty()) return nullptr;
        for (size_t i = slotOf(mt);; i = (i + 1) & (mKeys.size() - 1)) {
            if (mKeys[i] == mt) return mValues[i];
            if (!mKeys[i]) return nullptr;
        }
    }
    void add(lua_State* L, const void* mt, const lua::ClassInfo* info) {
        if (L != mState) clear();
        mState = L;
        if ((mCount + 1) * 2 > mKeys.size()) grow();
        size_t i = slotOf(mt);
        while (mKeys[i] && mKeys[i] != mt) i = (i + 1) & (mKeys.size() - 1);
        if (!mKeys[i]) ++mCount;
        mKeys[i] = mt;
        mValues[i] = info;
    }
    void clear() {
        mKeys.clear();
        mValues.clear();
        mCount = 0;
        mState = nullptr;
    }

private:
    size_t slotOf(const void* mt) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(mt) >> 4) * 0x9E3779B97F4A7C15ull) &
               (mKeys.size() - 1);
    }
    void grow() {
        std::vector<const void*> keys = std::move(mKeys);
        std::vector<const lua::ClassInfo*> values = std::move(mValues);
        mKeys.assign(keys.empty() ? 512 : keys.size() * 2, nullptr);
        mValues.assign(mKeys.size(), nullptr);
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!keys[k]) continue;
            size_t i = slotOf(keys[k]);
            while (mKeys[i]) i = (i + 1) & (mKeys.size() - 1);
            mKeys[i] = keys[k];
            mValues[i] = values[k];
        }
    }

    std::vector<const void*> mKeys;  // a power of two of slots, at most half used
    std::vector<const lua::ClassInfo*> mValues;
    size_t mCount = 0;
    lua_State* mState = nullptr;
};

MetatableMap gMetatables;

// The strings pushed as StableText, by the text's address: each entry keeps a copy of
// the text, to tell whether it changed, and the string at its own index of a holder
// thread's stack (anchored by one registry reference). A stack slot is read by address:
// a registry key may sit in the registry's hash part, whose number hashing cost more than
// the rest of the push. The text is compared over the copy's length (StableText's storage
// keeps that many bytes). Kept for the main state (and its threads, which share its
// registry) only; emptied when it closes.
class TextCache {
public:
    // The common case, kept small: the main state, an unchanged text in its home slot.
    void push(lua_State* L, const char* text) {
        if (L == mState) {
            const size_t i = slotOf(text);
            const Entry& e = mEntries[i];
            if (e.key == text && sameBytes(e.copy, text, e.length + 1)) {
                pushHeld(L, i);
                return;
            }
        }
        pushSlow(L, text);
    }
    void clear() {
        for (Entry& e : mEntries) e = Entry{};
        mRegistry = nullptr;
        mState = nullptr;
        mHolder = nullptr;
    }

private:
    static constexpr size_t kSlots = 256;  // a power of two
    static constexpr size_t kProbe = 4;
    struct Entry {
        const char* key = nullptr;
        size_t length = 0;
        char copy[64] = {};
    };

    void pushHeld(lua_State* L, size_t i) {
        lua_pushvalue(mHolder, int(i) + 1);
        lua_xmove(mHolder, L, 1);
    }
    // The holder thread with a stack of kSlots values (nil), anchored in the registry.
    bool makeHolder(lua_State* L) {
        if (!lua_checkstack(L, 2)) return false;
        lua_State* holder = lua_newthread(L);
        if (!lua_checkstack(holder, int(kSlots) + 2)) {
            lua_pop(L, 1);
            return false;
        }
        lua_settop(holder, int(kSlots));
        luaL_ref(L, LUA_REGISTRYINDEX);
        mHolder = holder;
        return true;
    }

    [[gnu::noinline]] void pushSlow(lua_State* L, const char* text) {
        const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
        if (registry != mRegistry) {
            if (!gLuaState || registry != lua_topointer(gLuaState, LUA_REGISTRYINDEX)) {
                lua_pushstring(L, text);
                return;
            }
            clear();
            if (!makeHolder(L)) {
                lua_pushstring(L, text);
                return;
            }
            mRegistry = registry;
        }
        // The main thread needs no look at its registry from now on.
        if (L == gLuaState) mState = L;
        const size_t home = slotOf(text);
        Entry* slot = nullptr;
        for (size_t i = 0; i < kProbe; ++i) {
            Entry& e = mEntries[(home + i) & (kSlots - 1)];
            if (e.key == text) {
                if (sameBytes(e.copy, text, e.length + 1)) {
                    pushHeld(L, size_t(&e - mEntries));
                    return;
                }
                slot = &e;
                break;
            }
            if (!slot && !e.key) slot = &e;
        }
        const size_t length = std::strlen(text);
        lua_pushlstring(L, text, length);
        if (length >= sizeof(Entry::copy)) return;
        if (!slot) slot = &mEntries[home];  // a full run: the newest text takes its home slot
        lua_pushvalue(L, -1);
        lua_xmove(L, mHolder, 1);
        lua_replace(mHolder, int(slot - mEntries) + 1);
        slot->key = text;
        slot->length = length;
        std::memcpy(slot->copy, text, length + 1);
    }
    // n bytes (1 to 64) compared in words; short as the texts are, the library's call
    // costs more. Overlapping reads stay inside the n bytes.
    static bool sameBytes(const char* a, const char* b, size_t n) {
        const auto word = [](const char* p) {
            uint64_t w;
            std::memcpy(&w, p, sizeof(w));
            return w;
        };
        if (n < 8) {
            for (size_t i = 0; i < n; ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        uint64_t diff = (word(a) ^ word(b)) | (word(a + n - 8) ^ word(b + n - 8));
        // At most six more words: a plain loop keeps the common path small.
#if defined(__clang__)
#pragma clang loop vectorize(disable) unroll(disable)
#endif
        for (size_t i = 8; i + 8 < n; i += 8) diff |= word(a + i) ^ word(b + i);
        return diff == 0;
    }
    static size_t slotOf(const char* text) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(text) * 0x9E3779B97F4A7C15ull) >> 56) & (kSlots - 1);
    }

    const void* mRegistry = nullptr;
    lua_State* mState = nullptr;  // the main thread of the state whose registry holds the holder
    lua_State* mHolder = nullptr;
    Entry mEntries[kSlots];
};

TextCache gTexts;

// The class whose metatable the userdata at `idx` carries, or null (no userdata, or not
// one of ours). Leaves the stack as it was.
const lua::ClassInfo* classOfUserdata(lua_State* L, int idx) {
    if (!lua_getmetatable(L, idx)) return nullptr;
    const lua::ClassInfo* info = gMetatables.find(lua_topointer(L, -1));
    lua_pop(L, 1);
    return info;
}

// A metatable swapped through the debug library does not make the object another class:
// a stamped container keeps the class it was made with.
bool stampDisagrees(const LuaPtrContainer* c, const lua::ClassInfo* actual) {
    const lua::ClassInfo* stamped = c->stampedClass();
    return stamped && stamped != actual;
}

bool handleIsLive(const lua::ClassInfo& info, const LuaPtrContainer* c) {
    if (!info.tracked) return true;
    auto* h = static_cast<const LuaHandleContainer*>(c);
    return live_object::isLive(h->slot, h->generation);
}

// The base's methods (its "__gc" aside), then the class's own, which replace a base
// method of the same name, then "__gc". Done once per process.
void composeMethods(const lua::ClassInfo& info) {
    LuaMethodTable& table = *info.methods;
    if (table.described) return;
    table.described = true;
    if (info.base) {
        composeMethods(*info.base);
        const LuaMethodTable& base = *info.base->methods;
        for (int i = 0; i < base.numRegs; ++i)
            if (std::strcmp(base.regs[i].name, "__gc") != 0)
                table.add(base.regs[i].name, lua::Method{base.regs[i].func, base.arity[i]});
    }
    LuaMethodTable own;
    if (info.describe) info.describe(own);
    for (int i = 0; i < own.numRegs; ++i) {
        const int at = table.find(own.regs[i].name);
        if (at < 0) {
            table.add(own.regs[i].name, lua::Method{own.regs[i].func, own.arity[i]});
        } else {
            table.regs[at].func = own.regs[i].func;
            table.arity[at] = own.arity[i];
        }
    }
    table.add("__gc", info.gc);
}

}  // namespace

namespace lua {

void push(lua_State* L, const StableText& t) {
    if (t.text)
        gTexts.push(L, t.text);
    else
        lua_pushnil(L);
}

const ClassInfo* classOf(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    const ClassInfo* info = classOfUserdata(L, idx);
    if (!info || lua_objlen(L, idx) < info->containerSize) return nullptr;
    if (stampDisagrees(static_cast<const LuaPtrContainer*>(lua_touserdata(L, idx)), info)) return nullptr;
    return info;
}

const std::vector<const ClassInfo*>& registeredClasses() { return gRegisteredClasses; }

bool goneAnswersFallback(const ClassInfo& info) {
    return std::find(gGoneAnswersFallback.begin(), gGoneAnswersFallback.end(), &info) != gGoneAnswersFallback.end();
}

namespace detail {

void pushContainerMetatable(lua_State* L, const ClassInfo& info) {
    if (lua_objlen(L, -1) >= sizeof(LuaPtrContainer)) static_cast<LuaPtrContainer*>(lua_touserdata(L, -1))->stamp(info);
    luaL_getmetatable(L, info.metatableName);
    lua_setmetatable(L, -2);
}

namespace {
// checkSelf, and selfOrGone when `gone` is given.
void* self(lua_State* L, const ClassInfo& info, bool* gone) {
    const int type = lua_type(L, 1);
    if (type == LUA_TTABLE) return nullptr;
    const ClassInfo* actual = type == LUA_TUSERDATA ? classOfUserdata(L, 1) : nullptr;
    const ClassInfo* k = actual;
    while (k && k != &info) k = k->base;
    if (!k) luaL_typerror(L, 1, info.metatableName);
    if (lua_objlen(L, 1) < actual->containerSize) luaL_argerror(L, 1, "broken object handle");
    auto* c = static_cast<LuaPtrContainer*>(lua_touserdata(L, 1));
    if (stampDisagrees(c, actual)) luaL_typerror(L, 1, info.metatableName);
    if (!handleIsLive(*actual, c)) {
        QUV_LOG_ERROR("%s object used after it was destroyed\n", actual->name);
        if (gone && goneAnswersFallback(*actual)) {
            debugPrintLuaTraceback(L);
            *gone = true;
            return nullptr;
        }
        luaL_argerror(L, 1, "object was already destroyed");
    }
    void* p = c->ptr;
    for (k = actual; k != &info; k = k->base) p = p ? k->toBase(p) : p;
    return p;
}
}  // namespace

void* checkSelf(lua_State* L, const ClassInfo& info) { return self(L, info, nullptr); }

void* selfOrGone(lua_State* L, const ClassInfo& info, bool& gone) { return self(L, info, &gone); }

void setGoneAnswersFallback(const ClassInfo& info) {
    if (!goneAnswersFallback(info)) gGoneAnswersFallback.push_back(&info);
}

int noSelf(lua_State* L, const ClassInfo& info) {
    QUV_LOG_ERROR("a method of %s needs an object and was called on the class table\n", info.name);
    debugPrintLuaTraceback(L);
    return 0;
}

void registerClass(const ClassInfo& info) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    composeMethods(info);
    if (std::find(gRegisteredClasses.begin(), gRegisteredClasses.end(), &info) == gRegisteredClasses.end())
        gRegisteredClasses.push_back(&info);
    luaL_newmetatable(L, info.metatableName);
    luaL_register(L, nullptr, info.methods->regs);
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
    gMetatables.add(L, lua_topointer(L, -1), &info);

    lua_setglobal(L, info.name);
}

void setGlobalFunction(const char* name, lua_CFunction f) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_pushcfunction(L, f);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

void setConstants(const char* group, const Constant* rows, size_t count) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    for (size_t i = 0; i < count; ++i) {
        lua_getglobal(L, group);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
        } else if (!lua_istable(L, -1)) {
            QUV_LOG_ERROR("constant %s.%s not exported: global '%s' is a %s\n", group, rows[i].name, group,
                          luaL_typename(L, -1));
            lua_pop(L, 1);
            continue;
        }
        lua_pushnumber(L, rows[i].value);
        lua_setfield(L, -2, rows[i].name);
        lua_setglobal(L, group);
    }
}

}  // namespace detail
}  // namespace lua

void luaQuv::forgetClassMetatables() {
    gMetatables.clear();
    gTexts.clear();
}
