#pragma once
// What the star base model sees of its view: the base's script object, whose methods it
// calls by name, and the map objects of its buildings, garbage and decorations. The
// real side binds scripts and the map; the null side has no script object and accepts
// every map object, so the model runs headless in tests, benchmarks and tools.

#include <initializer_list>
#include <span>
#include <string_view>

#include "sources/gameAPI/logic/ScriptArg.h"

namespace gameAPI {

class Building;
class Decoration;
class Garbage;

// Every call the model makes into the base's script object, declared once: a call by
// any other name, or with other arguments, is logged as an error.
std::span<const ScriptCallback> starBaseCallbacks();
const ScriptCallback* findStarBaseCallback(std::string_view name);

class StarBaseView {
public:
    virtual ~StarBaseView() = default;
    // Without a script object no method is called.
    virtual bool hasScriptObject() const = 0;
    // The callback's method of the base's script object (nothing without one) or its
    // global function; the script side logs its own errors.
    virtual void call(const ScriptCallback& callback, std::initializer_list<ScriptArg> args) = 0;
    // The same call for the first value it gives back; false when nothing was called.
    virtual bool callFunction(const ScriptCallback& /*callback*/, std::initializer_list<ScriptArg> /*args*/,
                              ScriptResult& /*result*/) {
        return false;
    }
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
