// Reading compiled ink JSON into a story, and finding places in it by path.
#include <algorithm>
#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>

#include "ink/internal/json_read.h"
#include "ink/internal/story.h"

namespace ink::detail {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kMinVersion = 18;
constexpr int kMaxVersion = 21;
// Compiled stories nest a few levels per knot, choice and condition; far deeper input is
// refused before it can exhaust the stack.
constexpr int kMaxDepth = 200;

struct CommandName {
    const char* name;
    Cmd cmd;
};
constexpr CommandName kCommands[] = {
    {"ev", Cmd::EvalStart}, {"out", Cmd::EvalOutput}, {"/ev", Cmd::EvalEnd}, {"du", Cmd::Duplicate},
    {"pop", Cmd::PopEvaluatedValue}, {"~ret", Cmd::PopFunction}, {"->->", Cmd::PopTunnel},
    {"str", Cmd::BeginString}, {"/str", Cmd::EndString}, {"nop", Cmd::NoOp}, {"choiceCnt", Cmd::ChoiceCount},
    {"turn", Cmd::Turns}, {"turns", Cmd::TurnsSince}, {"readc", Cmd::ReadCount}, {"rnd", Cmd::Random},
    {"srnd", Cmd::SeedRandom}, {"visit", Cmd::VisitIndex}, {"seq", Cmd::SequenceShuffleIndex},
    {"thread", Cmd::StartThread}, {"done", Cmd::Done}, {"end", Cmd::End}, {"listInt", Cmd::ListFromInt},
    {"range", Cmd::ListRange}, {"lrnd", Cmd::ListRandom}, {"#", Cmd::BeginTag}, {"/#", Cmd::EndTag},
};

struct FnName {
    const char* name;  // as the JSON spells it
    Fn fn;
    int arity;
};
constexpr FnName kFunctions[] = {
    {"+", Fn::Add, 2}, {"-", Fn::Subtract, 2}, {"/", Fn::Divide, 2}, {"*", Fn::Multiply, 2}, {"%", Fn::Mod, 2},
    {"_", Fn::Negate, 1}, {"==", Fn::Equal, 2}, {">", Fn::Greater, 2}, {"<", Fn::Less, 2},
    {">=", Fn::GreaterThanOrEquals, 2}, {"<=", Fn::LessThanOrEquals, 2}, {"!=", Fn::NotEquals, 2},
    {"!", Fn::Not, 1}, {"&&", Fn::And, 2}, {"||", Fn::Or, 2}, {"MIN", Fn::Min, 2}, {"MAX", Fn::Max, 2},
    {"POW", Fn::Pow, 2}, {"FLOOR", Fn::Floor, 1}, {"CEILING", Fn::Ceiling, 1}, {"INT", Fn::Int, 1},
    {"FLOAT", Fn::Float, 1}, {"?", Fn::Has, 2}, {"!?", Fn::Hasnt, 2}, {"L^", Fn::Intersect, 2},
    {"LIST_MIN", Fn::ListMin, 1}, {"LIST_MAX", Fn::ListMax, 1}, {"LIST_ALL", Fn::All, 1},
    {"LIST_COUNT", Fn::Count, 1}, {"LIST_VALUE", Fn::ValueOfList, 1}, {"LIST_INVERT", Fn::Invert, 1},
};

struct Component {
    bool parent = false;
    int32_t index = -1;  // >= 0: an index
    std::string_view name;
};

// "a.b.3" -> components; relative paths start with '.'. False for a malformed path.
bool splitPath(std::string_view path, bool& relative, std::vector<Component>& out) {
    out.clear();
    relative = !path.empty() && path[0] == '.';
    if (relative) path.remove_prefix(1);
    if (path.empty()) return true;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        const std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        Component c;
        if (part == "^") {
            c.parent = true;
        } else if (!part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos) {
            int32_t v = 0;
            const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
            if (r.ec != std::errc()) return false;
            c.index = v;
        } else {
            c.name = part;
        }
        out.push_back(c);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return true;
}

// Sum of the UTF-16 code units of a text, as the reference runtimes add a path's chars.
int32_t utf16Sum(std::string_view s) {
    uint32_t sum = 0;
    for (size_t k = 0; k < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0 && k + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((uint32_t(s[k + 1]) & 0x3Fu) << 12) | ((uint32_t(s[k + 2]) & 0x3Fu) << 6) |
                 (uint32_t(s[k + 3]) & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && k + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((uint32_t(s[k + 1]) & 0x3Fu) << 6) | (uint32_t(s[k + 2]) & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && k + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (uint32_t(s[k + 1]) & 0x3Fu);
            len = 2;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            sum += 0xD800u + (cp >> 10);
            sum += 0xDC00u + (cp & 0x3FFu);
        } else {
            sum += cp;
        }
        k += len;
    }
    return int32_t(sum);
}

class Loader {
public:
    Loader(StoryImpl& story, CompileResult& result) : s(story), r(result) {}

    bool load(const Json& root) {
        if (!root.is_object()) return fail("the story is not a JSON object");
        const auto v = root.find("inkVersion");
        if (v == root.end() || !v->is_number_integer()) return fail("the story has no \"inkVersion\"");
        const int64_t version = v->get<int64_t>();
        if (version < kMinVersion || version > kMaxVersion)
            return fail("ink version " + std::to_string(version) + " is not supported (" + std::to_string(kMinVersion) +
                        " to " + std::to_string(kMaxVersion) + ")");
        s.formatVersion = int32_t(version);
        const auto lists = root.find("listDefs");
        if (lists != root.end() && !loadListDefs(*lists)) return false;
        const auto main = root.find("root");
        if (main == root.end() || !main->is_array()) return fail("the story has no root container");
        if (loadContainer(*main, -1, -1, {}, 0) != 0) return false;
        s.globalDecl = s.containers[0].child("global decl");
        computePaths();
        resolveReferences();
        s.listItemOfName.resize(s.names.size());
        for (size_t k = 0; k < s.names.size(); ++k) {
            s.listItemOfName[k] = s.findListItem(s.names[k]);
            s.nameHashes.push_back(hashName(s.names[k]));
        }
        return true;
    }

private:
    struct Pending {
        Pointer at;            // the node
        std::string path;      // what it names
    };

    bool fail(std::string message) {
        r.errors.push_back(std::move(message));
        return false;
    }
    int32_t failId(std::string message) {
        fail(std::move(message));
        return -1;
    }

    int32_t intern(const std::string& name) {
        const auto it = s.nameIds.find(name);
        if (it != s.nameIds.end()) return it->second;
        const int32_t id = int32_t(s.names.size());
        s.names.push_back(name);
        s.nameIds.emplace(name, id);
        return id;
    }

    int32_t constant(Value v) {
        s.constants.push_back(std::move(v));
        return int32_t(s.constants.size() - 1);
    }

    int32_t textConstant(const std::string& text) {
        const auto it = mTexts.find(text);
        if (it != mTexts.end()) return it->second;
        const int32_t id = constant(Value::makeString(text));
        mTexts.emplace(text, id);
        return id;
    }

    bool loadListDefs(const Json& defs) {
        if (!defs.is_object()) return fail("\"listDefs\" is not an object");
        for (const auto& [name, items] : defs.items()) {
            if (!items.is_object()) return fail("list definition '" + name + "' is not an object");
            ListDef def;
            def.name = name;
            for (const auto& [item, value] : items.items()) {
                if (!value.is_number_integer()) return fail("list item '" + name + "." + item + "' has no integer value");
                def.items.emplace_back(item, int32_t(value.get<int64_t>()));
            }
            s.listDefs.push_back(std::move(def));
        }
        return true;
    }

    bool readList(const Json& obj, InkList& out) {
        const Json& content = obj.at("list");
        if (!content.is_object()) return fail("a list value is not an object");
        const auto origins = obj.find("origins");
        if (origins != obj.end()) {
            if (!origins->is_array()) return fail("list origins are not an array");
            for (const Json& o : *origins) {
                if (!o.is_string()) return fail("a list origin is not a string");
                out.initialOrigins.push_back(o.get<std::string>());
            }
        }
        for (const auto& [key, value] : content.items()) {
            const size_t dot = key.find('.');
            if (dot == std::string::npos || !value.is_number_integer())
                return fail("list item '" + key + "' is malformed");
            const size_t end = key.find('.', dot + 1);
            ListItem it{key.substr(0, dot), key.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1),
                        int32_t(value.get<int64_t>())};
            if (out.contains(it)) return fail("list item '" + key + "' appears twice");
            out.items.push_back(std::move(it));
        }
        return true;
    }

    // Returns the new container's id, or -1 after an error.
    int32_t loadContainer(const Json& arr, int32_t parent, int32_t indexInParent, std::string name, int depth) {
        if (depth > kMaxDepth) return failId("containers nest deeper than " + std::to_string(kMaxDepth));
        if (arr.empty()) return failId("a container has no terminator");
        const int32_t id = int32_t(s.containers.size());
        s.containers.emplace_back();
        s.containers[size_t(id)].parent = parent;
        s.containers[size_t(id)].indexInParent = indexInParent;
        const Json& last = arr.back();
        if (!last.is_null() && !last.is_object()) return failId("a container ends in neither null nor an object");
        if (last.is_object()) {
            for (const auto& [key, value] : last.items()) {
                if (key == "#f") {
                    if (!value.is_number_integer()) return failId("container flags are not an integer");
                    s.containers[size_t(id)].countFlags = uint8_t(value.get<int64_t>() & 7);
                } else if (key == "#n") {
                    if (!value.is_string()) return failId("a container name is not a string");
                    if (name.empty()) name = value.get<std::string>();
                }
            }
        }
        s.containers[size_t(id)].name = name;
        const size_t count = arr.size() - 1;
        for (size_t k = 0; k < count; ++k) {
            Node n;
            if (!loadNode(arr[k], id, int32_t(k), n, depth)) return -1;
            s.containers[size_t(id)].content.push_back(n);
        }
        if (last.is_object()) {
            for (const auto& [key, value] : last.items()) {
                if (key == "#f" || key == "#n") continue;
                if (!value.is_array()) return failId("named content '" + key + "' is not a container");
                const int32_t child = loadContainer(value, id, -1, key, depth + 1);
                if (child < 0) return -1;
                addNamed(id, key, child);
            }
        }
        return id;
    }

    void addNamed(int32_t container, const std::string& name, int32_t child) {
        auto& named = s.containers[size_t(container)].named;
        for (auto& [k, v] : named)
            if (k == name) {
                v = child;
                return;
            }
        named.emplace_back(name, child);
    }

    bool loadNode(const Json& e, int32_t c, int32_t index, Node& n, int depth) {
        const Pointer at{c, index};
        if (e.is_number_integer()) {
            const int64_t v = e.get<int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) return fail("integer " + std::to_string(v) + " is out of range");
            n.op = Op::Int;
            n.a = int32_t(v);
            return true;
        }
        if (e.is_number_float()) {
            n.op = Op::Float;
            n.f = e.get<double>();
            return true;
        }
        if (e.is_boolean()) {
            n.op = Op::Bool;
            n.a = e.get<bool>() ? 1 : 0;
            return true;
        }
        if (e.is_string()) return loadString(e.get_ref<const std::string&>(), n);
        if (e.is_array()) {
            const int32_t child = loadContainer(e, c, index, {}, depth + 1);
            if (child < 0) return false;
            n.op = Op::Container;
            n.a = child;
            if (!s.containers[size_t(child)].name.empty()) addNamed(c, s.containers[size_t(child)].name, child);
            return true;
        }
        if (e.is_object()) return loadObject(e, at, n);
        return fail("unknown instruction " + e.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    bool loadString(const std::string& str, Node& n) {
        if (!str.empty() && str[0] == '^') {
            n.op = Op::Text;
            n.a = textConstant(str.substr(1));
            return true;
        }
        if (str == "\n") {
            n.op = Op::Text;
            n.a = textConstant(str);
            return true;
        }
        if (str == "<>") {
            n.op = Op::Glue;
            return true;
        }
        if (str == "void") {
            n.op = Op::Void;
            return true;
        }
        for (const CommandName& cn : kCommands)
            if (str == cn.name) {
                n.op = Op::Command;
                n.sub = uint8_t(cn.cmd);
                return true;
            }
        for (const FnName& fn : kFunctions)
            if (str == fn.name) {
                n.op = Op::Native;
                n.sub = uint8_t(fn.fn);
                return true;
            }
        return fail("unknown instruction \"" + str + "\"");
    }

    static const std::string* stringField(const Json& obj, const char* key) {
        const auto it = obj.find(key);
        return it != obj.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    }

    bool loadObject(const Json& obj, Pointer at, Node& n) {
        const std::string* str = nullptr;
        if (obj.contains("^->")) {
            if (!(str = stringField(obj, "^->"))) return fail("a divert target is not a string");
            Value v;
            v.type = VT::DivertTarget;
            auto* p = new PathObj;
            p->path = *str;
            v.obj = Rc<Obj>(p);
            n.op = Op::Constant;
            n.a = constant(std::move(v));
            mTargets.push_back(n.a);
            return true;
        }
        if (obj.contains("^var")) {
            if (!(str = stringField(obj, "^var"))) return fail("a variable pointer is not a string");
            n.op = Op::VarPointer;
            n.a = intern(*str);
            n.b = -1;
            const auto ci = obj.find("ci");
            if (ci != obj.end()) {
                if (!ci->is_number_integer()) return fail("a variable pointer's context is not an integer");
                n.b = int32_t(ci->get<int64_t>());
            }
            return true;
        }
        const char* divertKeys[] = {"->", "f()", "->t->", "x()"};
        for (int k = 0; k < 4; ++k) {
            if (!obj.contains(divertKeys[k])) continue;
            if (!(str = stringField(obj, divertKeys[k]))) return fail("a divert's target is not a string");
            n.op = Op::Divert;
            if (obj.contains("c")) n.flags |= kDivertConditional;
            const bool variable = obj.contains("var");
            if (k == 3) {
                if (variable) return fail("an external call names a variable");
                n.sub = uint8_t(DivertKind::External);
                n.a = textConstant(*str);
                const auto args = obj.find("exArgs");
                if (args != obj.end()) {
                    if (!args->is_number_integer() || args->get<int64_t>() < 0 || args->get<int64_t>() > 255)
                        return fail("an external call's argument count is malformed");
                    n.b = args->get<int64_t>();
                }
                if (std::find(s.externalNames.begin(), s.externalNames.end(), *str) == s.externalNames.end())
                    s.externalNames.push_back(*str);
                return true;
            }
            if (variable) {
                n.sub = uint8_t(DivertKind::Variable);
                n.a = intern(*str);
                if (k == 1) n.flags |= kDivertPushFunction;
                if (k == 2) n.flags |= kDivertPushTunnel;
                return true;
            }
            n.sub = uint8_t(k == 0 ? DivertKind::Plain : k == 1 ? DivertKind::Function : DivertKind::Tunnel);
            mDiverts.push_back({at, *str});
            return true;
        }
        if (obj.contains("*")) {
            if (!(str = stringField(obj, "*"))) return fail("a choice's path is not a string");
            n.op = Op::Choice;
            const auto flg = obj.find("flg");
            if (flg != obj.end()) {
                if (!flg->is_number_integer()) return fail("choice flags are not an integer");
                n.flags = uint16_t(flg->get<int64_t>() & 0x1F);
            }
            mChoices.push_back({at, *str});
            return true;
        }
        if (obj.contains("VAR?")) {
            if (!(str = stringField(obj, "VAR?"))) return fail("a variable reference is not a string");
            n.op = Op::VarRef;
            n.a = intern(*str);
            return true;
        }
        if (obj.contains("CNT?")) {
            if (!(str = stringField(obj, "CNT?"))) return fail("a read count's path is not a string");
            n.op = Op::ReadCount;
            mCounts.push_back({at, *str});
            return true;
        }
        const bool global = obj.contains("VAR=");
        if (global || obj.contains("temp=")) {
            if (!(str = stringField(obj, global ? "VAR=" : "temp="))) return fail("an assignment's name is not a string");
            n.op = Op::Assign;
            n.a = intern(*str);
            if (global) n.flags |= kAssignGlobal;
            if (!obj.contains("re")) n.flags |= kAssignNew;
            return true;
        }
        if (obj.contains("#")) {
            if (!(str = stringField(obj, "#"))) return fail("a tag is not a string");
            n.op = Op::LegacyTag;
            n.a = constant(Value::makeText(makeRc<Text>(*str), VT::Tag));
            return true;
        }
        if (obj.contains("list")) {
            InkList list;
            if (!readList(obj, list)) return false;
            n.op = Op::Constant;
            n.a = constant(Value::makeList(std::move(list)));
            return true;
        }
        return fail("unknown instruction " + obj.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    void computePaths() {
        // Parents are made before their children, so one pass in order will do.
        for (size_t id = 1; id < s.containers.size(); ++id) {
            Container& c = s.containers[id];
            const Container& p = s.containers[size_t(c.parent)];
            const std::string part = c.name.empty() ? std::to_string(c.indexInParent) : c.name;
            c.path = p.path.empty() ? part : p.path + "." + part;
            c.pathCharSum = utf16Sum(c.path);
        }
    }

    void resolveReferences() {
        for (const Pending& d : mDiverts) {
            Node& n = s.containers[size_t(d.at.c)].content[size_t(d.at.i)];
            const Pointer t = s.divertTarget(d.path, d.at);
            if (t.null()) {
                r.warnings.push_back("divert target '" + d.path + "' is not in the story");
                n.a = -1;
                n.b = textConstant(d.path);
            } else {
                n.a = t.c;
                n.b = t.i;
            }
        }
        for (const Pending& d : mChoices) {
            Node& n = s.containers[size_t(d.at.c)].content[size_t(d.at.i)];
            n.a = s.containerAtPath(d.path, d.at);
            n.b = textConstant(d.path);
            if (n.a < 0) r.warnings.push_back("choice target '" + d.path + "' is not in the story");
        }
        for (const Pending& d : mCounts) {
            Node& n = s.containers[size_t(d.at.c)].content[size_t(d.at.i)];
            n.a = s.containerAtPath(d.path, d.at);
            n.b = textConstant(d.path);
            if (n.a < 0) r.warnings.push_back("read count of '" + d.path + "' names no container");
        }
        for (int32_t k : mTargets) {
            auto* p = static_cast<PathObj*>(s.constants[size_t(k)].obj.get());
            p->target = s.pointerAtPath(p->path);
        }
    }

    StoryImpl& s;
    CompileResult& r;
    std::unordered_map<std::string, int32_t> mTexts;
    std::vector<Pending> mDiverts, mChoices, mCounts;
    std::vector<int32_t> mTargets;
};

}  // namespace

std::string StoryImpl::objPath(Where o) const {
    if (o.null()) return {};
    const std::string& base = containers[size_t(o.c)].path;
    if (o.i < 0) return base;
    return base.empty() ? std::to_string(o.i) : base + "." + std::to_string(o.i);
}

std::string StoryImpl::pointerPath(Pointer p) const {
    if (p.null()) return {};
    const std::string& base = containers[size_t(p.c)].path;
    if (p.i < 0) return base;
    return base.empty() ? std::to_string(p.i) : base + "." + std::to_string(p.i);
}

namespace {

// Walks components from a container; the place they end on, or null.
StoryImpl::Where walk(const StoryImpl& s, int32_t start, const std::vector<Component>& comps, size_t from, size_t to) {
    StoryImpl::Where cur{start, -1};
    for (size_t k = from; k < to; ++k) {
        if (cur.i >= 0) return {};  // only containers have children
        const Container& c = s.containers[size_t(cur.c)];
        const Component& comp = comps[k];
        if (comp.parent) {
            if (c.parent < 0) return {};
            cur = {c.parent, -1};
        } else if (comp.index >= 0) {
            if (size_t(comp.index) >= c.content.size()) return {};
            const Node& n = c.content[size_t(comp.index)];
            cur = n.op == Op::Container ? StoryImpl::Where{n.a, -1} : StoryImpl::Where{cur.c, comp.index};
        } else {
            const int32_t child = c.child(comp.name);
            if (child < 0) return {};
            cur = {child, -1};
        }
    }
    return cur;
}

// Where the path starts: the root, or for a relative path the container of the node it
// is written in (its leading "^" names that container).
bool startOf(const StoryImpl& s, bool relative, const std::vector<Component>& comps, Pointer from, int32_t& start,
             size_t& first) {
    first = 0;
    start = 0;
    if (!relative) return true;
    if (from.null() || size_t(from.c) >= s.containers.size()) return false;
    start = from.c;
    if (from.i >= 0) {
        if (comps.empty() || !comps[0].parent) return false;
        first = 1;
    }
    return true;
}

}  // namespace

Pointer StoryImpl::pointerAtPath(std::string_view path) const {
    bool relative = false;
    std::vector<Component> comps;
    if (!splitPath(path, relative, comps) || relative || comps.empty() || containers.empty()) return {};
    const Component& last = comps.back();
    if (last.index >= 0) {
        const Where w = walk(*this, 0, comps, 0, comps.size() - 1);
        if (w.null() || w.i >= 0) return {};
        const size_t size = containers[size_t(w.c)].content.size();
        if (size_t(last.index) >= size && !(size == 0 && last.index == 0)) return {};
        return {w.c, last.index};
    }
    const Where w = walk(*this, 0, comps, 0, comps.size());
    if (w.null() || w.i >= 0) return {};
    return {w.c, -1};
}

int32_t StoryImpl::containerAtPath(std::string_view path, Pointer from) const {
    bool relative = false;
    std::vector<Component> comps;
    int32_t start = 0;
    size_t first = 0;
    if (!splitPath(path, relative, comps) || !startOf(*this, relative, comps, from, start, first)) return -1;
    const Where w = walk(*this, start, comps, first, comps.size());
    return w.null() || w.i >= 0 ? -1 : w.c;
}

Pointer StoryImpl::divertTarget(std::string_view path, Pointer from) const {
    bool relative = false;
    std::vector<Component> comps;
    int32_t start = 0;
    size_t first = 0;
    if (!splitPath(path, relative, comps) || !startOf(*this, relative, comps, from, start, first)) return {};
    if (comps.size() <= first) {
        return {start, 0};
    }
    const Component& last = comps.back();
    if (last.index >= 0) {
        const Where w = walk(*this, start, comps, first, comps.size() - 1);
        if (w.null() || w.i >= 0) return {};
        if (size_t(last.index) >= containers[size_t(w.c)].content.size()) return {};
        return {w.c, last.index};
    }
    const Where w = walk(*this, start, comps, first, comps.size());
    if (w.null() || w.i >= 0) return {};
    return {w.c, 0};
}

Value StoryImpl::makeDivertTarget(std::string path) const {
    Value v;
    v.type = VT::DivertTarget;
    auto* p = new PathObj;
    p->target = pointerAtPath(path);
    p->path = std::move(path);
    v.obj = Rc<Obj>(p);
    return v;
}

Value StoryImpl::findListItem(std::string_view name) const {
    const size_t dot = name.find('.');
    ListItem item;
    int32_t def = -1;
    if (dot != std::string_view::npos) {
        item.origin = std::string(name.substr(0, dot));
        const size_t end = name.find('.', dot + 1);
        item.name = std::string(name.substr(dot + 1, end == std::string_view::npos ? std::string_view::npos : end - dot - 1));
        def = listDef(item.origin);
        if (def < 0) return {};
        const auto* found = listDefs[size_t(def)].find(item.name);
        item.value = found ? found->second : 0;
    } else {
        for (size_t k = 0; k < listDefs.size(); ++k) {
            const auto* found = listDefs[k].find(name);
            if (!found) continue;
            item.origin = listDefs[k].name;
            item.name = std::string(name);
            item.value = found->second;
            def = int32_t(k);
            break;
        }
        if (def < 0) return {};
    }
    InkList l;
    l.items.push_back(std::move(item));
    return Value::makeList(std::move(l));
}

int fnArity(Fn f) {
    for (const FnName& fn : kFunctions)
        if (fn.fn == f) return fn.arity;
    return 2;
}

const char* fnName(Fn f) {
    for (const FnName& fn : kFunctions)
        if (fn.fn == f) return f == Fn::Intersect ? "^" : fn.name;
    return "?";
}

const char* commandName(Cmd c) {
    for (const CommandName& cn : kCommands)
        if (cn.cmd == c) return cn.name;
    return "?";
}

namespace {

// The DOM builder of the library, stopped as soon as arrays and objects nest too deep.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json& out) : mDom(out, false) {}
    bool tooDeep() const { return mTooDeep; }

    bool null() { return mDom.null(); }
    bool boolean(bool v) { return mDom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return mDom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return mDom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return mDom.number_float(v, s); }
    bool string(Json::string_t& v) { return mDom.string(v); }
    bool binary(Json::binary_t& v) { return mDom.binary(v); }
    bool key(Json::string_t& v) { return mDom.key(v); }
    bool start_object(std::size_t n) { return enter() && mDom.start_object(n); }
    bool start_array(std::size_t n) { return enter() && mDom.start_array(n); }
    bool end_object() {
        --mDepth;
        return mDom.end_object();
    }
    bool end_array() {
        --mDepth;
        return mDom.end_array();
    }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        return mDom.parse_error(at, token, e);
    }

private:
    bool enter() {
        if (++mDepth <= kMaxJsonDepth) return true;
        mTooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> mDom;
    int mDepth = 0;
    bool mTooDeep = false;
};

}  // namespace

JsonRead readJson(std::string_view text, Json& out) {
    out = Json();
    JsonRead read = JsonRead::Invalid;
    try {
        DepthLimitedBuilder builder(out);
        if (Json::sax_parse(text.begin(), text.end(), &builder)) read = out.is_discarded() ? JsonRead::Invalid : JsonRead::Ok;
        else if (builder.tooDeep()) read = JsonRead::TooDeep;
    } catch (const std::exception&) {
        read = JsonRead::Invalid;
    }
    // A partly built tree is no deeper than the bound, so dropping it is safe.
    if (read != JsonRead::Ok) out = Json::value_t::discarded;
    return read;
}

std::unique_ptr<StoryImpl> loadStory(std::string_view json, CompileResult& result) {
    auto story = std::make_unique<StoryImpl>();
    try {
        Json root;
        const JsonRead read = readJson(json, root);
        if (read == JsonRead::TooDeep) {
            result.errors.push_back("the story nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            return nullptr;
        }
        if (read != JsonRead::Ok) {
            result.errors.push_back("the story is not valid JSON");
            return nullptr;
        }
        Loader loader(*story, result);
        if (!loader.load(root)) return nullptr;
    } catch (const std::exception& e) {
        result.errors.push_back(std::string("the story is malformed: ") + e.what());
        return nullptr;
    }
    return story;
}

}  // namespace ink::detail
