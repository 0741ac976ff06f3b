#pragma once
// The three registration lists ("funcs", "classes", "enums"), the method table of a
// bound class, the type registry behind is-a checks and the userdata containers by
// which native objects and values reach scripts.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include <lua.hpp>

#include "core/containers/simple_string.h"
#include "core/live_object.h"

// One registration list; each function runs once against every new state.
class Registrator {
public:
    using RegFunc = void (*)();

    explicit Registrator(const char* name);

    // A null function is dropped with an assertion; one already in the list is skipped,
    // so that a module may register its exports more than once.
    void add(RegFunc regF);
    // Calls every function in the order added, with gLuaState set.
    void registerAll();
    int count() const { return static_cast<int>(mFuncs.size()); }
    const char* name() const { return mName.c_str(); }

    static Registrator& getFuncs();
    static Registrator& getClasses();
    static Registrator& getEnums();

private:
    std::vector<RegFunc> mFuncs;
    simple_string<16> mName;
};

constexpr int _LUA_MAX_EXPORT_METHODS_COUNT = 320;

namespace lua {
// A bound method: the function scripts call and the number of script arguments it reads
// after self (-1 for a function that reads its arguments itself).
struct Method {
    lua_CFunction fn;
    int arity;
    int operator()(lua_State* L) const { return fn(L); }
};
}  // namespace lua

// The methods of one class in registration order; entry numRegs is always {null, null}.
// A derived class's table starts with its base's methods; its own replace those of the
// same name.
struct LuaMethodTable {
    luaL_Reg regs[_LUA_MAX_EXPORT_METHODS_COUNT] = {};
    int8_t arity[_LUA_MAX_EXPORT_METHODS_COUNT] = {};  // as lua::Method::arity
    int numRegs = 0;
    bool described = false;  // the class's methods are composed

    // False (and an assertion) once 319 methods are held; the table stays terminated.
    bool add(const char* name, lua_CFunction f) { return add(name, lua::Method{f, -1}); }
    bool add(const char* name, const lua::Method& m);
    // The row of that name, or -1.
    int find(const char* name) const;
};

namespace lua {
struct ClassInfo;
}

// Payload of a userdata standing for a native object the script does not own.
class LuaPtrContainer {
public:
    explicit LuaPtrContainer(void* p) : ptr(p) {}
    virtual void release() {}

    // Records the class whose metatable the userdata gets. The seal ties the record to
    // this address, so bytes of another userdata (scripts cannot write any) or a copy
    // never pass for a stamped container.
    void stamp(const lua::ClassInfo& info) {
        mClass = &info;
        mSeal = sealOf(&info);
    }
    // The stamped class, or null for a container that carries none.
    const lua::ClassInfo* stampedClass() const { return mClass && mSeal == sealOf(mClass) ? mClass : nullptr; }

    void* ptr;

protected:
    ~LuaPtrContainer() = default;

private:
    uintptr_t sealOf(const lua::ClassInfo* info) const {
        return (reinterpret_cast<uintptr_t>(this) ^ reinterpret_cast<uintptr_t>(info)) * 0x9E3779B97F4A7C15ull ^
               0x5A17C0DE5A17C0DEull;
    }

    const lua::ClassInfo* mClass = nullptr;
    uintptr_t mSeal = 0;
};

// Handle of an object whose lifetime the script can outlive: the slot and generation
// are checked against the live-object table on every use.
class LuaHandleContainer : public LuaPtrContainer {
public:
    LuaHandleContainer(void* p, uint32_t s, uint32_t g) : LuaPtrContainer(p), slot(s), generation(g) {}
    uint32_t slot;
    uint32_t generation;
};

// A copy of a value owned by the userdata; release destroys the copy in place.
template <class T>
class LuaValueTypeContainer : public LuaPtrContainer {
public:
    explicit LuaValueTypeContainer(const T& v) : LuaPtrContainer(nullptr) {
        ptr = new (&mStorage) T(v);
    }
    void release() override {
        if (ptr) static_cast<T*>(ptr)->~T();
        ptr = nullptr;
    }

private:
    alignas(T) unsigned char mStorage[sizeof(T)];
};

namespace lua {

// What the registry knows of one bound class.
struct ClassInfo {
    const char* name;            // script name, the global class table
    const char* metatableName;   // "luaL_" + name
    const ClassInfo* base;       // null for a root class
    void* (*toBase)(void*);      // turns a pointer of this class into one of its base
    bool tracked;                // handles carry a slot and generation
    bool valueType;              // pushed as LuaValueTypeContainer copies
    void (*describe)(LuaMethodTable& table);  // adds the class's own methods, in order
    LuaMethodTable* methods;     // the base's methods and the own ones, once registered
    size_t containerSize;        // smallest userdata that can hold this class's container
    lua_CFunction gc;            // "__gc": releases the container
};

// Defined once per bound class by QUV_LUA_CLASS / QUV_LUA_VALUE_CLASS; declared in
// other files with QUV_LUA_DECLARE_CLASS. A class pushed without one fails to link.
template <class T>
const ClassInfo& classInfo();

// "__gc" of class C: releases the container (the object itself is not the script's).
template <class C>
int gc(lua_State* L) {
    if (lua_istable(L, 1)) return 0;
    auto* c = static_cast<LuaPtrContainer*>(luaL_checkudata(L, 1, classInfo<C>().metatableName));
    if (lua_objlen(L, 1) >= sizeof(LuaPtrContainer)) c->release();
    return 0;
}

template <class T, class Base>
ClassInfo makeClassInfo(const char* name, const char* metatableName, void (*describe)(LuaMethodTable&),
                        LuaMethodTable* table) {
    ClassInfo info{};
    info.name = name;
    info.metatableName = metatableName;
    info.describe = describe;
    info.methods = table;
    info.tracked = std::is_base_of_v<LiveObject, T>;
    info.valueType = false;
    info.containerSize = info.tracked ? sizeof(LuaHandleContainer) : sizeof(LuaPtrContainer);
    info.gc = &gc<T>;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "the declared base must be a base class");
        info.base = &classInfo<Base>();
        info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    return info;
}

// The class of a userdata at `idx` (by its metatable), or null for anything else, a
// handle whose metatable disagrees with the class it was made with included.
const ClassInfo* classOf(lua_State* L, int idx);

// Every class registered into a script state so far, in registration order.
const std::vector<const ClassInfo*>& registeredClasses();

}  // namespace lua

#define QUV_LUA_CLASS_IMPL(Type, ScriptName, BaseType, Describe, IsValue)                            \
    template <>                                                                                       \
    const lua::ClassInfo& lua::classInfo<Type>() {                                                    \
        static LuaMethodTable table;                                                                  \
        static const lua::ClassInfo info = [] {                                                       \
            lua::ClassInfo i = lua::makeClassInfo<Type, BaseType>(ScriptName, "luaL_" ScriptName, Describe, \
                                                                   &table);                           \
            if (IsValue) {                                                                            \
                i.valueType = true;                                                                   \
                i.containerSize = sizeof(LuaValueTypeContainer<Type>);                                \
            }                                                                                         \
            return i;                                                                                 \
        }();                                                                                          \
        return info;                                                                                  \
    }

// A class handed to scripts by pointer. BaseType is `void` for a root class; a derived
// class gets its base's methods, and its handles pass wherever the base is expected.
#define QUV_LUA_CLASS(Type, ScriptName, BaseType, Describe) \
    QUV_LUA_CLASS_IMPL(Type, ScriptName, BaseType, Describe, false)
// A class handed to scripts as copies (LuaValueTypeContainer).
#define QUV_LUA_VALUE_CLASS(Type, ScriptName, Describe) QUV_LUA_CLASS_IMPL(Type, ScriptName, void, Describe, true)
#define QUV_LUA_DECLARE_CLASS(Type) \
    template <>                     \
    const lua::ClassInfo& lua::classInfo<Type>()
