#pragma once
// What the star base model sees of its view: the base's script object, whose methods it
// calls by name, and the map objects of its buildings, garbage and decorations. The
// real side binds scripts and the map; the null side has no script object and accepts
// every map object, so the model runs headless in tests, benchmarks and tools.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace plist {
class Element;
}

namespace gameAPI {

class Building;
class Decoration;
class Garbage;

// One argument of a script call: a signed or unsigned number, a text (null: nil), a
// truth value or a property-list tree (null: an invalid element), which scripts may read
// only for the length of the call.
struct ScriptArg {
    enum Kind : int32_t { kInt, kUInt, kText, kBool, kTree };

    static ScriptArg i(int32_t value) { return {kInt, value, nullptr, nullptr}; }
    static ScriptArg u(uint32_t value) { return {kUInt, value, nullptr, nullptr}; }
    static ScriptArg t(const char* text) { return {kText, 0, text, nullptr}; }
    static ScriptArg b(bool value) { return {kBool, value ? 1 : 0, nullptr, nullptr}; }
    static ScriptArg tree(const plist::Element* root) { return {kTree, 0, nullptr, root}; }

    Kind kind;
    int64_t number;
    const char* text;
    const plist::Element* root;
};

// A callback the model makes into the scripts: its name, the kinds of its arguments, one
// letter each as in ScriptArg ("i", "u", "t", "b", "p" for a tree), and whether it is a
// method of the base's script object or a global script function.
struct ScriptCallback {
    enum Target : int32_t { kMethod, kGlobal };
    const char* name;
    const char* args;
    Target target = kMethod;
};

// Every call the model makes into the base's script object, declared once: a call by
// any other name, or with other arguments, is logged as an error.
std::span<const ScriptCallback> starBaseCallbacks();
const ScriptCallback* findStarBaseCallback(std::string_view name);
// True when `args` match the declared kinds.
bool matchesCallback(const ScriptCallback& callback, std::initializer_list<ScriptArg> args);

class StarBaseView {
public:
    virtual ~StarBaseView() = default;
    // Without a script object no method is called.
    virtual bool hasScriptObject() const = 0;
    // The callback's method of the base's script object (nothing without one) or its
    // global function; the script side logs its own errors.
    virtual void call(const ScriptCallback& callback, std::initializer_list<ScriptArg> args) = 0;
    virtual void createBuildingObject(Building& building) = 0;
    // False when the map object could not be made; the caller then drops the object.
    virtual bool createGarbageObject(Garbage& garbage) = 0;
    virtual bool createDecorationObject(Decoration& decoration) = 0;
};

class NullStarBaseView final : public StarBaseView {
public:
    bool hasScriptObject() const override { return false; }
    void call(const ScriptCallback&, std::initializer_list<ScriptArg>) override {}
    void createBuildingObject(Building&) override {}
    bool createGarbageObject(Garbage&) override { return true; }
    bool createDecorationObject(Decoration&) override { return true; }
};

NullStarBaseView& nullStarBaseView();

}  // namespace gameAPI
