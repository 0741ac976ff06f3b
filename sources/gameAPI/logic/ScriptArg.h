#pragma once
// The model's calls into scripts, one form for every caller: the star base, the battle
// and the session. The model links no Lua; the script layer turns these into script
// values. Map objects and sprites are opaque handles here: only the script layer, which
// knows their types, pushes them. An object of another bound class comes with the push
// function of the layer that knows its class.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "core/quv_log.h"

class GameLuaObject;
struct lua_State;

namespace battle {
struct ViewSprite;
}

namespace plist {
class Element;
}

namespace gameAPI {

// Pushes `object` as one script value and gives true, or pushes nothing and gives false:
// the call is then not made.
using ScriptObjectPush = bool (*)(lua_State* L, void* object);

// One argument of a script call. A text or a tree is read by scripts only for the length
// of the call; a null text, map object or sprite, and script object -1, reach scripts as nil.
struct ScriptArg {
    enum Kind : int32_t {
        kNil,
        kInt,
        kUInt,
        kNumber,
        kBool,
        kText,
        kTree,
        kVec2,
        kMapObject,
        kScriptObject,
        kSprite,
        kObject,
    };

    static ScriptArg i(int32_t v) { return make(kInt, v); }
    static ScriptArg u(uint32_t v) { return make(kUInt, v); }
    static ScriptArg num(double v) { return make(kNumber, v); }
    static ScriptArg b(bool v) {
        ScriptArg a;
        a.kind = kBool;
        a.boolean = v;
        return a;
    }
    static ScriptArg t(const char* v) {
        ScriptArg a;
        a.kind = kText;
        a.text = v;
        return a;
    }
    static ScriptArg tree(const plist::Element* v) {
        ScriptArg a;
        a.kind = kTree;
        a.root = v;
        return a;
    }
    static ScriptArg vec2(glm::vec2 v) {
        ScriptArg a;
        a.kind = kVec2;
        a.point = v;
        return a;
    }
    static ScriptArg mapObject(GameLuaObject* v) {
        ScriptArg a;
        a.kind = kMapObject;
        a.object = v;
        return a;
    }
    // A script object by registry reference (a logic's getScriptRef()).
    static ScriptArg scriptObject(int32_t ref) {
        ScriptArg a;
        a.kind = kScriptObject;
        a.scriptRef = ref;
        return a;
    }
    // A sprite of the battle's view (an animated one reaches scripts as one).
    static ScriptArg viewSprite(battle::ViewSprite* v) {
        ScriptArg a;
        a.kind = kSprite;
        a.sprite = v;
        return a;
    }

    // An object of a bound class, pushed by `push`.
    static ScriptArg boundObject(void* v, ScriptObjectPush push) {
        ScriptArg a;
        a.kind = kObject;
        a.bound = v;
        a.push = push;
        return a;
    }

    Kind kind = kNil;
    double number = 0.0;  // every number kind: 32-bit integers are exact
    bool boolean = false;
    const char* text = nullptr;
    const plist::Element* root = nullptr;
    glm::vec2 point{0.f, 0.f};
    GameLuaObject* object = nullptr;
    int32_t scriptRef = -1;
    battle::ViewSprite* sprite = nullptr;
    void* bound = nullptr;
    ScriptObjectPush push = nullptr;

private:
    static ScriptArg make(Kind k, double v) {
        ScriptArg a;
        a.kind = k;
        a.number = v;
        return a;
    }
};

// What a call gave back: nothing (the call failed or gave no such value), a boolean, a
// number or a text.
struct ScriptResult {
    enum Kind : int32_t { kNone = 0, kBool = 1, kNumber = 2, kString = 3 };
    Kind kind = kNone;
    bool boolean = false;
    double number = 0.0;
    std::string text;
};

// A callback the model makes into the scripts: its name, the kinds of its arguments, one
// letter each (see kindLetter; "|" between the forms of a call that has several), and
// whether it is a method of a script object or a global function ("Table.name" for a
// function of a global table).
struct ScriptCallback {
    enum Target : int32_t { kMethod, kGlobal };
    const char* name;
    const char* args;
    Target target = kMethod;
};

// "i" int, "u" unsigned, "n" number, "b" truth value, "t" text, "p" property-list tree,
// "v" point, "o" map object, "r" script object, "s" sprite, "c" object of a bound class,
// "-" nil.
constexpr char kindLetter(ScriptArg::Kind kind) {
    constexpr std::string_view kLetters = "-iunbtpvorsc";
    return static_cast<size_t>(kind) < kLetters.size() ? kLetters[static_cast<size_t>(kind)] : '?';
}

// True when `args` match the declared kinds, or one of its forms split by "|".
inline bool matchesCallback(const ScriptCallback& callback, std::span<const ScriptArg> args) {
    std::string_view forms = callback.args;
    for (;;) {
        const size_t bar = forms.find('|');
        const std::string_view form = forms.substr(0, bar);
        bool same = form.size() == args.size();
        for (size_t i = 0; same && i < args.size(); ++i) same = kindLetter(args[i].kind) == form[i];
        if (same) return true;
        if (bar == std::string_view::npos) return false;
        forms.remove_prefix(bar + 1);
    }
}
inline bool matchesCallback(const ScriptCallback& callback, std::initializer_list<ScriptArg> args) {
    return matchesCallback(callback, std::span<const ScriptArg>(args.begin(), args.size()));
}

// For a static_assert on a table of callbacks: sorted by name, each name once.
constexpr bool sortedByName(std::span<const ScriptCallback> table) {
    for (size_t i = 1; i < table.size(); ++i)
        if (std::string_view(table[i - 1].name) >= std::string_view(table[i].name)) return false;
    return true;
}

// The declaration of `name` in a table sorted by name, or null.
inline const ScriptCallback* findCallback(std::span<const ScriptCallback> table, std::string_view name) {
    const auto it = std::lower_bound(table.begin(), table.end(), name,
                                     [](const ScriptCallback& c, std::string_view n) { return c.name < n; });
    return it != table.end() && it->name == name ? &*it : nullptr;
}

// The call path of global functions for the layers below the script layer, which installs
// it: the callback ("Table.name" for a function of a table) with `args`, checked against
// its declaration; `result` (may be null) gets the first value given back. False when
// nothing was called.
using ScriptGlobalCall = bool (*)(const ScriptCallback& callback, std::span<const ScriptArg> args,
                                  ScriptResult* result);
namespace detail {
inline ScriptGlobalCall gScriptGlobalCall = nullptr;
}
inline void setScriptGlobalCall(ScriptGlobalCall call) { detail::gScriptGlobalCall = call; }
inline ScriptGlobalCall scriptGlobalCall() { return detail::gScriptGlobalCall; }
// Logs an error and gives false when no script layer installed the path.
inline bool callScriptGlobal(const ScriptCallback& callback, std::span<const ScriptArg> args,
                             ScriptResult* result = nullptr) {
    if (detail::gScriptGlobalCall) return detail::gScriptGlobalCall(callback, args, result);
    QUV_LOG_ERROR("Script global \"%s\": no script layer.\n", callback.name);
    return false;
}

}  // namespace gameAPI
