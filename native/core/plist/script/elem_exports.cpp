// Binding file of property-list elements.

#include "core/plist/script/elem_exports.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"

QUV_LUA_DECLARE_CLASS(plist_lua::ScriptElem);

namespace plist_lua {
namespace {

std::unordered_map<uint32_t, const TreeOwner*>& owners() {
    static auto* map = new std::unordered_map<uint32_t, const TreeOwner*>();
    return *map;
}

// True when `target` is `e` or lies below it.
bool contains(const plist::Element* e, const plist::Element* target) {
    if (e == target) return true;
    if (!e || (e->getType() != plist::tArray && e->getType() != plist::tDict)) return false;
    const auto* a = static_cast<const plist::Array*>(e);
    for (uint32_t i = 0; i < a->getNumElems(); ++i)
        if (contains(a->getAt(i), target)) return true;
    return false;
}

// Roots made or read by scripts: theirs alone, freed by "clear" or when the state closes.
struct ScriptRoot {
    explicit ScriptRoot(plist::Element* root) : owner(root) {}
    ~ScriptRoot() { delete owner.root(); }
    TreeOwner owner;
};

std::vector<std::unique_ptr<ScriptRoot>>& scriptRoots() {
    static auto* roots = new std::vector<std::unique_ptr<ScriptRoot>>();
    return *roots;
}

// A userdata in the state's registry whose finaliser frees the scripts' roots when the
// state closes: no handle to them survives it.
char kRootsSentinelKey;

int freeScriptRoots(lua_State*) {
    scriptRoots().clear();
    return 0;
}

void ensureRootsSentinel(lua_State* L) {
    lua_pushlightuserdata(L, &kRootsSentinelKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present) return;
    lua_pushlightuserdata(L, &kRootsSentinelKey);
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &freeScriptRoots);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

ScriptElem adoptRoot(lua_State* L, plist::Element* root) {
    if (!root) return missingElem();
    ensureRootsSentinel(L);
    scriptRoots().push_back(std::make_unique<ScriptRoot>(root));
    return makeElem(plist::Elem(root), scriptRoots().back()->owner);
}

const TreeOwner* ownerOf(const ScriptElem& e) {
    if (!live_object::isLive(e.slot, e.generation)) return nullptr;
    auto it = owners().find(e.slot);
    return it == owners().end() ? nullptr : it->second;
}

// ---- methods ----

plist::Elem live(ScriptElem& self) { return liveElem(gLuaState, self); }

void assertMissing(const plist::Elem& e) {
    if (!e) QUV_ASSERT(!plist::gCheckForConsistancy);
}

// A child of `self` keeps self's owner; it was just read from the live tree, so it is as
// new as the tree's last change.
ScriptElem child(const ScriptElem& self, plist::Elem e) {
    ScriptElem r = self;
    r.elem = e;
    if (const TreeOwner* owner = e ? ownerOf(self) : nullptr) {
        r.edits = owner->edits();
        r.rebuilds = owner->rebuilds();
    }
    return r;
}

int getType(ScriptElem& self) {
    plist::Elem e = live(self);
    assertMissing(e);
    return e.getType();
}

bool isValid(ScriptElem& self) { return !live(self).isNull(); }

const char* getName(ScriptElem& self) {
    plist::Elem e = live(self);
    assertMissing(e);
    return e ? e.element()->getName() : "";
}

bool getBool(ScriptElem& self) { return live(self).getBool(false); }
int getInt(ScriptElem& self) { return live(self).getInt(0); }
float getFloat(ScriptElem& self) { return live(self).getFloat(0.0f); }
const char* getString(ScriptElem& self) { return live(self).getString(""); }

ScriptElem getElem(ScriptElem& self, const char* name) {
    plist::Elem e = live(self);
    return child(self, name ? e.get(name) : plist::Elem());
}

ScriptElem getElemByPath(ScriptElem& self, const char* path) { return child(self, live(self).getByPath(path)); }

int getNumElems(ScriptElem& self) { return live(self).getNumElems(); }

// Adding a name a dictionary already holds replaces (frees) that child: handles older than
// the change are then checked against the tree.
template <class Add>
ScriptElem add(ScriptElem& self, const char* name, Add&& addTo) {
    plist::Elem e = live(self);
    bool replaces = false;
    if (e && name && e.getType() == plist::tDict)
        replaces = static_cast<const plist::Dict*>(e.element())->indexOf(name) >= 0;
    ScriptElem r = child(self, addTo(e));
    if (replaces && r.elem) {
        if (auto* owner = const_cast<TreeOwner*>(ownerOf(self))) {
            owner->noteEdit();
            r.edits = owner->edits();
        }
    }
    return r;
}

ScriptElem addArray(ScriptElem& self, const char* name) {
    return add(self, name, [&](plist::Elem e) { return e.addArray(name); });
}
ScriptElem addDict(ScriptElem& self, const char* name) {
    return add(self, name, [&](plist::Elem e) { return e.addDict(name); });
}
ScriptElem addInt(ScriptElem& self, const char* name, int value) {
    return add(self, name, [&](plist::Elem e) { return e.addInt(name, value); });
}
ScriptElem addFloat(ScriptElem& self, const char* name, float value) {
    return add(self, name, [&](plist::Elem e) { return e.addFloat(name, value); });
}
ScriptElem addString(ScriptElem& self, const char* name, const char* text) {
    return add(self, name, [&](plist::Elem e) { return e.addString(name, text ? text : ""); });
}

ScriptElem addBool(ScriptElem& self, const char* name, bool value) {
    return add(self, name, [&](plist::Elem e) -> plist::Elem {
        if (!e.isContainer()) {
            QUV_ASSERT(!plist::gTypeValidation);
            QUV_ASSERT(!plist::gCheckForConsistancy);
            return plist::Elem();
        }
        auto* container = static_cast<plist::Array*>(e.element());
        plist::Element* b = plist::createBool(name, container->getAllocator());
        if (!b) return plist::Elem();
        static_cast<plist::Bool*>(b)->set(value);
        if (!container->addValue(b)) {
            delete b;
            return plist::Elem();
        }
        return plist::Elem(b);
    });
}

// Only a root the scripts own is freed: any other element belongs to a container or to a
// module, which would keep reading it.
void clear(ScriptElem& self) {
    plist::Elem e = live(self);
    if (!e) return;
    auto& roots = scriptRoots();
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if ((*it)->owner.root() == e.element() && (*it)->owner.liveSlot() == self.slot) {
            roots.erase(it);
            self = missingElem();
            return;
        }
    }
    QUV_LOG_ERROR("Elem:clear() frees only a root made or loaded by scripts; '%s' belongs to another owner\n",
                  e.element()->getName() ? e.element()->getName() : "");
    debugPrintLuaTraceback(gLuaState);
}

void describeElem(LuaMethodTable& t) {
    using E = ScriptElem;
    t.add("getType", lua::method<E, &getType>);
    t.add("isValid", lua::method<E, &isValid>);
    t.add("getName", lua::method<E, &getName>);
    t.add("getBool", lua::method<E, &getBool>);
    t.add("getInt", lua::method<E, &getInt>);
    t.add("getFloat", lua::method<E, &getFloat>);
    t.add("getString", lua::method<E, &getString>);
    t.add("getElem", lua::method<E, &getElem>);
    t.add("getElemByPath", lua::method<E, &getElemByPath>);
    t.add("getNumElems", lua::method<E, &getNumElems>);
    t.add("addArray", lua::method<E, &addArray>);
    t.add("addDict", lua::method<E, &addDict>);
    t.add("addBool", lua::method<E, &addBool>);
    t.add("addInt", lua::method<E, &addInt>);
    t.add("addFloat", lua::method<E, &addFloat>);
    t.add("addString", lua::method<E, &addString>);
    t.add("clear", lua::method<E, &clear>);
}

// ---- globals ----

ScriptElem argElem(ScriptElem e) {
    e.elem = liveElem(gLuaState, e);
    return e;
}

ScriptElem getElemByIndex(ScriptElem elem, int index) {
    ScriptElem e = argElem(elem);
    return child(e, e.elem.getAt(index));
}

// One text that the next call overwrites; the script receives its own copy.
const char* elemToString(ScriptElem elem) {
    static std::string text;
    text = argElem(elem).elem.toString();
    return text.c_str();
}

ScriptElem createNewDict() { return adoptRoot(gLuaState, plist::createDict(nullptr, nullptr)); }

// Scripts write only into the documents, storage and cache folders, under names that stay
// inside them.
bool saveToFile(const char* path, int storage, ScriptElem elem, bool binary) {
    if (storage != file::stDocuments && storage != file::stPersistentStorage && storage != file::stCache) {
        QUV_LOG_ERROR("Scripts may not write property lists to storage %d\n", storage);
        return false;
    }
    if (!path || !file::isConfinedName(path)) return false;
    plist::Elem e = argElem(elem).elem;
    return tools::savePlistToFile(path, storage, e.element(), binary);
}

ScriptElem loadFromFile(const char* path, int storage) {
    file::Path full;
    if (!path || !file::getConfinedFullPath(storage, path, full)) return missingElem();
    uint32_t size = 0;
    char* data = file::readData(storage, path, &size);
    if (!data) return missingElem();
    plist::Element* root = plist::load(data, size, nullptr);
    std::free(data);
    return adoptRoot(gLuaState, root);
}

constexpr lua::Constant kTypes[] = {
    QUV_LUA_CONSTANT_OF(plist, tBool),   QUV_LUA_CONSTANT_OF(plist, tInt),    QUV_LUA_CONSTANT_OF(plist, tFloat),
    QUV_LUA_CONSTANT_OF(plist, tData),   QUV_LUA_CONSTANT_OF(plist, tString), QUV_LUA_CONSTANT_OF(plist, tArray),
    QUV_LUA_CONSTANT_OF(plist, tDict),   QUV_LUA_CONSTANT_OF(plist, tNum),
};

}  // namespace

TreeOwner::TreeOwner(plist::Element* root) : mRoot(root) { owners()[liveSlot()] = this; }

TreeOwner::~TreeOwner() { owners().erase(liveSlot()); }

ScriptElem makeElem(plist::Elem e, const TreeOwner& owner) {
    return ScriptElem{e, owner.liveSlot(), owner.liveGeneration(), owner.edits(), owner.rebuilds()};
}

ScriptElem missingElem() { return ScriptElem{}; }

plist::Elem liveElem(lua_State* L, const ScriptElem& e) {
    if (!e.elem) return e.elem;
    const TreeOwner* owner = ownerOf(e);
    if (owner) {
        const plist::Element* target = e.elem.element();
        if (owner->edits() == e.edits) return e.elem;
        if (owner->rebuilds() != e.rebuilds ? target == owner->root() : contains(owner->root(), target)) return e.elem;
    }
    QUV_LOG_ERROR("Elem used after its property list was freed\n");
    if (L) debugPrintLuaTraceback(L);
    return plist::Elem();
}

void pushElem(lua_State* L, plist::Elem e, const TreeOwner& owner) { lua::push(L, makeElem(e, owner)); }

}  // namespace plist_lua

QUV_LUA_VALUE_CLASS(plist_lua::ScriptElem, "Elem", plist_lua::describeElem)

plist::Elem FromLuaHelper<0, plist::Elem>::fromLua(lua_State* L, int idx) {
    return plist_lua::liveElem(L, FromLuaHelper<0, plist_lua::ScriptElem>::fromLua(L, idx));
}

void registerElemExports() {
    using namespace plist_lua;
    lua::addClass<ScriptElem>();
    lua::addConstants<"plist", kTypes>();
    lua::addFunction<"plist_getElemByIndex", &getElemByIndex>();
    lua::addFunction<"plist_elemToString", &elemToString>();
    lua::addFunction<"plist_createNewDict", &createNewDict>();
    lua::addFunction<"plist_saveToFile", &saveToFile>();
    lua::addFunction<"plist_loadFromFile", &loadFromFile>();
}
