// Save-state JSON in the layout of ink's runtimes ("inkSaveVersion" 10): the flow with
// its threads, output and choices, the globals, the counts and the random seed. Loading
// checks every field and every place it names against the story, so that a state that
// does not fit gives an error and never an object pointing outside the story.
#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

#include "ink/internal/engine.h"

namespace ink::detail {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kSaveVersion = 10;
constexpr int kMinLoadVersion = 8;
constexpr const char* kDefaultFlow = "DEFAULT_FLOW";
constexpr size_t kMaxLoadedFrames = 100000;
constexpr size_t kMaxLoadedThreads = 10000;

Json writeList(const InkList& l) {
    Json items = Json::object();
    for (const ListItem& it : l.items) items[it.fullName()] = it.value;
    Json out = Json::object();
    out["list"] = std::move(items);
    if (l.items.empty() && !l.initialOrigins.empty()) out["origins"] = l.initialOrigins;
    return out;
}

Json writeValue(const Value& v, const StoryImpl& s) {
    switch (v.type) {
    case VT::Bool: return v.b;
    case VT::Int: return v.i;
    case VT::Float:
        // JSON has no infinities; the nearest finite value keeps the sign and the size.
        if (std::isnan(v.f)) return 0.0;
        if (std::isinf(v.f)) return v.f > 0 ? DBL_MAX : -DBL_MAX;
        return v.f;
    case VT::String: return v.text().newline ? std::string("\n") : "^" + v.text().s;
    case VT::List: return writeList(v.list());
    case VT::DivertTarget: return Json{{"^->", v.path().path}};
    case VT::VarPointer: return Json{{"^var", s.names[size_t(v.i)]}, {"ci", v.ci}};
    case VT::Void: return "void";
    case VT::Glue: return "<>";
    case VT::Tag: return Json{{"#", v.text().s}};
    case VT::BeginString: return "str";
    case VT::BeginTag: return "#";
    case VT::EndTag: return "/#";
    case VT::Null: break;
    }
    return nullptr;
}

bool readInt(const Json& j, int32_t& out) {
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

bool readValue(const Json& j, const StoryImpl& s, Value& out) {
    if (j.is_boolean()) return out = Value::makeBool(j.get<bool>()), true;
    if (j.is_number_integer()) {
        int32_t v = 0;
        if (!readInt(j, v)) return false;
        out = Value::makeInt(v);
        return true;
    }
    if (j.is_number_float()) return out = Value::makeFloat(j.get<double>()), true;
    if (j.is_string()) {
        const std::string& str = j.get_ref<const std::string&>();
        if (!str.empty() && str[0] == '^') return out = Value::makeString(str.substr(1)), true;
        if (str == "\n") return out = Value::makeString(str), true;
        if (str == "<>") return out = Value::makeKind(VT::Glue), true;
        if (str == "void") return out = Value::makeKind(VT::Void), true;
        if (str == "str") return out = Value::makeKind(VT::BeginString), true;
        if (str == "#") return out = Value::makeKind(VT::BeginTag), true;
        if (str == "/#") return out = Value::makeKind(VT::EndTag), true;
        return false;
    }
    if (!j.is_object()) return false;
    if (const auto it = j.find("^->"); it != j.end()) {
        if (!it->is_string()) return false;
        out = s.makeDivertTarget(it->get<std::string>());
        return true;
    }
    if (const auto it = j.find("^var"); it != j.end()) {
        if (!it->is_string()) return false;
        const int32_t name = s.nameId(it->get_ref<const std::string&>());
        int32_t ci = -1;
        const auto c = j.find("ci");
        if (name < 0 || (c != j.end() && !readInt(*c, ci))) return false;
        out = Value::makePointer(name, ci);
        return true;
    }
    if (const auto it = j.find("#"); it != j.end()) {
        if (!it->is_string()) return false;
        out = Value::makeText(makeRc<Text>(it->get<std::string>()), VT::Tag);
        return true;
    }
    if (const auto it = j.find("list"); it != j.end()) {
        if (!it->is_object()) return false;
        InkList l;
        if (const auto o = j.find("origins"); o != j.end()) {
            if (!o->is_array()) return false;
            for (const Json& n : *o) {
                if (!n.is_string()) return false;
                l.initialOrigins.push_back(n.get<std::string>());
            }
        }
        for (const auto& [key, value] : it->items()) {
            const size_t dot = key.find('.');
            int32_t v = 0;
            if (dot == std::string::npos || !readInt(value, v)) return false;
            const size_t end = key.find('.', dot + 1);
            ListItem item{key.substr(0, dot), key.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1), v};
            if (l.contains(item)) return false;
            l.items.push_back(std::move(item));
        }
        out = Value::makeList(std::move(l));
        return true;
    }
    return false;
}

const Json* field(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

Json writeThread(const Thread& t, const StoryImpl& s) {
    Json frames = Json::array();
    for (const Frame& f : t.frames) {
        Json e = Json::object();
        if (!f.ptr.null()) {
            e["cPath"] = s.containers[size_t(f.ptr.c)].path;
            e["idx"] = f.ptr.i;
        }
        e["exp"] = f.inExpr;
        e["type"] = int(f.type);
        if (!f.temps.empty()) {
            Json temps = Json::object();
            for (const TempVar& tv : f.temps) temps[s.names[size_t(tv.name)]] = writeValue(tv.value, s);
            e["temp"] = std::move(temps);
        }
        frames.push_back(std::move(e));
    }
    Json out = Json::object();
    out["callstack"] = std::move(frames);
    out["threadIndex"] = t.index;
    if (!t.prev.null()) out["previousContentObject"] = s.objPath(s.resolve(t.prev));
    return out;
}

bool readThread(const Json& j, const StoryImpl& s, Thread& t) {
    if (!j.is_object()) return false;
    const Json* frames = field(j, "callstack");
    const Json* index = field(j, "threadIndex");
    if (!frames || !frames->is_array() || frames->empty() || frames->size() > kMaxLoadedFrames) return false;
    if (!index || !readInt(*index, t.index)) return false;
    for (const Json& e : *frames) {
        if (!e.is_object()) return false;
        Frame f;
        const Json* exp = field(e, "exp");
        const Json* type = field(e, "type");
        int32_t typeValue = 0;
        if (!exp || !exp->is_boolean() || !type || !readInt(*type, typeValue) || typeValue < 0 || typeValue > 1)
            return false;
        f.inExpr = exp->get<bool>();
        f.type = FrameType(typeValue);
        if (const Json* path = field(e, "cPath")) {
            const Json* idx = field(e, "idx");
            if (!path->is_string() || !idx || !readInt(*idx, f.ptr.i)) return false;
            f.ptr.c = s.containerAtPath(path->get_ref<const std::string&>(), {});
            if (f.ptr.c < 0 || f.ptr.i < -1 || size_t(f.ptr.i) > s.containers[size_t(f.ptr.c)].content.size())
                return false;
        }
        if (const Json* temps = field(e, "temp")) {
            if (!temps->is_object()) return false;
            for (const auto& [name, value] : temps->items()) {
                TempVar tv;
                tv.name = s.nameId(name);
                if (tv.name < 0 || !readValue(value, s, tv.value) || !isValueType(tv.value.type)) return false;
                f.temps.push_back(std::move(tv));
            }
        }
        t.frames.push_back(std::move(f));
    }
    if (const Json* prev = field(j, "previousContentObject")) {
        if (!prev->is_string()) return false;
        t.prev = s.pointerAtPath(prev->get_ref<const std::string&>());
        if (t.prev.null()) return false;
    }
    return true;
}

// The "inkSaveVersion" of a state this runtime reads; empty when it can, else why not.
const char* versionProblem(const Json& j) {
    const Json* version = field(j, "inkSaveVersion");
    int32_t v = 0;
    if (!version || !readInt(*version, v)) return "no \"inkSaveVersion\"";
    if (v < kMinLoadVersion) return "its \"inkSaveVersion\" is too old";
    return nullptr;
}

const Thread* threadWithIndex(const Flow& flow, int32_t index) {
    for (const Thread& t : flow.threads)
        if (t.index == index) return &t;
    return nullptr;
}

}  // namespace

Json GlobalsImpl::toJson() const {
    Json vs = Json::object();
    for (int32_t name : order) {
        const Value& v = vars[size_t(name)];
        if (v.type == VT::Null) continue;
        if (defaultsTaken && valuesEqual(v, defaults[size_t(name)])) continue;
        vs[story.names[size_t(name)]] = writeValue(v, story);
    }
    Json counts = Json::object();
    Json turnsJson = Json::object();
    for (size_t c = 0; c < story.containers.size(); ++c) {
        if (visits[c] != 0) counts[story.containers[c].path] = visits[c];
        if (turns[c] != kNoTurn) turnsJson[story.containers[c].path] = turns[c];
    }
    Json out = Json::object();
    out["variablesState"] = std::move(vs);
    out["visitCounts"] = std::move(counts);
    out["turnIndices"] = std::move(turnsJson);
    out["turnIdx"] = turnIndex;
    out["storySeed"] = storySeed;
    out["previousRandom"] = previousRandom;
    return out;
}

bool GlobalsImpl::fromJson(const Json& j) {
    auto refuse = [this](const char* what) {
        error = std::string("the saved state is malformed: ") + what;
        return false;
    };
    if (!j.is_object()) return refuse("not an object");
    if (const char* problem = versionProblem(j)) return refuse(problem);
    const Json* vs = field(j, "variablesState");
    if (!vs || !vs->is_object()) return refuse("\"variablesState\"");
    vars = defaults;
    for (const auto& [name, value] : vs->items()) {
        const int32_t id = story.nameId(name);
        if (id < 0 || defaults[size_t(id)].type == VT::Null) continue;  // not a global of this story
        Value val;
        if (!readValue(value, story, val) || !isValueType(val.type)) return refuse("a variable's value");
        vars[size_t(id)] = std::move(val);
    }
    for (const char* key : {"visitCounts", "turnIndices"}) {
        const Json* counts = field(j, key);
        if (!counts || !counts->is_object()) return refuse(key);
        std::vector<int32_t>& into = key[0] == 'v' ? visits : turns;
        for (const auto& [path, value] : counts->items()) {
            int32_t n = 0;
            if (!readInt(value, n)) return refuse(key);
            const int32_t c = story.containerAtPath(path, {});
            if (c >= 0) into[size_t(c)] = n;
        }
    }
    const Json* turn = field(j, "turnIdx");
    const Json* seed = field(j, "storySeed");
    if (!turn || !readInt(*turn, turnIndex)) return refuse("\"turnIdx\"");
    if (!seed || !readInt(*seed, storySeed)) return refuse("\"storySeed\"");
    previousRandom = 0;
    if (const Json* r = field(j, "previousRandom"); r && !readInt(*r, previousRandom)) return refuse("\"previousRandom\"");
    return true;
}

Json RunnerImpl::toJson() const {
    Json threads = Json::array();
    for (const Thread& t : mFlow.threads) threads.push_back(writeThread(t, s));
    Json callstack = Json::object();
    callstack["threads"] = std::move(threads);
    callstack["threadCounter"] = mFlow.threadCounter;

    Json output = Json::array();
    for (const Value& v : mFlow.output) output.push_back(writeValue(v, s));

    Json choiceThreads = Json::object();
    Json choices = Json::array();
    int32_t visible = 0;
    for (const auto& c : mFlow.choices) {
        if (!threadWithIndex(mFlow, c->thread.index))
            choiceThreads[std::to_string(c->thread.index)] = writeThread(c->thread, s);
        Json cj = Json::object();
        cj["text"] = c->text;
        cj["index"] = c->invisibleDefault ? 0 : visible++;
        cj["originalChoicePath"] = c->source.null() ? c->sourcePath : s.objPath(c->source);
        cj["originalThreadIndex"] = c->thread.index;
        cj["targetPath"] = c->targetPath;
        cj["isInvisibleDefault"] = c->invisibleDefault;
        if (!c->tags.empty()) cj["tags"] = c->tags;
        choices.push_back(std::move(cj));
    }
    Json flow = Json::object();
    flow["callstack"] = std::move(callstack);
    flow["outputStream"] = std::move(output);
    if (!choiceThreads.empty()) flow["choiceThreads"] = std::move(choiceThreads);
    flow["currentChoices"] = std::move(choices);

    Json eval = Json::array();
    for (const Value& v : mEval) eval.push_back(writeValue(v, s));

    Json globals = g.toJson();
    Json out = Json::object();
    out["flows"] = Json::object({{kDefaultFlow, std::move(flow)}});
    out["currentFlowName"] = kDefaultFlow;
    out["variablesState"] = std::move(globals["variablesState"]);
    out["evalStack"] = std::move(eval);
    if (!mDiverted.null()) out["currentDivertTarget"] = s.pointerPath(mDiverted);
    out["visitCounts"] = std::move(globals["visitCounts"]);
    out["turnIndices"] = std::move(globals["turnIndices"]);
    out["turnIdx"] = g.turnIndex;
    out["storySeed"] = g.storySeed;
    out["previousRandom"] = g.previousRandom;
    out["inkSaveVersion"] = kSaveVersion;
    out["inkFormatVersion"] = s.formatVersion;
    return out;
}

bool RunnerImpl::fromJson(const Json& j) {
    auto refuse = [this](const char* what) {
        mFailed = true;
        error = std::string("the saved state is malformed: ") + what;
        return false;
    };
    if (!j.is_object()) return refuse("not an object");
    if (const char* problem = versionProblem(j)) return refuse(problem);
    const Json* flows = field(j, "flows");
    if (!flows || !flows->is_object() || flows->empty()) return refuse("\"flows\"");
    const Json* flowJson = &flows->begin().value();
    if (flows->size() > 1) {
        const Json* name = field(j, "currentFlowName");
        if (!name || !name->is_string()) return refuse("\"currentFlowName\"");
        flowJson = field(*flows, name->get_ref<const std::string&>().c_str());
        if (!flowJson) return refuse("the current flow");
    }
    if (!flowJson->is_object()) return refuse("the flow");
    Flow flow;
    const Json* callstack = field(*flowJson, "callstack");
    if (!callstack || !callstack->is_object()) return refuse("\"callstack\"");
    const Json* threads = field(*callstack, "threads");
    const Json* counter = field(*callstack, "threadCounter");
    if (!threads || !threads->is_array() || threads->empty() || threads->size() > kMaxLoadedThreads)
        return refuse("\"threads\"");
    if (!counter || !readInt(*counter, flow.threadCounter)) return refuse("\"threadCounter\"");
    for (const Json& t : *threads) {
        Thread thread;
        if (!readThread(t, s, thread)) return refuse("a thread");
        flow.threads.push_back(std::move(thread));
    }
    const Json* output = field(*flowJson, "outputStream");
    if (!output || !output->is_array()) return refuse("\"outputStream\"");
    for (const Json& o : *output) {
        Value v;
        if (!readValue(o, s, v)) return refuse("the output stream");
        if (v.type == VT::BeginString) ++flow.beginStrings;
        if (v.type == VT::Glue) ++flow.glues;
        flow.output.push_back(std::move(v));
    }
    const Json* choiceThreads = field(*flowJson, "choiceThreads");
    if (choiceThreads && !choiceThreads->is_object()) return refuse("\"choiceThreads\"");
    const Json* choices = field(*flowJson, "currentChoices");
    if (!choices || !choices->is_array()) return refuse("\"currentChoices\"");
    for (const Json& cj : *choices) {
        if (!cj.is_object()) return refuse("a choice");
        auto c = std::make_shared<ChoiceRec>();
        const Json* text = field(cj, "text");
        const Json* index = field(cj, "index");
        const Json* source = field(cj, "originalChoicePath");
        const Json* threadIndex = field(cj, "originalThreadIndex");
        const Json* target = field(cj, "targetPath");
        const Json* invisible = field(cj, "isInvisibleDefault");
        int32_t ti = 0;
        if (!text || !text->is_string() || !index || !readInt(*index, c->index) || !source || !source->is_string() ||
            !threadIndex || !readInt(*threadIndex, ti) || !target || !target->is_string() || !invisible ||
            !invisible->is_boolean())
            return refuse("a choice");
        c->text = text->get<std::string>();
        c->sourcePath = source->get<std::string>();
        c->targetPath = target->get<std::string>();
        c->invisibleDefault = invisible->get<bool>();
        c->target = s.containerAtPath(c->targetPath, {});  // none: taking it fails, as it would have
        if (const Json* tags = field(cj, "tags")) {
            if (!tags->is_array()) return refuse("a choice's tags");
            for (const Json& tag : *tags) {
                if (!tag.is_string()) return refuse("a choice's tags");
                c->tags.push_back(tag.get<std::string>());
            }
        }
        if (const Thread* t = threadWithIndex(flow, ti)) {
            c->thread = *t;
        } else {
            const Json* saved = choiceThreads ? field(*choiceThreads, std::to_string(ti).c_str()) : nullptr;
            if (!saved || !readThread(*saved, s, c->thread)) return refuse("a choice's thread");
        }
        flow.choices.push_back(std::move(c));
    }
    const Json* eval = field(j, "evalStack");
    if (!eval || !eval->is_array() || eval->size() > 100000) return refuse("\"evalStack\"");
    std::vector<Value> stack;
    for (const Json& e : *eval) {
        Value v;
        if (!readValue(e, s, v) || v.isCommand() || v.type == VT::Glue) return refuse("the evaluation stack");
        stack.push_back(std::move(v));
    }
    Pointer diverted;
    if (const Json* d = field(j, "currentDivertTarget")) {
        if (!d->is_string()) return refuse("\"currentDivertTarget\"");
        diverted = s.pointerAtPath(d->get_ref<const std::string&>());
        if (diverted.null()) return refuse("\"currentDivertTarget\"");
    }
    mFlow = std::move(flow);
    mEval = std::move(stack);
    mDiverted = diverted;
    mTextDirty = mTagsDirty = true;
    return true;
}

}  // namespace ink::detail
