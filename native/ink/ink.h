#pragma once
// Our runtime for compiled ink stories (the JSON that ink's compiler writes, "inkVersion"
// 18 to 21). It runs a story line by line with tags and choices, keeps its variables,
// visit and turn counts, and saves a running story as a snapshot that can be restored
// later, also by another process.
//
// Handles (Story, Globals, Runner, Snapshot) are cheap to copy and share the object they
// name; `valid()` tells whether that object exists and is usable. Nothing here throws:
// failures come back as results, with the reason in `error()` (a compile's in its
// CompileResult). A caller that reports failures as one message per action checks the
// result or `valid()` after the action and logs `error()` with its own message. A runner
// whose story fails at run time (a missing divert target, a division by zero, a line
// that never ends) becomes invalid. A story and everything made from it belong to one
// thread.
//
// Typical use:
//
//     std::string compiled;
//     ink::CompileResult r = ink::compile(jsonText, compiled);   // r.errors, r.warnings
//     ink::Story story = ink::Story::fromCompiled(std::move(compiled));
//     ink::Globals globals = story.newGlobals();
//     ink::Runner runner = story.newRunner(globals);
//     while (runner.canContinue()) show(runner.getLine(), runner.numTags());
//     runner.choose(0);
//     ink::Snapshot saved = runner.createSnapshot();              // saved.data(), saved.size()
//
//     // later, from the saved bytes:
//     ink::Snapshot loaded = ink::Snapshot::fromBytes(bytes, size);
//     ink::Globals g2 = story.newGlobals(loaded);
//     ink::Runner r2 = story.newRunner(loaded, g2, 0);
//
// Names of knots and variables are looked up by `hashName`: FNV-1a, 32 bits, over the
// name's bytes (offset basis 2166136261, prime 16777619). The hash is part of saved data
// and never changes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

class Value;
namespace detail {
class StoryImpl;
class GlobalsImpl;
class RunnerImpl;
struct Value;
struct Access;  // the engine behind a handle, for the runtime's own tests and benchmarks
ink::Value toPublic(const detail::Value& v, const StoryImpl& story);
}  // namespace detail

// FNV-1a 32-bit hash of a knot or variable name.
uint32_t hashName(std::string_view name);

// The outcome of `compile`: the story is usable when `errors` is empty.
struct CompileResult {
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Reads compiled ink JSON, checks all of it (version, every instruction, every path) and
// writes the story's compiled form, which `Story::fromCompiled` takes. On an error the
// output is left empty. Refused: text that is not JSON, an "inkVersion" outside 18-21
// (the message names it), an unknown instruction, a malformed container.
CompileResult compile(std::string_view json, std::string& output);
// The same over streams: the whole of `in` is read, the compiled form written to `out`.
CompileResult compile(std::istream& in, std::ostream& out);

// A value of a story variable or of an external function's argument or result.
class Value {
public:
    enum class Type { None, Bool, Int, Float, String, List, DivertTarget, VariablePointer };

    Value() = default;
    static Value fromBool(bool v);
    static Value fromInt(int32_t v);
    static Value fromFloat(double v);
    static Value fromString(std::string v);

    Type type() const { return mType; }
    bool isNone() const { return mType == Type::None; }
    // The value itself for its own type; the usual conversions between bool, int and
    // float; 0/false/empty otherwise.
    bool asBool() const;
    int32_t asInt() const;
    double asFloat() const;
    // The value as the story prints it: numbers and booleans as text, a list as its item
    // names in value order ("a, b"); a divert target or variable pointer as its path or
    // variable name.
    const std::string& asString() const { return mText; }

    bool operator==(const Value&) const = default;

private:
    Type mType = Type::None;
    int64_t mInt = 0;
    double mFloat = 0.0;
    std::string mText;
    friend Value detail::toPublic(const detail::Value& v, const detail::StoryImpl& story);
};

// An external function bound from C++: the story's arguments in order; a None result
// gives the story nothing (void).
using ExternalFunction = std::function<Value(std::span<const Value> args)>;

class Story;

// A saved runner with its globals: the runtime's save-state JSON behind a header of our
// own (magic, format version, the story's hash, length, checksum), so that a blob from
// another story, another version of this one or a broken transfer is refused.
class Snapshot {
public:
    Snapshot() = default;
    // Reads a blob (the bytes are copied; the caller keeps its own). A blob that is not
    // a snapshot gives an invalid snapshot.
    static Snapshot fromBytes(const void* data, size_t size);
    // Wraps save-state JSON written by another ink runtime for this story.
    static Snapshot fromStateJson(const Story& story, std::string_view json);

    bool valid() const { return mBytes != nullptr; }
    const uint8_t* data() const;
    size_t size() const;
    // The save-state JSON inside (empty for an invalid snapshot).
    std::string_view stateJson() const;
    const std::string& error() const { return mError; }

private:
    std::shared_ptr<const std::vector<uint8_t>> mBytes;
    std::string mError;
    friend class Story;
    friend class Runner;
};

// The variables of a story, with its visit and turn counts and its random seed.
class Globals {
public:
    Globals() = default;
    bool valid() const;
    const std::string& error() const;

    // The variable named by `hashName(name)`: none when the story has no such global.
    // A variable holding a pointer gives the value pointed to.
    std::optional<Value> lookup(uint32_t nameHash) const;
    std::optional<Value> lookup(std::string_view name) const { return lookup(hashName(name)); }

    // Fixes the seed of RANDOM, LIST_RANDOM and shuffles (otherwise taken from the clock),
    // so that runs can be repeated.
    void setSeed(int32_t seed);

private:
    std::shared_ptr<detail::GlobalsImpl> mImpl;
    std::string mError;
    friend class Story;
};

// A read-only view of one choice offered by a runner, valid until the runner next changes
// (a line, a choice, a move).
struct Choice {
    std::string_view text;
    std::span<const std::string> tags;
};

// Runs a story over a Globals: text line by line, then choices.
class Runner {
public:
    Runner() = default;
    // False when never made, when made from a refused snapshot, or after a runtime error
    // in the story (see `error`).
    bool valid() const;
    const std::string& error() const;
    // Runtime warnings met so far (each also logged once).
    std::vector<std::string> warnings() const;

    bool canContinue() const;
    // The next line of text, up to and with its line end; empty when the runner cannot
    // continue or fails (then `valid()` turns false).
    std::string getLine();
    // The tags of the line `getLine` gave last.
    size_t numTags() const;
    std::string_view getTag(size_t index) const;

    size_t numChoices() const;
    // Empty text and no tags for an index out of range.
    Choice getChoice(size_t index) const;
    // Takes choice `index`; false (nothing changes) when out of range.
    bool choose(size_t index);

    // The runner and its globals; an invalid snapshot when the runner is invalid.
    Snapshot createSnapshot() const;
    // `hashName` of the knot around the current position (also inside one of its stitches
    // or a choice's content; while choices wait, the knot that offered them); 0 outside
    // every knot.
    uint32_t currentKnotHash() const;
    // Restarts at the beginning of the knot named by `hashName`: the call stack and the
    // choices are dropped and the turn count goes up, as for a chosen path. An unknown
    // hash answers false and changes nothing.
    bool moveToKnot(uint32_t knotHash);

private:
    std::shared_ptr<detail::RunnerImpl> mImpl;
    std::string mError;
    friend class Story;
    friend struct detail::Access;
};

class Story {
public:
    Story() = default;
    // The compiled form that `compile` wrote; the story takes the buffer.
    static Story fromCompiled(std::unique_ptr<char[]> bytes, size_t size);
    static Story fromCompiled(std::string compiled);

    bool valid() const { return mImpl != nullptr; }
    const std::string& error() const { return mError; }
    // FNV-1a of the compiled form: snapshots carry it.
    uint32_t hash() const;

    // Globals with the story's initial values (its global declarations run).
    Globals newGlobals() const;
    // A runner at the start of the story.
    Runner newRunner(const Globals& globals) const;
    // Globals and runner as a snapshot of this story saved them. Only runner index 0
    // exists. A snapshot of another story or a broken one gives invalid handles.
    Globals newGlobals(const Snapshot& snapshot) const;
    Runner newRunner(const Snapshot& snapshot, const Globals& globals, int runnerIndex = 0) const;

    // Binds an EXTERNAL function of the story. A lookahead-unsafe function is never run
    // while the runner looks past a line end to see whether the line goes on.
    void bindExternalFunction(std::string_view name, ExternalFunction function, bool lookaheadSafe = true);
    // Lets an unbound EXTERNAL function fall back to the story's own function of that
    // name (off by default, as in ink).
    void setAllowExternalFunctionFallbacks(bool allow);

private:
    std::shared_ptr<detail::StoryImpl> mImpl;
    std::string mError;
    friend class Snapshot;
    friend struct detail::Access;
};

}  // namespace ink
