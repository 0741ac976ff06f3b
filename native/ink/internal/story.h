#pragma once
// A loaded story: its containers of decoded instructions, the constants they use, the
// names of variables and the list definitions. Immutable once loaded, except for the
// external function bindings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ink/ink.h"
#include "ink/internal/value.h"

namespace ink::detail {

enum class Op : uint8_t {
    Text,        // a: constant (String)
    Glue,
    Int,         // a: value
    Float,       // f
    Bool,        // a
    Constant,    // a: constant (list or divert target value)
    VarPointer,  // a: name, b: context index
    Void,
    Command,     // sub: Cmd
    Native,      // sub: Fn
    Divert,      // sub: DivertKind, flags: conditional; see Node
    Choice,      // a: target container (-1: unresolved), b: path constant, flags: choice flags
    VarRef,      // a: name
    ReadCount,   // a: container (-1: unresolved), b: path constant
    Assign,      // a: name, flags: kAssignGlobal | kAssignNew
    LegacyTag,   // a: constant (Tag)
    Container,   // a: container
};

enum class Cmd : uint8_t {
    EvalStart, EvalOutput, EvalEnd, Duplicate, PopEvaluatedValue, PopFunction, PopTunnel,
    BeginString, EndString, NoOp, ChoiceCount, Turns, TurnsSince, ReadCount, Random,
    SeedRandom, VisitIndex, SequenceShuffleIndex, StartThread, Done, End, ListFromInt,
    ListRange, ListRandom, BeginTag, EndTag,
};

enum class Fn : uint8_t {
    Add, Subtract, Divide, Multiply, Mod, Negate, Equal, Greater, Less, GreaterThanOrEquals,
    LessThanOrEquals, NotEquals, Not, And, Or, Min, Max, Pow, Floor, Ceiling, Int, Float,
    Has, Hasnt, Intersect, ListMin, ListMax, All, Count, ValueOfList, Invert,
};
int fnArity(Fn f);
const char* fnName(Fn f);         // as ink writes it ("^" for the intersection)
const char* commandName(Cmd c);

enum class DivertKind : uint8_t {
    Plain,     // a: target container, b: target index (a < 0: unresolved, b: path constant)
    Function,  // as Plain, pushes a function frame
    Tunnel,    // as Plain, pushes a tunnel frame
    Variable,  // a: name of the variable holding the target; pushes per flags
    External,  // a: name constant (String), b: argument count
};
enum : uint16_t {
    kDivertConditional = 1,
    kDivertPushFunction = 2,  // Variable diverts: the frame they push
    kDivertPushTunnel = 4,
    kAssignGlobal = 1,
    kAssignNew = 2,
};
enum : uint16_t {
    kChoiceHasCondition = 1,
    kChoiceHasStartContent = 2,
    kChoiceHasChoiceOnlyContent = 4,
    kChoiceInvisibleDefault = 8,
    kChoiceOnceOnly = 16,
};

struct Node {
    Op op;
    uint8_t sub = 0;
    uint16_t flags = 0;
    int32_t a = 0;
    union {
        int64_t b;
        double f;
    };
    Node() : op(Op::Void), b(0) {}
};

enum : uint8_t { kCountVisits = 1, kCountTurns = 2, kCountStartOnly = 4 };

struct Container {
    std::vector<Node> content;
    std::string name;  // empty: unnamed
    int32_t parent = -1;
    int32_t indexInParent = -1;  // -1: only named (not in the parent's content)
    uint8_t countFlags = 0;
    std::vector<std::pair<std::string, int32_t>> named;  // named children, both kinds
    std::string path;   // "" for the root
    int32_t pathCharSum = 0;  // the shuffle seed's part from the path

    int32_t child(std::string_view n) const {
        for (const auto& [k, id] : named)
            if (k == n) return id;
        return -1;
    }
};

struct ListDef {
    std::string name;
    std::vector<std::pair<std::string, int32_t>> items;
    const std::pair<std::string, int32_t>* find(std::string_view item) const {
        for (const auto& it : items)
            if (it.first == item) return &it;
        return nullptr;
    }
    const std::pair<std::string, int32_t>* withValue(int32_t v) const {
        for (const auto& it : items)
            if (it.second == v) return &it;
        return nullptr;
    }
};

struct External {
    ExternalFunction function;
    bool lookaheadSafe = true;
};

class StoryImpl {
public:
    std::vector<Container> containers;  // 0 is the root
    std::vector<Value> constants;
    std::vector<std::string> names;  // variable names by id
    std::vector<uint32_t> nameHashes;  // hashName of each
    std::unordered_map<std::string, int32_t> nameIds;
    std::vector<Value> listItemOfName;  // by name id: the one-item list a bare name gives
    std::vector<ListDef> listDefs;
    std::vector<std::string> externalNames;  // of every external call, each once
    int32_t globalDecl = -1;
    int32_t formatVersion = 21;
    uint32_t hash = 0;

    std::unordered_map<std::string, External> externals;
    bool allowFallbacks = false;

    int32_t nameId(std::string_view n) const {
        auto it = nameIds.find(std::string(n));
        return it == nameIds.end() ? -1 : it->second;
    }
    int32_t listDef(std::string_view n) const {
        for (size_t k = 0; k < listDefs.size(); ++k)
            if (listDefs[k].name == n) return int32_t(k);
        return -1;
    }
    // The knot (a named container directly under the root, not the global declarations).
    int32_t knot(std::string_view n) const {
        const int32_t id = containers[0].child(n);
        return id == globalDecl ? -1 : id;
    }

    // Paths: "a.b.3", relative ones start with "." and climb with "^".
    // The container or content a pointer names, resolved as the runtime does.
    struct Where {
        int32_t c = -1;  // container
        int32_t i = -1;  // -1: the container itself, else a (non-container) node in it
        bool null() const { return c < 0; }
        bool operator==(const Where&) const = default;
    };
    Where resolve(Pointer p) const {
        if (p.c < 0 || size_t(p.c) >= containers.size()) return {};
        if (p.i < 0) return {p.c, -1};
        const Container& c = containers[size_t(p.c)];
        if (c.content.empty()) return {p.c, -1};
        if (size_t(p.i) >= c.content.size()) return {};
        const Node& n = c.content[size_t(p.i)];
        if (n.op == Op::Container) return {n.a, -1};
        return {p.c, p.i};
    }
    int32_t parentOf(Where o) const { return o.i < 0 ? containers[o.c].parent : o.c; }
    std::string objPath(Where o) const;
    std::string pointerPath(Pointer p) const;  // the container's path, and the index
    // An absolute path to a pointer: a named end gives (container, -1), an index end
    // (container, index). Null pointer when the story has no such place.
    Pointer pointerAtPath(std::string_view path) const;
    // A path relative to a node (`from`), or absolute; the container it ends on, -1 if
    // none (or when it ends on other content).
    int32_t containerAtPath(std::string_view path, Pointer from) const;
    // Where a static divert leads: (container, 0) for a named end, (parent, index) for
    // an index end.
    Pointer divertTarget(std::string_view path, Pointer from) const;
    // The divert target value of a path, resolved now.
    Value makeDivertTarget(std::string path) const;
    // A bare or qualified list item name as a one-item list, or Null.
    Value findListItem(std::string_view name) const;
};

// Builds a story from compiled JSON; errors and warnings go to `result`.
std::unique_ptr<StoryImpl> loadStory(std::string_view json, CompileResult& result);

}  // namespace ink::detail
