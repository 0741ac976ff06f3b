// The public handles over the engine, the compiled form and the snapshot blob.
#include "ink/ink.h"

#include <cstring>
#include <istream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>

#include "ink/internal/engine.h"
#include "ink/internal/json_read.h"

namespace ink {

using Json = nlohmann::ordered_json;

namespace {

uint32_t fnv1a(const void* data, size_t size, uint32_t h = 2166136261u) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t k = 0; k < size; ++k) {
        h ^= p[k];
        h *= 16777619u;
    }
    return h;
}

// Snapshot blob: "INKS", format version, story hash, length of the JSON, FNV-1a of the
// JSON (all little-endian 32-bit), then the save-state JSON.
constexpr char kMagic[4] = {'I', 'N', 'K', 'S'};
constexpr uint32_t kSnapshotVersion = 1;
constexpr size_t kHeaderSize = 20;

void putU32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}

uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t storyHashOf(const uint8_t* blob) { return getU32(blob + 8); }

std::shared_ptr<const std::vector<uint8_t>> makeBlob(uint32_t storyHash, std::string_view json) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(kHeaderSize + json.size());
    uint8_t* p = bytes->data();
    std::memcpy(p, kMagic, 4);
    putU32(p + 4, kSnapshotVersion);
    putU32(p + 8, storyHash);
    putU32(p + 12, uint32_t(json.size()));
    putU32(p + 16, fnv1a(json.data(), json.size()));
    if (!json.empty()) std::memcpy(p + kHeaderSize, json.data(), json.size());
    return bytes;
}

// The state JSON of a snapshot made for `story`, or an error.
bool openSnapshot(const Snapshot& snapshot, const detail::StoryImpl& story, Json& out, std::string& error) {
    if (!snapshot.valid()) {
        error = snapshot.error().empty() ? "no snapshot" : snapshot.error();
        return false;
    }
    if (storyHashOf(snapshot.data()) != story.hash) {
        error = "the snapshot belongs to another story or another version of it";
        return false;
    }
    switch (detail::readJson(snapshot.stateJson(), out)) {
    case detail::JsonRead::Ok: return true;
    case detail::JsonRead::TooDeep:
        error = "the snapshot's state nests deeper than " + std::to_string(detail::kMaxJsonDepth) + " levels";
        return false;
    case detail::JsonRead::Invalid: break;
    }
    error = "the snapshot's state is not valid JSON";
    return false;
}

}  // namespace

namespace detail {

ink::Value toPublic(const detail::Value& v, const StoryImpl& story) {
    ink::Value out;
    switch (v.type) {
    case VT::Bool: return ink::Value::fromBool(v.b);
    case VT::Int: return ink::Value::fromInt(v.i);
    case VT::Float: return ink::Value::fromFloat(v.f);
    case VT::String: return ink::Value::fromString(v.text().s);
    case VT::List: out.mType = ink::Value::Type::List; break;
    case VT::DivertTarget: out.mType = ink::Value::Type::DivertTarget; break;
    case VT::VarPointer: out.mType = ink::Value::Type::VariablePointer; break;
    default: return out;
    }
    out.mText = v.type == VT::DivertTarget ? v.path().path
                : v.type == VT::VarPointer  ? (size_t(v.i) < story.names.size() ? story.names[size_t(v.i)] : std::string())
                                            : valueToString(v, story.names);
    return out;
}

}  // namespace detail

uint32_t hashName(std::string_view name) { return fnv1a(name.data(), name.size()); }

// ---------------------------------------------------------------------------------------

CompileResult compile(std::string_view json, std::string& output) {
    output.clear();
    CompileResult result;
    auto story = detail::loadStory(json, result);
    if (!story || !result.errors.empty()) return result;
    try {
        Json root;
        if (detail::readJson(json, root) == detail::JsonRead::Ok)
            output = root.dump(-1, ' ', false, Json::error_handler_t::replace);
        else
            result.errors.push_back("the story could not be read again");
    } catch (const std::exception& e) {
        output.clear();
        result.errors.push_back(std::string("the story could not be written: ") + e.what());
    }
    return result;
}

CompileResult compile(std::istream& in, std::ostream& out) {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string compiled;
    CompileResult result = compile(text, compiled);
    if (result.ok()) {
        out.write(compiled.data(), std::streamsize(compiled.size()));
        if (!out) result.errors.push_back("the compiled story could not be written");
    }
    return result;
}

// ---------------------------------------------------------------------------------------

Value Value::fromBool(bool v) {
    Value r;
    r.mType = Type::Bool;
    r.mInt = v;
    r.mText = v ? "true" : "false";
    return r;
}

Value Value::fromInt(int32_t v) {
    Value r;
    r.mType = Type::Int;
    r.mInt = v;
    r.mText = std::to_string(v);
    return r;
}

Value Value::fromFloat(double v) {
    Value r;
    r.mType = Type::Float;
    r.mFloat = v;
    r.mText = detail::formatFloat(v);
    return r;
}

Value Value::fromString(std::string v) {
    Value r;
    r.mType = Type::String;
    r.mText = std::move(v);
    return r;
}

bool Value::asBool() const {
    switch (mType) {
    case Type::Bool:
    case Type::Int: return mInt != 0;
    case Type::Float: return mFloat != 0.0;
    default: return false;
    }
}

int32_t Value::asInt() const {
    switch (mType) {
    case Type::Bool:
    case Type::Int: return int32_t(mInt);
    case Type::Float:
        if (!(mFloat > -2147483649.0 && mFloat < 2147483648.0)) return 0;
        return int32_t(mFloat);
    default: return 0;
    }
}

double Value::asFloat() const {
    switch (mType) {
    case Type::Bool:
    case Type::Int: return double(mInt);
    case Type::Float: return mFloat;
    default: return 0.0;
    }
}

// ---------------------------------------------------------------------------------------

Snapshot Snapshot::fromBytes(const void* data, size_t size) {
    Snapshot s;
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < kHeaderSize || std::memcmp(p, kMagic, 4) != 0) {
        s.mError = "not a story snapshot";
        return s;
    }
    if (getU32(p + 4) != kSnapshotVersion) {
        s.mError = "unknown snapshot version " + std::to_string(getU32(p + 4));
        return s;
    }
    const uint32_t length = getU32(p + 12);
    if (length != size - kHeaderSize) {
        s.mError = "the snapshot's length does not match";
        return s;
    }
    if (fnv1a(p + kHeaderSize, length) != getU32(p + 16)) {
        s.mError = "the snapshot's checksum does not match";
        return s;
    }
    s.mBytes = std::make_shared<const std::vector<uint8_t>>(p, p + size);
    return s;
}

Snapshot Snapshot::fromStateJson(const Story& story, std::string_view json) {
    Snapshot s;
    if (!story.valid()) {
        s.mError = "no story";
        return s;
    }
    s.mBytes = makeBlob(story.hash(), json);
    return s;
}

const uint8_t* Snapshot::data() const { return mBytes ? mBytes->data() : nullptr; }

size_t Snapshot::size() const { return mBytes ? mBytes->size() : 0; }

std::string_view Snapshot::stateJson() const {
    if (!mBytes) return {};
    return std::string_view(reinterpret_cast<const char*>(mBytes->data()) + kHeaderSize, mBytes->size() - kHeaderSize);
}

// ---------------------------------------------------------------------------------------

bool Globals::valid() const { return mImpl != nullptr; }

const std::string& Globals::error() const { return mImpl ? mImpl->error : mError; }

std::optional<Value> Globals::lookup(uint32_t nameHash) const {
    if (!mImpl) return std::nullopt;
    const detail::StoryImpl& story = mImpl->story;
    for (int32_t id : mImpl->order) {
        if (story.nameHashes[size_t(id)] != nameHash) continue;
        detail::Value v = mImpl->vars[size_t(id)];
        for (int hops = 0; v.type == detail::VT::VarPointer && v.ci == 0 && hops < 64; ++hops)
            v = mImpl->vars[size_t(v.i)];
        if (!detail::isValueType(v.type) || v.type == detail::VT::VarPointer) return std::nullopt;
        return detail::toPublic(v, story);
    }
    return std::nullopt;
}

void Globals::setSeed(int32_t seed) {
    if (!mImpl) return;
    mImpl->storySeed = seed;
    mImpl->previousRandom = 0;
}

// ---------------------------------------------------------------------------------------

bool Runner::valid() const { return mImpl && mImpl->valid(); }

const std::string& Runner::error() const { return mImpl ? mImpl->error : mError; }

std::vector<std::string> Runner::warnings() const { return mImpl ? mImpl->warnings : std::vector<std::string>{}; }

bool Runner::canContinue() const { return mImpl && mImpl->canContinue(); }

std::string Runner::getLine() { return mImpl ? mImpl->continueLine() : std::string(); }

size_t Runner::numTags() const { return mImpl ? mImpl->lastTags().size() : 0; }

std::string_view Runner::getTag(size_t index) const {
    if (!mImpl || index >= mImpl->lastTags().size()) return {};
    return mImpl->lastTags()[index];
}

size_t Runner::numChoices() const { return mImpl ? mImpl->visibleChoiceCount() : 0; }

Choice Runner::getChoice(size_t index) const {
    if (!mImpl) return {};
    const auto choices = mImpl->visibleChoices();
    if (index >= choices.size()) return {};
    return {choices[index]->text, choices[index]->tags};
}

bool Runner::choose(size_t index) { return mImpl && mImpl->choose(index); }

Snapshot Runner::createSnapshot() const {
    Snapshot s;
    if (!valid()) {
        s.mError = "no valid runner";
        return s;
    }
    std::string json;
    try {
        json = mImpl->toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& e) {
        s.mError = std::string("the state could not be written: ") + e.what();
        return s;
    }
    s.mBytes = makeBlob(mImpl->globals().story.hash, json);
    return s;
}

uint32_t Runner::currentKnotHash() const { return mImpl ? mImpl->currentKnotHash() : 0; }

bool Runner::moveToKnot(uint32_t knotHash) { return mImpl && mImpl->moveToKnot(knotHash); }

// ---------------------------------------------------------------------------------------

Story Story::fromCompiled(std::unique_ptr<char[]> bytes, size_t size) {
    Story story;
    if (!bytes) {
        story.mError = "no compiled story";
        return story;
    }
    CompileResult result;
    std::unique_ptr<detail::StoryImpl> impl = detail::loadStory(std::string_view(bytes.get(), size), result);
    if (!impl) {
        story.mError = result.errors.empty() ? "the story could not be read" : result.errors.front();
        return story;
    }
    impl->hash = fnv1a(bytes.get(), size);
    story.mImpl = std::move(impl);
    return story;
}

Story Story::fromCompiled(std::string compiled) {
    auto bytes = std::make_unique<char[]>(compiled.size() + 1);
    std::memcpy(bytes.get(), compiled.data(), compiled.size());
    return fromCompiled(std::move(bytes), compiled.size());
}

uint32_t Story::hash() const { return mImpl ? mImpl->hash : 0; }

Globals Story::newGlobals() const {
    Globals g;
    if (!mImpl) {
        g.mError = "no story";
        return g;
    }
    auto impl = std::make_shared<detail::GlobalsImpl>(mImpl);
    detail::RunnerImpl setup(mImpl, impl);
    if (!setup.runGlobalDeclarations()) {
        g.mError = impl->error;
        return g;
    }
    g.mImpl = std::move(impl);
    return g;
}

Runner Story::newRunner(const Globals& globals) const {
    Runner r;
    if (!mImpl || !globals.mImpl || globals.mImpl->storyPtr != mImpl) {
        r.mError = !mImpl ? "no story" : !globals.mImpl ? "no valid globals" : "the globals belong to another story";
        return r;
    }
    r.mImpl = std::make_shared<detail::RunnerImpl>(mImpl, globals.mImpl);
    return r;
}

Globals Story::newGlobals(const Snapshot& snapshot) const {
    Globals g;
    if (!mImpl) {
        g.mError = "no story";
        return g;
    }
    Json state;
    if (!openSnapshot(snapshot, *mImpl, state, g.mError)) return g;
    Globals fresh = newGlobals();
    if (!fresh.mImpl) {
        g.mError = fresh.mError;
        return g;
    }
    if (!fresh.mImpl->fromJson(state)) {
        g.mError = fresh.mImpl->error;
        return g;
    }
    return fresh;
}

Runner Story::newRunner(const Snapshot& snapshot, const Globals& globals, int runnerIndex) const {
    Runner r = newRunner(globals);
    if (!r.mImpl) return r;
    Json state;
    if (runnerIndex != 0) {
        r.mError = "the snapshot has no runner " + std::to_string(runnerIndex);
    } else if (openSnapshot(snapshot, *mImpl, state, r.mError) && r.mImpl->fromJson(state)) {
        return r;
    } else if (r.mError.empty()) {
        r.mError = r.mImpl->error;
    }
    r.mImpl.reset();
    return r;
}

void Story::bindExternalFunction(std::string_view name, ExternalFunction function, bool lookaheadSafe) {
    if (!mImpl || !function) return;
    mImpl->externals[std::string(name)] = {std::move(function), lookaheadSafe};
}

void Story::setAllowExternalFunctionFallbacks(bool allow) {
    if (mImpl) mImpl->allowFallbacks = allow;
}

}  // namespace ink
