#pragma once
// The state of a running story and the machine that steps it.
//
// GlobalsImpl holds what the whole story shares: variables, visit and turn counts, the
// turn number and the random seed. RunnerImpl holds one flow: its threads of call
// frames, the output of the line being built, the choices on offer and the evaluation
// stack. When a line ends the runner looks further ahead (glue or a tag may still join
// the next content to this line); what it did past the line end is undone from a saved
// copy of the flow and an undo log of the globals.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ink/ink.h"
#include "ink/internal/story.h"
#include "ink/internal/value.h"

namespace ink::detail {

enum class FrameType : uint8_t { Tunnel = 0, Function = 1 };

struct TempVar {
    int32_t name;
    Value value;
};

struct Frame {
    Pointer ptr;
    FrameType type = FrameType::Tunnel;
    bool inExpr = false;
    int32_t functionStart = 0;  // output length when pushed; -1 once real text was output
    std::vector<TempVar> temps;

    TempVar* temp(int32_t name) {
        for (TempVar& t : temps)
            if (t.name == name) return &t;
        return nullptr;
    }
};

struct Thread {
    std::vector<Frame> frames;
    int32_t index = 0;
    Pointer prev;  // the content stepped last
};

struct ChoiceRec {
    std::string text;
    std::vector<std::string> tags;
    int32_t target = -1;  // container
    std::string targetPath;
    std::string sourcePath;   // as loaded from a saved state
    StoryImpl::Where source;  // where it was offered, its path made when saved; null when loaded
    bool invisibleDefault = false;
    int32_t index = 0;  // among the visible choices
    Thread thread;      // the thread the choice was made in
};

struct Flow {
    std::vector<Thread> threads;
    int32_t threadCounter = 0;
    std::vector<Value> output;
    int32_t beginStrings = 0;  // BeginString commands in `output`
    int32_t glues = 0;         // Glue in `output`
    std::vector<std::shared_ptr<const ChoiceRec>> choices;
};

constexpr int32_t kNoTurn = INT32_MIN;

class GlobalsImpl {
public:
    explicit GlobalsImpl(std::shared_ptr<StoryImpl> story);

    std::shared_ptr<StoryImpl> storyPtr;
    const StoryImpl& story;
    std::vector<Value> vars;      // by name id; Null: no such global
    std::vector<Value> defaults;  // the values the declarations gave
    bool defaultsTaken = false;
    std::vector<int32_t> order;   // global names in the order they were declared
    std::vector<int32_t> visits;  // by container
    std::vector<int32_t> turns;   // by container; kNoTurn when never recorded
    int32_t turnIndex = -1;
    int32_t storySeed = 0;
    int32_t previousRandom = 0;
    std::string error;

    bool exists(int32_t name) const {
        return vars[size_t(name)].type != VT::Null || (defaultsTaken && defaults[size_t(name)].type != VT::Null);
    }
    void setVar(int32_t name, Value v);
    void setVisits(int32_t c, int32_t n);
    void setTurn(int32_t c, int32_t n);

    // While a runner looks past a line end every change is logged, to be undone or kept.
    void startLog();
    void undoLog();
    void keepLog();

    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::ordered_json& j);  // sets `error` when false

private:
    struct Undo {
        enum Kind : uint8_t { kVar, kVisit, kTurn } kind;
        int32_t slot;
        int32_t old;
        Value oldValue;
    };
    bool mLogging = false;
    std::vector<Undo> mLog;
};

class RunnerImpl {
public:
    RunnerImpl(std::shared_ptr<StoryImpl> story, std::shared_ptr<GlobalsImpl> globals);

    // Runs the global declarations into the globals (a runner made for that only).
    bool runGlobalDeclarations();

    bool valid() const { return !mFailed; }
    bool canContinue() const { return !mFailed && !curPtr().null(); }
    std::string continueLine();
    const std::vector<std::string>& lastTags() const { return mLastTags; }
    std::vector<const ChoiceRec*> visibleChoices() const;
    size_t visibleChoiceCount() const;
    bool choose(size_t index);
    uint32_t currentKnotHash() const;
    bool moveToKnot(uint32_t hash);

    nlohmann::ordered_json toJson() const;  // with the globals
    bool fromJson(const nlohmann::ordered_json& j);

    std::string error;
    std::vector<std::string> warnings;
    uint64_t stepBudget = 200'000;  // steps one line may take before the story is stopped
    std::vector<const Node*>* trace = nullptr;  // when set, every instruction stepped is added

    const GlobalsImpl& globals() const { return g; }

private:
    // Frames and threads.
    Thread& thread() { return mFlow.threads.back(); }
    const Thread& thread() const { return mFlow.threads.back(); }
    Frame& frame() { return thread().frames.back(); }
    const Frame& frame() const { return thread().frames.back(); }
    Pointer& cur() { return frame().ptr; }
    const Pointer& curPtr() const { return frame().ptr; }
    bool inExpr() const { return frame().inExpr; }
    bool canPop() const { return thread().frames.size() > 1; }
    bool canPop(FrameType t) const { return canPop() && frame().type == t; }
    bool canPopThread() const { return mFlow.threads.size() > 1; }
    [[gnu::noinline]] void pushFrame(FrameType t);
    [[gnu::noinline]] void popFrame();
    [[gnu::noinline]] void pushThread();
    [[gnu::noinline]] void popThread();
    [[gnu::noinline]] Thread forkThread();
    [[gnu::noinline]] void forceEnd();

    // Stepping. The step inlines its common paths; the rare ones (marked noinline) stay
    // calls, which keeps the stepping loop small.
    bool continueSingleStep();
    void step();
    bool stepSimple();  // the common instructions ahead, if any; true: the line ended
    [[gnu::noinline]] bool divert(const Node& n);
    void command(Cmd c);
    void nextContent();
    [[gnu::noinline]] bool incrementContentPointer();
    [[gnu::noinline]] void visitContainer(int32_t c, bool atStart);
    [[gnu::noinline]] void visitChangedContainersDueToDivert();
    [[gnu::noinline]] void processChoice(const Node& n, Pointer at);
    [[gnu::noinline]] void choosePath(int32_t target, const std::string& path, bool incrementTurn);
    [[gnu::noinline]] bool tryFollowDefaultInvisibleChoice();
    [[gnu::noinline]] void callExternal(const Node& n);
    void callNative(Fn f);
    Value nodeValue(const Node& n) const;
    [[gnu::noinline]] int32_t nextSequenceShuffleIndex();

    // Values and variables.
    void pushEval(Value&& v);
    Value popEval();
    bool truthy(const Value& v);
    Value rawVariable(int32_t name, int32_t ci) const;
    Value variable(int32_t name, int32_t ci) const;
    void assign(const Node& n, Value v);
    void setGlobal(int32_t name, Value v);
    [[gnu::noinline]] void setTemp(int32_t name, Value v, bool declareNew, int32_t ci);
    [[gnu::noinline]] Value resolvePointer(const Value& p) const;
    Value intText(int32_t v);  // a printed number, its text shared while it is printed again
    int32_t contextFor(int32_t name) const;
    [[gnu::noinline]] int32_t visitCount(int32_t c);
    [[gnu::noinline]] int32_t turnsSince(int32_t c);

    // The output stream.
    void pushOutput(Value&& v);
    void pushOutputIndividual(Value&& v);
    void outErase(size_t k);
    void outAppend(Value&& v);
    void appendPlain(Value&& v);
    void outTruncate(size_t n);
    [[gnu::noinline]] void trimNewlines();
    [[gnu::noinline]] void removeExistingGlue();
    [[gnu::noinline]] void trimFunctionEnd();
    bool outputEndsInNewline() const;
    bool outputHasText() const;
    const std::string& currentText();
    const std::vector<std::string>& currentTags();
    enum class LineChange { None, Extended, NewlineRemoved };
    // What the steps past a line end did to that line.
    [[gnu::noinline]] LineChange lineChange();
    [[gnu::noinline]] std::string popChoiceString(std::vector<std::string>& tags);

    // Looking past a line end.
    // The next content surely extends a line that ends here (`plainLine`: the line is
    // known to hold no glue or tag).
    bool nextExtendsLine(bool plainLine = false);
    size_t skipIntAssignments(const std::vector<Node>& content, size_t from) const;
    [[gnu::noinline]] void saveAtNewline();
    [[gnu::noinline]] void restoreSaved();
    void discardSaved();
    [[gnu::noinline]] void keepSavedOutput(size_t from);  // before items from `from` on are removed
    [[gnu::noinline]] void clearChoices();
    std::span<const Value> savedOutput() const;

    [[gnu::noinline]] void fail(std::string message);
    [[gnu::noinline]] void warn(std::string message);
    [[gnu::noinline]] bool validateExternals();

    std::shared_ptr<StoryImpl> mStoryPtr;
    std::shared_ptr<GlobalsImpl> mGlobalsPtr;
    const StoryImpl& s;
    GlobalsImpl& g;

    Flow mFlow;
    std::vector<Value> mEval;
    Pointer mDiverted;
    bool mDidSafeExit = false;

    // The flow as it was at the line end. The output and the choices are copied only when
    // the look-ahead removes something that was there (until then the saved line is the
    // first `outputLen` items and the first `choicesLen` choices of the live ones).
    struct Saved {
        std::vector<Thread> threads;
        int32_t threadCounter = 0;
        int32_t beginStrings = 0;
        int32_t glues = 0;
        size_t outputLen = 0;
        bool outputCopied = false;  // an item of the saved line was removed since
        std::vector<Value> output;
        size_t choicesLen = 0;
        bool choicesCopied = false;
        std::vector<std::shared_ptr<const ChoiceRec>> choices;
        std::vector<Value> eval;
        Pointer diverted;
        bool didSafeExit = false;
        int32_t turnIndex = 0, storySeed = 0, previousRandom = 0;
    } mSaved;
    bool mHaveSaved = false;
    bool mSavedClean = false;
    bool mSawUnsafeExternal = false;

    bool mFailed = false;
    bool mBusy = false;
    bool mExternalsChecked = false;
    uint64_t mStepsLeft = 0;

    struct IntText {
        int32_t value = 0;
        Rc<Text> text;
    };
    std::array<IntText, 64> mIntTexts;

    bool mTextDirty = true, mTagsDirty = true;
    bool mOutputChanged = true;  // since the line end checks last looked
    std::string mText;
    std::vector<std::string> mTags, mLastTags;
    std::vector<int32_t> mPrevContainers;
};

struct Access {
    static RunnerImpl* runner(const Runner& r) { return r.mImpl.get(); }
    static const StoryImpl* story(const Story& s) { return s.mImpl.get(); }
};

}  // namespace ink::detail
