#include "ink/internal/engine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/quv_log.h"

namespace ink::detail {

namespace {

// Bounds a broken or hostile story meets before it can exhaust memory.
constexpr size_t kMaxFrames = 100000;
constexpr size_t kMaxThreads = 10000;
constexpr size_t kMaxEval = 100000;
constexpr size_t kMaxOutput = 1000000;

// The seeded generator of RANDOM, LIST_RANDOM and shuffles (Park and Miller's minimal
// standard with multiplier 48271), seeded as the reference oracle seeds it.
class Prng {
public:
    explicit Prng(int64_t seed) : mSeed(seed % 2147483647) {
        if (mSeed <= 0) mSeed += 2147483646;
    }
    int32_t next() {
        mSeed = mSeed * 48271 % 2147483647;
        return int32_t(mSeed);
    }

private:
    int64_t mSeed;
};

// Most lines have single spaces between words only: nothing to clean. Only the spaces
// (found with memchr) and a tab anywhere need a look.
bool cleanAlready(const std::string& str) {
    const char* const begin = str.data();
    const char* const end = begin + str.size();
    if (std::memchr(begin, '\t', str.size())) return false;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, ' ', size_t(end - p)))); ++p) {
        if (p == begin || p[-1] == '\n' || p + 1 == end || p[1] == ' ' || p[1] == '\n') return false;
    }
    return true;
}

std::string cleanWhitespace(const std::string& str) {
    if (cleanAlready(str)) return str;
    std::string out;
    out.reserve(str.size());
    long wsStart = -1;
    long lineStart = 0;
    for (long i = 0; i < long(str.size()); ++i) {
        const char c = str[size_t(i)];
        const bool ws = c == ' ' || c == '\t';
        if (ws && wsStart == -1) wsStart = i;
        if (!ws) {
            if (c != '\n' && wsStart > 0 && wsStart != lineStart) out += ' ';
            wsStart = -1;
        }
        if (c == '\n') lineStart = i + 1;
        if (!ws) out += c;
    }
    return out;
}

// Splits text whose head or tail holds line ends into parts, as the output rules want
// them; empty when nothing splits.
std::vector<std::string> splitHeadTail(const std::string& str) {
    long headFirst = -1, headLast = -1;
    for (long i = 0; i < long(str.size()); ++i) {
        const char c = str[size_t(i)];
        if (c == '\n') {
            if (headFirst == -1) headFirst = i;
            headLast = i;
        } else if (c == ' ' || c == '\t') {
            continue;
        } else {
            break;
        }
    }
    long tailLast = -1, tailFirst = -1;
    for (long i = long(str.size()) - 1; i >= 0; --i) {
        const char c = str[size_t(i)];
        if (c == '\n') {
            if (tailLast == -1) tailLast = i;
            tailFirst = i;
        } else if (c == ' ' || c == '\t') {
            continue;
        } else {
            break;
        }
    }
    std::vector<std::string> parts;
    if (headFirst == -1 && tailLast == -1) return parts;
    long innerStart = 0, innerEnd = long(str.size());
    if (headFirst != -1) {
        if (headFirst > 0) parts.push_back(str.substr(0, size_t(headFirst)));
        parts.emplace_back("\n");
        innerStart = headLast + 1;
    }
    if (tailLast != -1) innerEnd = tailFirst;
    if (innerEnd > innerStart) parts.push_back(str.substr(size_t(innerStart), size_t(innerEnd - innerStart)));
    if (tailLast != -1 && tailFirst > headLast) {
        parts.emplace_back("\n");
        if (tailLast < long(str.size()) - 1) parts.push_back(str.substr(size_t(tailLast + 1)));
    }
    return parts;
}

std::string trimSpaces(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Globals

GlobalsImpl::GlobalsImpl(std::shared_ptr<StoryImpl> st) : storyPtr(std::move(st)), story(*storyPtr) {
    vars.resize(story.names.size());
    defaults.resize(story.names.size());
    visits.assign(story.containers.size(), 0);
    turns.assign(story.containers.size(), kNoTurn);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    storySeed = int32_t(Prng(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()).next() % 100);
}

void GlobalsImpl::setVar(int32_t name, Value v) {
    Value& slot = vars[size_t(name)];
    if (slot.type == VT::Null && std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    if (mLogging) mLog.push_back({Undo::kVar, name, 0, slot});
    slot = std::move(v);
}

void GlobalsImpl::setVisits(int32_t c, int32_t n) {
    if (mLogging) mLog.push_back({Undo::kVisit, c, visits[size_t(c)], {}});
    visits[size_t(c)] = n;
}

void GlobalsImpl::setTurn(int32_t c, int32_t n) {
    if (mLogging) mLog.push_back({Undo::kTurn, c, turns[size_t(c)], {}});
    turns[size_t(c)] = n;
}

void GlobalsImpl::startLog() {
    mLog.clear();
    mLogging = true;
}

void GlobalsImpl::undoLog() {
    for (auto it = mLog.rbegin(); it != mLog.rend(); ++it) {
        switch (it->kind) {
        case Undo::kVar: vars[size_t(it->slot)] = std::move(it->oldValue); break;
        case Undo::kVisit: visits[size_t(it->slot)] = it->old; break;
        case Undo::kTurn: turns[size_t(it->slot)] = it->old; break;
        }
    }
    mLog.clear();
    mLogging = false;
}

void GlobalsImpl::keepLog() {
    mLog.clear();
    mLogging = false;
}

// ---------------------------------------------------------------------------------------
// Runner: set-up

RunnerImpl::RunnerImpl(std::shared_ptr<StoryImpl> story, std::shared_ptr<GlobalsImpl> globals)
    : mStoryPtr(std::move(story)), mGlobalsPtr(std::move(globals)), s(*mStoryPtr), g(*mGlobalsPtr) {
    Thread t;
    Frame f;
    f.ptr = {0, 0};
    t.frames.push_back(std::move(f));
    mFlow.threads.push_back(std::move(t));
}

bool RunnerImpl::runGlobalDeclarations() {
    if (s.globalDecl >= 0) {
        choosePath(s.globalDecl, "global decl", false);
        mExternalsChecked = true;  // bindings may come after the story is made
        continueLine();
    }
    if (mFailed) {
        g.error = error;
        return false;
    }
    g.defaults = g.vars;
    g.defaultsTaken = true;
    return true;
}

void RunnerImpl::fail(std::string message) {
    if (mFailed) return;
    mFailed = true;
    const Pointer p = mFlow.threads.empty() || thread().frames.empty() ? Pointer{} : curPtr();
    if (!p.null())
        error = "RUNTIME ERROR: (" + s.pointerPath(p) + "): " + message;
    else
        error = "RUNTIME ERROR: " + message;
}

void RunnerImpl::warn(std::string message) {
    if (std::find(warnings.begin(), warnings.end(), message) != warnings.end()) return;
    QUV_LOG_WARNING("ink: %s\n", message.c_str());
    warnings.push_back(std::move(message));
}

bool RunnerImpl::validateExternals() {
    mExternalsChecked = true;
    std::vector<std::string> missing;
    for (const std::string& name : s.externalNames) {
        if (s.externals.count(name)) continue;
        if (s.allowFallbacks && s.containers[0].child(name) >= 0) continue;
        missing.push_back(name);
    }
    if (missing.empty()) return true;
    std::string message = "Missing function binding for external" + std::string(missing.size() > 1 ? "s" : "") + ": '";
    for (size_t k = 0; k < missing.size(); ++k) message += (k ? "', '" : "") + missing[k];
    message += s.allowFallbacks ? "', and no fallback ink function found." : "' (ink fallbacks disabled)";
    fail(message);
    return false;
}

// ---------------------------------------------------------------------------------------
// Frames and threads

void RunnerImpl::pushFrame(FrameType t) {
    if (thread().frames.size() >= kMaxFrames) return fail("the call stack is too deep");
    Frame f;
    f.ptr = cur();
    f.type = t;
    f.functionStart = int32_t(mFlow.output.size());
    thread().frames.push_back(std::move(f));
}

void RunnerImpl::popFrame() {
    if (frame().type == FrameType::Function) trimFunctionEnd();
    thread().frames.pop_back();
}

void RunnerImpl::pushThread() {
    if (mFlow.threads.size() >= kMaxThreads) return fail("too many threads");
    Thread t = thread();
    t.index = ++mFlow.threadCounter;
    mFlow.threads.push_back(std::move(t));
}

void RunnerImpl::popThread() {
    if (canPopThread())
        mFlow.threads.pop_back();
    else
        fail("Can't pop thread");
}

Thread RunnerImpl::forkThread() {
    Thread t = thread();
    t.index = ++mFlow.threadCounter;
    return t;
}

void RunnerImpl::forceEnd() {
    mFlow.threads.resize(1);
    Thread& t = mFlow.threads[0];
    t.frames.clear();
    t.frames.emplace_back();
    t.index = 0;
    t.prev = {};
    clearChoices();
    mDidSafeExit = true;
}

// ---------------------------------------------------------------------------------------
// Continuing

[[gnu::flatten]] std::string RunnerImpl::continueLine() {
    if (mBusy || !canContinue()) return {};
    if (!mExternalsChecked && !validateExternals()) return {};
    mBusy = true;
    mDidSafeExit = false;
    outTruncate(0);
    // An empty line gives the line end checks nothing to find until something is output.
    if (!mHaveSaved) mOutputChanged = false;
    mStepsLeft = stepBudget;
    bool endsInNewline = false;
    do {
        endsInNewline = continueSingleStep();
        if (mFailed || endsInNewline) break;
    } while (canContinue());

    if (mFailed) {
        if (mHaveSaved) restoreSaved();
        mBusy = false;
        return {};
    }
    if (endsInNewline || !canContinue()) {
        if (mHaveSaved) restoreSaved();
        if (!canContinue()) {
            if (canPopThread()) {
                fail("Thread available to pop, threads should always be flat by the end of evaluation?");
            } else if (mFlow.choices.empty() && !mDidSafeExit) {
                if (canPop(FrameType::Tunnel))
                    fail("unexpectedly reached end of content. Do you need a '->->' to return from a tunnel?");
                else if (canPop(FrameType::Function))
                    fail("unexpectedly reached end of content. Do you need a '~ return'?");
                else if (!canPop())
                    fail("ran out of content. Do you need a '-> DONE' or '-> END'?");
                else
                    fail("unexpectedly reached end of content for unknown reason.");
            }
        }
        mDidSafeExit = false;
        mSawUnsafeExternal = false;
    }
    mBusy = false;
    if (mFailed) return {};
    currentText();
    mLastTags = currentTags();
    mTextDirty = true;  // the line is handed over, not kept
    return std::move(mText);
}

bool RunnerImpl::continueSingleStep() {
    if (stepSimple()) return true;
    step();
    if (mFailed) return false;
    if (!canContinue()) tryFollowDefaultInvisibleChoice();
    if (mFailed) return false;
    // The line end checks depend on the output and on whether the story can go on: a step
    // that changed neither leaves their answer as it was.
    if (mFlow.beginStrings == 0 && (mOutputChanged || mSawUnsafeExternal || !canContinue())) {
        mOutputChanged = false;
        if (mHaveSaved) {
            const LineChange change = lineChange();
            if (change == LineChange::Extended || mSawUnsafeExternal) {
                restoreSaved();
                return true;
            }
            if (change == LineChange::NewlineRemoved) discardSaved();
        }
        if (outputEndsInNewline()) {
            if (canContinue()) {
                if (!mHaveSaved) {
                    if (nextExtendsLine()) return true;
                    saveAtNewline();
                }
            } else {
                discardSaved();
            }
        }
    }
    return false;
}

void RunnerImpl::step() {
    if (mStepsLeft-- == 0) return fail("the story ran too long without ending a line");
    Pointer p = cur();
    if (p.null()) return;
    const Node* node = nullptr;
    StoryImpl::Where w{p.c, p.i};
    const std::vector<Node>& content = s.containers[size_t(p.c)].content;
    if (p.i >= 0 && size_t(p.i) < content.size() && content[size_t(p.i)].op != Op::Container) {
        node = &content[size_t(p.i)];  // the usual case: an instruction, not a container to enter
    } else {
        w = s.resolve(p);
        while (!w.null() && w.i < 0) {
            visitContainer(w.c, true);
            if (s.containers[size_t(w.c)].content.empty()) break;
            p = {w.c, 0};
            w = s.resolve(p);
        }
        cur() = p;
        if (!w.null() && w.i >= 0) node = &s.containers[size_t(w.c)].content[size_t(w.i)];
    }
    if (!node) {
        if (mFailed || curPtr().null()) return;
        return nextContent();
    }
    if (trace) trace->push_back(node);
    bool startThread = false;
    switch (node->op) {
    case Op::Divert: divert(*node); break;
    case Op::Command:
        command(Cmd(node->sub));
        startThread = Cmd(node->sub) == Cmd::StartThread;
        break;
    case Op::Assign: {
        Value v = popEval();
        if (!mFailed) assign(*node, std::move(v));
        break;
    }
    case Op::VarRef: {
        Value v = variable(node->a, -1);
        if (v.type == VT::Null) {
            warn("Variable not found: '" + s.names[size_t(node->a)] +
                 "'. Using default value of 0 (false). This can happen with temporary variables if the declaration "
                 "hasn't yet been hit. Globals are always given a default value on load if a value doesn't exist in "
                 "the save state.");
            v = Value::makeInt(0);
        }
        pushEval(std::move(v));
        break;
    }
    case Op::ReadCount:
        if (node->a < 0) {
            fail("read count of '" + s.constants[size_t(node->b)].text().s + "', which is not in the story");
        } else {
            const int32_t count = visitCount(node->a);
            if (!mFailed) pushEval(Value::makeInt(count));
        }
        break;
    case Op::Native: callNative(Fn(node->sub)); break;
    case Op::Choice:
        if (mFailed || curPtr().null()) return;
        processChoice(*node, {w.c, w.i});
        if (mFailed) return;
        return nextContent();
    default: {  // a value: to the evaluation stack or the output
        if (mFailed || curPtr().null()) return;
        Value v = nodeValue(*node);
        if (v.type == VT::VarPointer && v.ci == -1) v.ci = contextFor(v.i);
        if (inExpr())
            pushEval(std::move(v));
        else
            pushOutput(std::move(v));
        if (mFailed) return;
        return nextContent();
    }
    }
    // The instruction may have failed or ended the flow.
    if (mFailed || curPtr().null()) return;
    nextContent();
    if (startThread) pushThread();
}

// A string in the quick loop: no glue or string start to count, the length limit
// already checked, and the line end checks already done.
inline void RunnerImpl::appendPlain(Value&& v) {
    mFlow.output.push_back(std::move(v));
    mTextDirty = mTagsDirty = true;
}

// The instructions most lines are made of, stepped here without the general machinery
// for as long as nothing else can happen: the position stays inside its container (so
// moving on is an increment), nothing can fail, and the line end checks would find
// nothing new (no output changes; visible text, or a line end right after it, appended
// to a line that has no saved line end, glue or open string). The first other
// instruction is left to `step`, which sees exactly the state the single steps would
// have left. True when a line end was reached that surely ends the line.
bool RunnerImpl::stepSimple() {
    if (!mDiverted.null() || mSawUnsafeExternal) return false;
    const bool quietOutput = !mOutputChanged && mFlow.beginStrings == 0;
    if (!quietOutput && mFlow.beginStrings == 0) return false;
    // Output goes straight to the end of the line when no trimming or look-back can
    // apply to it.
    bool plainText = quietOutput && mFlow.glues == 0 && !mHaveSaved;
    bool afterVisible = false;  // the output ends in visible text appended here
    // Everything in the line was appended here: no glue and no tag in it.
    const bool wholeLine = plainText && mFlow.output.empty();
    Thread& t = thread();
    Frame& f = t.frames.back();
    if (f.type == FrameType::Function || f.ptr.null() || f.ptr.i < 0) return false;
    const std::vector<Node>& content = s.containers[size_t(f.ptr.c)].content;
    // The next position must still be in this container.
    if (size_t(f.ptr.i) + 1 >= content.size()) return false;
    const size_t last = content.size() - 1;
    const Node* const nodes = content.data();
    size_t i = size_t(f.ptr.i);
    const size_t first = i;
    uint64_t steps = mStepsLeft;
    bool inExpr = f.inExpr;
    std::vector<const Node*>* const traced = trace;
    const auto visibleText = [](const Value& v) {
        return v.type == VT::String && v.text().nonWhitespace() && !v.text().edgeNewline;
    };
    for (; i < last && steps > 0; ++i, --steps) {
        const Node& n = nodes[i];
        switch (n.op) {
        case Op::Text: {
            const Value& v = s.constants[size_t(n.a)];
            if (!plainText || inExpr || mFlow.output.size() >= kMaxOutput) goto done;
            if (visibleText(v)) {
                appendPlain(Value(v));
                afterVisible = true;
                break;
            }
            if (!afterVisible || v.type != VT::String || !v.text().newline) goto done;
            // A line end after visible text: kept, and the line ends here unless what
            // follows may join it, which the look-ahead from a saved state decides.
            appendPlain(Value(v));
            afterVisible = false;
            if (traced) traced->push_back(&n);
            mStepsLeft = steps - 1;
            t.prev = {f.ptr.c, int32_t(i)};
            f.ptr.i = int32_t(i + 1);
            if (nextExtendsLine(wholeLine)) return true;
            saveAtNewline();
            plainText = false;
            continue;
        }
        case Op::Int:
            if (!inExpr || mEval.size() >= kMaxEval) goto done;
            mEval.push_back(Value::makeInt(n.a));
            break;
        case Op::VarRef: {
            if (size_t(n.a) >= g.vars.size() || mEval.size() >= kMaxEval) goto done;
            const Value& v = g.vars[size_t(n.a)];
            if (v.type == VT::Null || v.type == VT::VarPointer) goto done;
            mEval.push_back(v);
            break;
        }
        case Op::Assign: {
            if ((n.flags & kAssignNew) || size_t(n.a) >= g.vars.size() || mEval.empty()) goto done;
            const VT old = g.vars[size_t(n.a)].type;
            if (old == VT::Null || old == VT::VarPointer) goto done;
            Value v = std::move(mEval.back());
            mEval.pop_back();
            setGlobal(n.a, std::move(v));
            break;
        }
        case Op::Native: {
            const Fn fn = Fn(n.sub);
            if ((fn != Fn::Add && fn != Fn::Subtract) || mEval.size() < 2) goto done;
            Value& x = mEval[mEval.size() - 2];
            const Value& y = mEval.back();
            if (x.type != VT::Int || y.type != VT::Int) goto done;
            x.i = fn == Fn::Add ? wrapAdd(x.i, y.i) : wrapSub(x.i, y.i);
            mEval.pop_back();
            break;
        }
        case Op::Command:
            switch (Cmd(n.sub)) {
            case Cmd::EvalStart: {
                if (inExpr) goto done;
                // "ev", a global, "out", "/ev": a printed variable, output at once.
                const auto isCmd = [&](size_t k, Cmd c) {
                    return nodes[k].op == Op::Command && Cmd(nodes[k].sub) == c;
                };
                if (plainText && i + 3 < last && steps >= 4 && nodes[i + 1].op == Op::VarRef &&
                    isCmd(i + 2, Cmd::EvalOutput) && isCmd(i + 3, Cmd::EvalEnd) && mEval.size() < kMaxEval &&
                    mFlow.output.size() < kMaxOutput && size_t(nodes[i + 1].a) < g.vars.size()) {
                    const Value& v = g.vars[size_t(nodes[i + 1].a)];
                    if (v.type == VT::Int || visibleText(v)) {
                        appendPlain(v.type == VT::Int ? intText(v.i) : Value(v));
                        afterVisible = true;
                        if (traced) traced->insert(traced->end(), {&nodes[i], &nodes[i + 1], &nodes[i + 2]});
                        i += 3;  // the loop's own step takes the "/ev"
                        steps -= 3;
                        break;
                    }
                }
                f.inExpr = inExpr = true;
                break;
            }
            case Cmd::EvalEnd:
                if (!inExpr) goto done;
                f.inExpr = inExpr = false;
                break;
            case Cmd::EvalOutput: {
                if (!plainText || mEval.empty() || mFlow.output.size() >= kMaxOutput) goto done;
                Value& o = mEval.back();
                if (o.type == VT::Int)
                    appendPlain(intText(o.i));
                else if (visibleText(o))
                    appendPlain(std::move(o));
                else
                    goto done;
                mEval.pop_back();
                afterVisible = true;
                break;
            }
            default: goto done;
            }
            break;
        default: goto done;
        }
        if (traced) traced->push_back(&n);
    }
done:
    mStepsLeft = steps;
    if (i == first) return false;
    t.prev = {f.ptr.c, int32_t(i - 1)};
    f.ptr.i = int32_t(i);
    return false;
}

Value RunnerImpl::nodeValue(const Node& n) const {
    switch (n.op) {
    case Op::Text:
    case Op::Constant:
    case Op::LegacyTag: return s.constants[size_t(n.a)];
    case Op::Int: return Value::makeInt(n.a);
    case Op::Float: return Value::makeFloat(n.f);
    case Op::Bool: return Value::makeBool(n.a != 0);
    case Op::VarPointer: return Value::makePointer(n.a, int32_t(n.b));
    case Op::Glue: return Value::makeKind(VT::Glue);
    case Op::Void: return Value::makeKind(VT::Void);
    default: return {};
    }
}

void RunnerImpl::nextContent() {
    if (mDiverted.null()) {
        Pointer& p = cur();
        thread().prev = p;
        if (size_t(p.i) + 1 < s.containers[size_t(p.c)].content.size()) {
            ++p.i;
            return;
        }
    }
    for (;;) {
        thread().prev = cur();
        if (!mDiverted.null()) {
            cur() = mDiverted;
            mDiverted = {};
            visitChangedContainersDueToDivert();
            if (!curPtr().null()) return;
        }
        if (incrementContentPointer()) return;
        bool popped = false;
        if (canPop(FrameType::Function)) {
            popFrame();
            if (inExpr()) pushEval(Value::makeKind(VT::Void));
            popped = true;
        } else if (canPopThread()) {
            popThread();
            popped = true;
        }
        if (!popped || curPtr().null() || mFailed) return;
    }
}

bool RunnerImpl::incrementContentPointer() {
    Pointer p = cur();
    ++p.i;
    bool ok = true;
    while (size_t(p.i) >= s.containers[size_t(p.c)].content.size()) {
        ok = false;
        const Container& c = s.containers[size_t(p.c)];
        if (c.parent < 0 || c.indexInParent < 0) break;
        p = {c.parent, c.indexInParent + 1};
        ok = true;
    }
    cur() = ok ? p : Pointer{};
    return ok;
}

void RunnerImpl::visitContainer(int32_t c, bool atStart) {
    const uint8_t flags = s.containers[size_t(c)].countFlags;
    if ((flags & kCountStartOnly) && !atStart) return;
    if (flags & kCountVisits) g.setVisits(c, g.visits[size_t(c)] + 1);
    if (flags & kCountTurns) g.setTurn(c, g.turnIndex);
}

void RunnerImpl::visitChangedContainersDueToDivert() {
    const Pointer prev = thread().prev;
    const Pointer p = curPtr();
    if (p.null() || p.i == -1) return;
    mPrevContainers.clear();
    if (!prev.null()) {
        const StoryImpl::Where pw = s.resolve(prev);
        for (int32_t a = !pw.null() && pw.i < 0 ? pw.c : prev.c; a >= 0; a = s.containers[size_t(a)].parent)
            mPrevContainers.push_back(a);
    }
    StoryImpl::Where child = s.resolve(p);
    if (child.null()) return;
    int32_t a = s.parentOf(child);
    bool allAtStart = true;
    while (a >= 0) {
        const Container& ac = s.containers[size_t(a)];
        const bool wasIn = std::find(mPrevContainers.begin(), mPrevContainers.end(), a) != mPrevContainers.end();
        if (wasIn && !(ac.countFlags & kCountStartOnly)) break;
        bool first = false;
        if (!ac.content.empty()) {
            const Node& n0 = ac.content[0];
            first = child.i < 0 ? (n0.op == Op::Container && n0.a == child.c) : (child.c == a && child.i == 0);
        }
        const bool atStart = first && allAtStart;
        if (!atStart) allAtStart = false;
        visitContainer(a, atStart);
        child = {a, -1};
        a = ac.parent;
    }
}

// ---------------------------------------------------------------------------------------
// Instructions

bool RunnerImpl::divert(const Node& n) {
    if (n.flags & kDivertConditional) {
        const Value c = popEval();
        if (mFailed || !truthy(c)) return true;
    }
    const DivertKind kind = DivertKind(n.sub);
    FrameType push = FrameType::Tunnel;
    bool pushes = false;
    std::string where;
    if (kind == DivertKind::External) {
        callExternal(n);
        return true;
    }
    if (kind == DivertKind::Variable) {
        const std::string& name = s.names[size_t(n.a)];
        const Value v = variable(n.a, -1);
        if (v.type == VT::Null) {
            fail("Tried to divert using a target from a variable that could not be found (" + name + ")");
            return true;
        }
        if (v.type != VT::DivertTarget) {
            std::string m = "Tried to divert to a target from a variable, but the variable (" + name +
                            ") didn't contain a divert target, it ";
            if (v.type == VT::Int && v.i == 0)
                m += "was empty/null (the value 0).";
            else
                m += "contained '" + valueToString(v, s.names) + "'.";
            fail(m);
            return true;
        }
        mDiverted = v.path().target;
        where = v.path().path;
        pushes = n.flags & (kDivertPushFunction | kDivertPushTunnel);
        push = (n.flags & kDivertPushFunction) ? FrameType::Function : FrameType::Tunnel;
    } else {
        mDiverted = n.a >= 0 ? Pointer{n.a, int32_t(n.b)} : Pointer{};
        if (n.a < 0) where = s.constants[size_t(n.b)].text().s;
        pushes = kind != DivertKind::Plain;
        push = kind == DivertKind::Function ? FrameType::Function : FrameType::Tunnel;
    }
    if (pushes) pushFrame(push);
    if (mDiverted.null() && !mFailed) fail("Divert target doesn't exist: " + where);
    return true;
}

void RunnerImpl::command(Cmd c) {
    switch (c) {
    case Cmd::EvalStart:
        if (inExpr()) return fail("Already in expression evaluation?");
        frame().inExpr = true;
        break;
    case Cmd::EvalEnd:
        if (!inExpr()) return fail("Not in expression evaluation mode");
        frame().inExpr = false;
        break;
    case Cmd::EvalOutput:
        if (!mEval.empty()) {
            Value o = popEval();
            if (o.type == VT::Tag)
                pushOutput(Value::makeString("# " + o.text().s));
            else if (o.type == VT::Int)
                pushOutput(intText(o.i));
            else if (o.type == VT::String)
                pushOutput(std::move(o));  // its text is immutable: shared, not copied
            else if (o.type != VT::Void)
                pushOutput(Value::makeString(valueToString(o, s.names)));
        }
        break;
    case Cmd::NoOp: break;
    case Cmd::Duplicate:
        if (mEval.empty()) return fail("Tried to duplicate on an empty evaluation stack");
        pushEval(Value(mEval.back()));
        break;
    case Cmd::PopEvaluatedValue: popEval(); break;
    case Cmd::PopFunction:
    case Cmd::PopTunnel: {
        const FrameType type = c == Cmd::PopFunction ? FrameType::Function : FrameType::Tunnel;
        Value target;
        if (type == FrameType::Tunnel) {
            Value popped = popEval();
            if (mFailed) return;
            if (popped.type == VT::DivertTarget)
                target = std::move(popped);
            else if (popped.type != VT::Void)
                return fail("Expected void if ->-> doesn't override target");
        }
        if (frame().type != type || !canPop()) {
            const char* names[] = {"tunnel onwards statement (->->)", "function return statement (~ return)"};
            std::string expected = canPop() ? names[int(frame().type)] : "end of flow (-> END or choice)";
            return fail(std::string("Found ") + names[int(type)] + ", when expected " + expected);
        }
        popFrame();
        if (target.type == VT::DivertTarget) {
            mDiverted = target.path().target;
            if (mDiverted.null()) return fail("Failed to find content at path '" + target.path().path + "'");
        }
        break;
    }
    case Cmd::BeginString:
        pushOutput(Value::makeKind(VT::BeginString));
        if (!inExpr()) return fail("Expected to be in an expression when evaluating a string");
        frame().inExpr = false;
        break;
    case Cmd::BeginTag: pushOutput(Value::makeKind(VT::BeginTag)); break;
    case Cmd::EndTag: {
        if (mFlow.beginStrings == 0) {
            pushOutput(Value::makeKind(VT::EndTag));
            break;
        }
        // Inside a string (a choice's text): the tag becomes a value for the choice.
        std::string text;
        size_t k = mFlow.output.size();
        size_t consumed = 0;
        std::vector<const Text*> parts;
        while (k > 0) {
            const Value& o = mFlow.output[--k];
            ++consumed;
            if (o.isCommand()) {
                if (o.type != VT::BeginTag) fail("Unexpected ControlCommand while extracting tag from choice");
                break;
            }
            if (o.isString()) parts.push_back(&o.text());
        }
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) text += (*it)->s;
        if (mFailed) return;
        outTruncate(mFlow.output.size() - consumed);
        pushEval(Value::makeText(makeRc<Text>(cleanWhitespace(text)), VT::Tag));
        break;
    }
    case Cmd::EndString: {
        std::vector<Value> strings, tags;
        size_t k = mFlow.output.size();
        size_t consumed = 0;
        while (k > 0) {
            const Value& o = mFlow.output[--k];
            ++consumed;
            if (o.type == VT::BeginString) break;
            if (o.type == VT::Tag) tags.push_back(o);
            if (o.isString()) strings.push_back(o);
        }
        outTruncate(mFlow.output.size() - consumed);
        for (auto it = tags.rbegin(); it != tags.rend(); ++it) pushOutput(std::move(*it));
        std::string text;
        for (auto it = strings.rbegin(); it != strings.rend(); ++it) text += it->text().s;
        frame().inExpr = true;
        pushEval(Value::makeString(std::move(text)));
        break;
    }
    case Cmd::ChoiceCount: pushEval(Value::makeInt(int32_t(mFlow.choices.size()))); break;
    case Cmd::Turns: pushEval(Value::makeInt(wrapAdd(g.turnIndex, 1))); break;
    case Cmd::TurnsSince:
    case Cmd::ReadCount: {
        const Value target = popEval();
        if (mFailed) return;
        if (target.type != VT::DivertTarget) {
            std::string extra = target.type == VT::Int
                                    ? ". Did you accidentally pass a read count ('knot_name') instead of a target "
                                      "('-> knot_name')?"
                                    : "";
            return fail("TURNS_SINCE expected a divert target (knot, stitch, label name), but saw " +
                        valueToString(target, s.names) + extra);
        }
        const StoryImpl::Where w = s.resolve(target.path().target);
        int32_t count = 0;
        if (!w.null() && w.i < 0) {
            count = c == Cmd::TurnsSince ? turnsSince(w.c) : visitCount(w.c);
        } else {
            count = c == Cmd::TurnsSince ? -1 : 0;
            warn(std::string("Failed to find container for ") + commandName(c) + " lookup at " + target.path().path);
        }
        if (!mFailed) pushEval(Value::makeInt(count));
        break;
    }
    case Cmd::Random: {
        const Value maxV = popEval();
        const Value minV = popEval();
        if (mFailed) return;
        if (minV.type != VT::Int) return fail("Invalid value for minimum parameter of RANDOM(min, max)");
        if (maxV.type != VT::Int) return fail("Invalid value for maximum parameter of RANDOM(min, max)");
        const int64_t range = int64_t(maxV.i) - int64_t(minV.i) + 1;
        if (range <= 0 || range > INT32_MAX)
            return fail("RANDOM was called with minimum as " + std::to_string(minV.i) + " and maximum as " +
                        std::to_string(maxV.i) + ". The maximum must be larger");
        const int32_t next = Prng(int64_t(g.storySeed) + g.previousRandom).next();
        pushEval(Value::makeInt(int32_t(next % range + minV.i)));
        g.previousRandom = next;
        break;
    }
    case Cmd::SeedRandom: {
        const Value seed = popEval();
        if (mFailed) return;
        if (seed.type != VT::Int) return fail("Invalid value passed to SEED_RANDOM");
        g.storySeed = seed.i;
        g.previousRandom = 0;
        pushEval(Value::makeKind(VT::Void));
        break;
    }
    case Cmd::VisitIndex: {
        const int32_t count = visitCount(curPtr().c);
        if (!mFailed) pushEval(Value::makeInt(count - 1));
        break;
    }
    case Cmd::SequenceShuffleIndex: {
        const int32_t index = nextSequenceShuffleIndex();
        if (!mFailed) pushEval(Value::makeInt(index));
        break;
    }
    case Cmd::StartThread: break;  // after the step: the thread returns past this command
    case Cmd::Done:
        if (canPopThread()) {
            popThread();
        } else {
            mDidSafeExit = true;
            cur() = {};
        }
        break;
    case Cmd::End: forceEnd(); break;
    case Cmd::ListFromInt: {
        const Value num = popEval();
        const Value listName = popEval();
        if (mFailed) return;
        if (num.type != VT::Int) return fail("Passed non-integer when creating a list element from a numerical value.");
        if (listName.type != VT::String) return fail("Expected the name of a LIST");
        const int32_t def = s.listDef(listName.text().s);
        if (def < 0) return fail("Failed to find LIST called " + listName.text().s);
        InkList l;
        if (const auto* item = s.listDefs[size_t(def)].withValue(num.i))
            l.items.push_back({s.listDefs[size_t(def)].name, item->first, num.i});
        pushEval(Value::makeList(std::move(l)));
        break;
    }
    case Cmd::ListRange: {
        const Value maxV = popEval();
        const Value minV = popEval();
        const Value target = popEval();
        if (mFailed) return;
        if (target.type != VT::List || !isValueType(minV.type) || !isValueType(maxV.type))
            return fail("Expected list, minimum and maximum for LIST_RANGE");
        const InkList& src = target.list();
        InkList out;
        if (!src.items.empty()) {
            int32_t lo = 0, hi = INT32_MAX;
            if (minV.type == VT::Int)
                lo = minV.i;
            else if (minV.type == VT::List && !minV.list().items.empty())
                lo = minV.list().minItem()->value;
            if (maxV.type == VT::Int)
                hi = maxV.i;
            else if (maxV.type == VT::List && !maxV.list().items.empty())
                hi = maxV.list().maxItem()->value;
            out.initialOrigins = src.originNames();
            for (const ListItem& it : src.ordered())
                if (it.value >= lo && it.value <= hi) out.items.push_back(it);
        }
        pushEval(Value::makeList(std::move(out)));
        break;
    }
    case Cmd::ListRandom: {
        const Value v = popEval();
        if (mFailed) return;
        if (v.type != VT::List) return fail("Expected list for LIST_RANDOM");
        const InkList& src = v.list();
        InkList out;
        if (!src.items.empty()) {
            const int32_t next = Prng(int64_t(g.storySeed) + g.previousRandom).next();
            out.items.push_back(src.items[size_t(next) % src.items.size()]);
            g.previousRandom = next;
        }
        pushEval(Value::makeList(std::move(out)));
        break;
    }
    }
}

int32_t RunnerImpl::nextSequenceShuffleIndex() {
    const Value num = popEval();
    const Value count = popEval();
    if (mFailed) return 0;
    if (num.type != VT::Int || num.i <= 0) {
        fail("expected number of elements in sequence for shuffle index");
        return 0;
    }
    if (count.type != VT::Int || count.i < 0) {
        fail("expected the sequence's visit count for shuffle index");
        return 0;
    }
    const int32_t n = num.i;
    const int32_t loopIndex = count.i / n;
    const int32_t iteration = count.i % n;
    const int64_t seed = int64_t(s.containers[size_t(curPtr().c)].pathCharSum) + loopIndex + g.storySeed;
    Prng rng(seed);
    std::vector<int32_t> unpicked(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) unpicked[size_t(k)] = k;
    for (int32_t k = 0; k <= iteration; ++k) {
        const size_t chosen = size_t(rng.next()) % unpicked.size();
        const int32_t index = unpicked[chosen];
        unpicked.erase(unpicked.begin() + long(chosen));
        if (k == iteration) return index;
    }
    return 0;
}

void RunnerImpl::processChoice(const Node& n, Pointer at) {
    bool show = true;
    if (n.flags & kChoiceHasCondition) {
        const Value c = popEval();
        if (mFailed) return;
        if (!truthy(c)) show = false;
    }
    std::vector<std::string> tags;
    std::string choiceOnly, start;
    if (n.flags & kChoiceHasChoiceOnlyContent) choiceOnly = popChoiceString(tags);
    if (n.flags & kChoiceHasStartContent) start = popChoiceString(tags);
    if (mFailed) return;
    if ((n.flags & kChoiceOnceOnly) && n.a >= 0 && visitCount(n.a) > 0) show = false;
    if (!show || mFailed) return;
    auto choice = std::make_shared<ChoiceRec>();
    choice->target = n.a;
    choice->targetPath = n.a >= 0 ? s.containers[size_t(n.a)].path : s.constants[size_t(n.b)].text().s;
    choice->source = s.resolve(at);
    choice->invisibleDefault = n.flags & kChoiceInvisibleDefault;
    choice->tags = std::move(tags);
    choice->thread = forkThread();
    choice->text = trimSpaces(start + choiceOnly);
    mFlow.choices.push_back(std::move(choice));
}

std::string RunnerImpl::popChoiceString(std::vector<std::string>& tags) {
    const Value v = popEval();
    if (mFailed) return {};
    if (v.type != VT::String) {
        fail("Expected the text of a choice on the evaluation stack");
        return {};
    }
    while (!mEval.empty() && mEval.back().type == VT::Tag) {
        tags.insert(tags.begin(), mEval.back().text().s);
        mEval.pop_back();
    }
    return v.text().s;
}

void RunnerImpl::choosePath(int32_t target, const std::string& path, bool incrementTurn) {
    clearChoices();
    if (target < 0) return fail("Failed to find content at path '" + path + "'");
    cur() = {target, 0};
    if (incrementTurn) g.turnIndex = wrapAdd(g.turnIndex, 1);
    visitChangedContainersDueToDivert();
}

bool RunnerImpl::tryFollowDefaultInvisibleChoice() {
    const auto& all = mFlow.choices;
    if (all.empty()) return false;
    for (const auto& c : all)
        if (!c->invisibleDefault) return false;
    const std::shared_ptr<const ChoiceRec> choice = all[0];
    mFlow.threads.assign(1, choice->thread);
    if (mHaveSaved) mFlow.threads[0] = forkThread();
    choosePath(choice->target, choice->targetPath, false);
    return true;
}

size_t RunnerImpl::visibleChoiceCount() const {
    if (canContinue() || mFailed) return 0;
    size_t n = 0;
    for (const auto& c : mFlow.choices) n += !c->invisibleDefault;
    return n;
}

std::vector<const ChoiceRec*> RunnerImpl::visibleChoices() const {
    std::vector<const ChoiceRec*> out;
    if (canContinue() || mFailed) return out;
    out.reserve(mFlow.choices.size());
    for (const auto& c : mFlow.choices)
        if (!c->invisibleDefault) out.push_back(c.get());
    return out;
}

bool RunnerImpl::choose(size_t index) {
    if (mBusy || mFailed) return false;
    if (canContinue()) return false;  // nothing is on offer yet
    std::shared_ptr<const ChoiceRec> choice;
    size_t visible = 0;
    for (const auto& c : mFlow.choices) {
        if (c->invisibleDefault) continue;
        if (visible++ == index) {
            choice = c;
            break;
        }
    }
    if (!choice) return false;
    mFlow.threads.assign(1, choice->thread);
    choosePath(choice->target, choice->targetPath, true);
    return !mFailed;
}

uint32_t RunnerImpl::currentKnotHash() const {
    if (mFailed) return 0;
    Pointer p = curPtr();
    if (p.null() && !mFlow.choices.empty() && !mFlow.choices[0]->thread.frames.empty())
        p = mFlow.choices[0]->thread.frames.back().ptr;
    if (p.null()) p = thread().prev;
    if (p.null()) return 0;
    int32_t c = p.c;
    while (c > 0 && s.containers[size_t(c)].parent > 0) c = s.containers[size_t(c)].parent;
    if (c <= 0 || c == s.globalDecl || s.containers[size_t(c)].indexInParent >= 0) return 0;
    return hashName(s.containers[size_t(c)].name);
}

bool RunnerImpl::moveToKnot(uint32_t hash) {
    if (mBusy || mFailed) return false;
    for (const auto& [name, id] : s.containers[0].named) {
        if (id == s.globalDecl || hashName(name) != hash) continue;
        forceEnd();
        choosePath(id, name, true);
        return !mFailed;
    }
    return false;
}

void RunnerImpl::callExternal(const Node& n) {
    const std::string& name = s.constants[size_t(n.a)].text().s;
    const auto it = s.externals.find(name);
    if (it != s.externals.end() && !it->second.lookaheadSafe && mHaveSaved) {
        mSawUnsafeExternal = true;
        return;
    }
    if (it == s.externals.end()) {
        if (!s.allowFallbacks)
            return fail("Trying to call EXTERNAL function '" + name + "' which has not been bound (and ink fallbacks disabled).");
        const int32_t fallback = s.containers[0].child(name);
        if (fallback < 0)
            return fail("Trying to call EXTERNAL function '" + name +
                        "' which has not been bound, and fallback ink function could not be found.");
        pushFrame(FrameType::Function);
        mDiverted = {fallback, 0};
        return;
    }
    const size_t argc = size_t(n.b);
    if (mEval.size() < argc) return fail("trying to pop too many objects");
    std::vector<ink::Value> args(argc);
    for (size_t k = argc; k-- > 0;) {
        const Value v = popEval();
        if (!isValueType(v.type)) return fail("Cannot pass this value to EXTERNAL function '" + name + "'");
        args[k] = toPublic(v, s);
    }
    mBusy = true;
    const ink::Value r = it->second.function(std::span<const ink::Value>(args));
    mBusy = false;
    switch (r.type()) {
    case ink::Value::Type::None: pushEval(Value::makeKind(VT::Void)); break;
    case ink::Value::Type::Bool: pushEval(Value::makeBool(r.asBool())); break;
    case ink::Value::Type::Int: pushEval(Value::makeInt(r.asInt())); break;
    case ink::Value::Type::Float: pushEval(Value::makeFloat(r.asFloat())); break;
    case ink::Value::Type::String: pushEval(Value::makeString(r.asString())); break;
    default: fail("Could not create ink value from the result of EXTERNAL function '" + name + "'");
    }
}

// ---------------------------------------------------------------------------------------
// Values and variables

Value RunnerImpl::intText(int32_t v) {
    IntText& e = mIntTexts[uint32_t(v) % mIntTexts.size()];
    if (!e.text || e.value != v) {
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        e.value = v;
        // A text no one else holds any more is rewritten in place: every number has the
        // same white space properties (none).
        if (e.text && e.text->refs == 1)
            e.text->s.assign(buf, end);
        else
            e.text = makeRc<Text>(std::string(buf, end));
    }
    return Value::makeText(e.text);
}

void RunnerImpl::pushEval(Value&& v) {
    if (mEval.size() >= kMaxEval) return fail("the evaluation stack is too deep");
    mEval.push_back(std::move(v));
}

Value RunnerImpl::popEval() {
    if (mEval.empty()) {
        fail("Tried to pop from an empty evaluation stack");
        return {};
    }
    Value v = std::move(mEval.back());
    mEval.pop_back();
    return v;
}

bool RunnerImpl::truthy(const Value& v) {
    bool out = false;
    if (isTruthy(v, out)) return out;
    if (v.type == VT::DivertTarget)
        fail("Shouldn't use a divert target (to " + v.path().path +
             ") as a conditional value. Did you intend a function call 'likeThis()' or a read count check "
             "'likeThis'? (no arrows)");
    else
        fail("Cannot test this value as a condition");
    return false;
}

Value RunnerImpl::rawVariable(int32_t name, int32_t ci) const {
    if (name < 0 || size_t(name) >= g.vars.size()) return {};
    if (ci == 0 || ci == -1) {
        const Value& v = g.vars[size_t(name)];
        if (v.type != VT::Null) return v;
        if (g.defaultsTaken && g.defaults[size_t(name)].type != VT::Null) return g.defaults[size_t(name)];
        const Value& item = s.listItemOfName[size_t(name)];
        if (item.type != VT::Null) return item;
        if (ci == 0) return {};
    }
    const auto& frames = thread().frames;
    const Frame* f = ci == -1 ? &frames.back() : (ci >= 1 && size_t(ci) <= frames.size() ? &frames[size_t(ci - 1)] : nullptr);
    if (!f) return {};
    for (const TempVar& t : f->temps)
        if (t.name == name) return t.value;
    return {};
}

Value RunnerImpl::variable(int32_t name, int32_t ci) const {
    Value v = rawVariable(name, ci);
    for (int hops = 0; v.type == VT::VarPointer && hops < 64; ++hops) v = rawVariable(v.i, v.ci);
    return v.type == VT::VarPointer ? Value{} : v;
}

int32_t RunnerImpl::contextFor(int32_t name) const {
    for (const TempVar& t : frame().temps)
        if (t.name == name) return int32_t(thread().frames.size());
    return 0;
}

Value RunnerImpl::resolvePointer(const Value& p) const {
    int32_t ci = p.ci;
    if (ci == -1) ci = g.exists(p.i) ? 0 : int32_t(thread().frames.size()) - 1;
    Value target = rawVariable(p.i, ci);
    if (target.type == VT::VarPointer) return target;
    return Value::makePointer(p.i, ci);
}

void RunnerImpl::assign(const Node& n, Value v) {
    int32_t name = n.a;
    int32_t ci = -1;
    const bool isNew = n.flags & kAssignNew;
    bool global = isNew ? bool(n.flags & kAssignGlobal) : g.exists(name);
    if (isNew) {
        if (v.type == VT::VarPointer) v = resolvePointer(v);
    } else {
        for (int hops = 0; hops < 64; ++hops) {
            const Value existing = rawVariable(name, ci);
            if (existing.type != VT::VarPointer) break;
            name = existing.i;
            ci = existing.ci;
            global = ci == 0;
        }
    }
    if (global)
        setGlobal(name, std::move(v));
    else
        setTemp(name, std::move(v), isNew, ci);
}

namespace {
// An empty list put in place of a list keeps the origins of the old one.
void keepListOrigins(const Value& old, Value& v) {
    if (old.type != VT::List || v.type != VT::List || !v.list().items.empty()) return;
    InkList l = v.list();
    l.initialOrigins = old.list().originNames();
    v = Value::makeList(std::move(l));
}
}  // namespace

void RunnerImpl::setGlobal(int32_t name, Value v) {
    if (name < 0 || size_t(name) >= g.vars.size()) return fail("unknown variable");
    keepListOrigins(g.vars[size_t(name)], v);
    g.setVar(name, std::move(v));
}

void RunnerImpl::setTemp(int32_t name, Value v, bool declareNew, int32_t ci) {
    auto& frames = thread().frames;
    Frame* f = ci == -1 ? &frames.back() : (ci >= 1 && size_t(ci) <= frames.size() ? &frames[size_t(ci - 1)] : nullptr);
    if (!f) return fail("the context of temporary variable '" + s.names[size_t(name)] + "' is gone");
    TempVar* t = f->temp(name);
    if (!t && !declareNew) return fail("Could not find temporary variable to set: " + s.names[size_t(name)]);
    if (t) {
        keepListOrigins(t->value, v);
        t->value = std::move(v);
    } else {
        f->temps.push_back({name, std::move(v)});
    }
}

int32_t RunnerImpl::visitCount(int32_t c) {
    const Container& k = s.containers[size_t(c)];
    if (!(k.countFlags & kCountVisits)) {
        fail("Read count for target (" + k.name + " - on " + k.path + ") unknown.");
        return 0;
    }
    return g.visits[size_t(c)];
}

int32_t RunnerImpl::turnsSince(int32_t c) {
    const Container& k = s.containers[size_t(c)];
    if (!(k.countFlags & kCountTurns)) {
        fail("TURNS_SINCE() for target (" + k.name + " - on " + k.path + ") unknown.");
        return 0;
    }
    const int32_t t = g.turns[size_t(c)];
    return t == kNoTurn ? -1 : wrapSub(g.turnIndex, t);
}

// ---------------------------------------------------------------------------------------
// Output stream

void RunnerImpl::outAppend(Value&& v) {
    if (mFlow.output.size() >= kMaxOutput) return fail("the line is too long");
    if (v.type == VT::BeginString) ++mFlow.beginStrings;
    if (v.type == VT::Glue) ++mFlow.glues;
    mFlow.output.push_back(std::move(v));
    mTextDirty = mTagsDirty = mOutputChanged = true;
}

void RunnerImpl::outErase(size_t k) {
    keepSavedOutput(k);
    if (mFlow.output[k].type == VT::BeginString) --mFlow.beginStrings;
    if (mFlow.output[k].type == VT::Glue) --mFlow.glues;
    mFlow.output.erase(mFlow.output.begin() + long(k));
    mTextDirty = mTagsDirty = mOutputChanged = true;
}

void RunnerImpl::outTruncate(size_t n) {
    keepSavedOutput(n);
    if (n == 0) {
        mFlow.output.clear();
        mFlow.beginStrings = mFlow.glues = 0;
        mTextDirty = mTagsDirty = mOutputChanged = true;
        return;
    }
    for (size_t k = n; k < mFlow.output.size(); ++k) {
        if (mFlow.output[k].type == VT::BeginString) --mFlow.beginStrings;
        if (mFlow.output[k].type == VT::Glue) --mFlow.glues;
    }
    mFlow.output.resize(std::min(n, mFlow.output.size()));
    mTextDirty = mTagsDirty = mOutputChanged = true;
}

void RunnerImpl::pushOutput(Value&& v) {
    if (v.type == VT::String && v.text().edgeNewline) {
        for (std::string& part : splitHeadTail(v.text().s)) pushOutputIndividual(Value::makeString(std::move(part)));
        return;
    }
    pushOutputIndividual(std::move(v));
}

void RunnerImpl::pushOutputIndividual(Value&& v) {
    bool include = true;
    if (v.type == VT::Glue) {
        trimNewlines();
    } else if (v.type == VT::String) {
        const Text& text = v.text();
        int32_t functionTrim = -1;
        if (frame().type == FrameType::Function) functionTrim = frame().functionStart;
        int32_t glueTrim = -1;
        // The last glue or string start, if the line has any.
        for (size_t k = mFlow.glues + mFlow.beginStrings > 0 ? mFlow.output.size() : 0; k-- > 0;) {
            const VT t = mFlow.output[k].type;
            if (t == VT::Glue) {
                glueTrim = int32_t(k);
                break;
            }
            if (t == VT::BeginString) {
                if (int32_t(k) >= functionTrim) functionTrim = -1;
                break;
            }
        }
        int32_t trim = -1;
        if (glueTrim != -1 && functionTrim != -1)
            trim = std::min(functionTrim, glueTrim);
        else if (glueTrim != -1)
            trim = glueTrim;
        else
            trim = functionTrim;
        if (trim != -1) {
            if (text.newline) {
                include = false;
            } else if (text.nonWhitespace()) {
                if (glueTrim > -1) removeExistingGlue();
                if (functionTrim > -1) {
                    auto& frames = thread().frames;
                    for (size_t k = frames.size(); k-- > 0;) {
                        if (frames[k].type != FrameType::Function) break;
                        frames[k].functionStart = -1;
                    }
                }
            }
        } else if (text.newline) {
            if (outputEndsInNewline() || !outputHasText()) include = false;
        }
    }
    if (include) outAppend(std::move(v));
}

void RunnerImpl::trimNewlines() {
    long from = -1;
    for (long k = long(mFlow.output.size()) - 1; k >= 0; --k) {
        const Value& o = mFlow.output[size_t(k)];
        if (o.isCommand() || (o.isString() && o.text().nonWhitespace())) break;
        if (o.isString() && o.text().newline) from = k;
    }
    if (from < 0) return;
    size_t k = size_t(from);
    while (k < mFlow.output.size()) {
        if (mFlow.output[k].isString())
            outErase(k);
        else
            ++k;
    }
}

void RunnerImpl::removeExistingGlue() {
    for (size_t k = mFlow.output.size(); k-- > 0;) {
        const Value& o = mFlow.output[k];
        if (o.type == VT::Glue)
            outErase(k);
        else if (o.isCommand())
            break;
    }
}

void RunnerImpl::trimFunctionEnd() {
    const long start = std::max<long>(frame().functionStart, 0);
    for (long k = long(mFlow.output.size()) - 1; k >= start; --k) {
        const Value& o = mFlow.output[size_t(k)];
        if (!o.isString()) continue;
        if (o.text().newline || o.text().inlineWhitespace)
            outErase(size_t(k));
        else
            break;
    }
}

bool RunnerImpl::outputEndsInNewline() const {
    for (size_t k = mFlow.output.size(); k-- > 0;) {
        const Value& o = mFlow.output[k];
        if (o.isCommand()) break;
        if (o.isString()) {
            if (o.text().newline) return true;
            if (o.text().nonWhitespace()) break;
        }
    }
    return false;
}

bool RunnerImpl::outputHasText() const {
    for (const Value& o : mFlow.output)
        if (o.isString()) return true;
    return false;
}

namespace {

// The text of an output stream: its strings outside tags, white space cleaned. The
// pieces tell whether there is anything to clean, so a plain line is only copied, into
// a buffer sized first. True when the stream holds a tag.
bool textOf(std::span<const Value> output, std::string& out) {
    size_t size = 0;
    bool inTag = false, tags = false;
    // Dirty: a tab, a space at the start or end of a line, or beside another space.
    bool clean = true;
    uint8_t last = Text::kLastNewline;  // the edges of the last text with characters
    for (const Value& o : output) {
        if (o.type == VT::String) {
            if (inTag) continue;
            const Text& t = o.text();
            if (t.s.empty()) continue;
            const uint8_t e = t.edges;
            clean = clean && t.cleanInside &&
                    !((e & Text::kFirstSpace) && (last & (Text::kLastNewline | Text::kLastSpace))) &&
                    !((last & Text::kLastSpace) && (e & Text::kFirstNewline));
            last = e;
            size += t.s.size();
        } else if (o.type == VT::BeginTag || o.type == VT::EndTag) {
            inTag = o.type == VT::BeginTag;
            tags = true;
        } else if (o.type == VT::Tag) {
            tags = true;
        }
    }
    out.clear();
    out.resize(size);
    char* to = out.data();
    inTag = false;
    for (const Value& o : output) {
        if (o.type == VT::String) {
            if (inTag) continue;
            const std::string& piece = o.text().s;
            std::memcpy(to, piece.data(), piece.size());
            to += piece.size();
        } else if (o.type == VT::BeginTag || o.type == VT::EndTag) {
            inTag = o.type == VT::BeginTag;
        }
    }
    if (!clean || (last & Text::kLastSpace)) out = cleanWhitespace(out);
    return tags;
}

// The tags of an output stream: each BeginTag..EndTag run and each whole tag.
void tagsOf(std::span<const Value> output, std::vector<std::string>& tags) {
    tags.clear();
    bool inTag = false;
    std::string sb;
    for (const Value& o : output) {
        if (o.type == VT::BeginTag) {
            if (inTag && !sb.empty()) {
                tags.push_back(cleanWhitespace(sb));
                sb.clear();
            }
            inTag = true;
        } else if (o.type == VT::EndTag) {
            if (!sb.empty()) {
                tags.push_back(cleanWhitespace(sb));
                sb.clear();
            }
            inTag = false;
        } else if (inTag) {
            if (o.isString()) sb += o.text().s;
        } else if (o.type == VT::Tag && !o.text().s.empty()) {
            tags.push_back(o.text().s);
        }
    }
    if (!sb.empty()) tags.push_back(cleanWhitespace(sb));
}

}  // namespace

const std::string& RunnerImpl::currentText() {
    if (mTextDirty) {
        if (!textOf(mFlow.output, mText) && mTagsDirty) {
            mTags.clear();  // no tags to look for
            mTagsDirty = false;
        }
        mTextDirty = false;
    }
    return mText;
}

const std::vector<std::string>& RunnerImpl::currentTags() {
    if (mTagsDirty) {
        tagsOf(mFlow.output, mTags);
        mTagsDirty = false;
    }
    return mTags;
}

RunnerImpl::LineChange RunnerImpl::lineChange() {
    if (mSavedClean && !mSaved.outputCopied) {
        // The saved line is intact and ends in its line end outside any tag: only what
        // came after it can extend it, with visible text or with a tag.
        bool inTag = false, tagText = false;
        for (size_t k = mSaved.outputLen; k < mFlow.output.size(); ++k) {
            const Value& o = mFlow.output[k];
            if (o.type == VT::BeginTag) {
                if (inTag && tagText) return LineChange::Extended;
                inTag = true;
            } else if (o.type == VT::EndTag) {
                if (tagText) return LineChange::Extended;
                inTag = false;
            } else if (o.isString()) {
                if (inTag) {
                    tagText = tagText || !o.text().s.empty();
                } else if (!o.text().inlineWhitespace) {
                    return LineChange::Extended;
                }
            } else if (o.type == VT::Tag && !inTag && !o.text().s.empty()) {
                return LineChange::Extended;
            }
        }
        return tagText ? LineChange::Extended : LineChange::None;
    }
    std::string prev;
    textOf(savedOutput(), prev);
    std::vector<std::string> prevTags;
    tagsOf(savedOutput(), prevTags);
    const std::string& now = currentText();
    const size_t nowTags = currentTags().size();
    const bool stillThere = now.size() >= prev.size() && !prev.empty() && now[prev.size() - 1] == '\n';
    if (prevTags.size() == nowTags && prev.size() == now.size() && stillThere) return LineChange::None;
    if (!stillThere) return LineChange::NewlineRemoved;
    if (nowTags > prevTags.size()) return LineChange::Extended;
    for (size_t k = prev.size(); k < now.size(); ++k)
        if (now[k] != ' ' && now[k] != '\t') return LineChange::Extended;
    return LineChange::None;
}

// ---------------------------------------------------------------------------------------
// Looking past a line end

// Most lines are followed by plain text, or a printed variable, in the same container:
// stepping into it would only show that it extends (ends) the line, and be undone, so
// it is not stepped at all. Only content with more after it qualifies (so the steps
// could not end the story or follow a default choice), with the steps it takes left in
// the budget, and only in a line without glue or an open tag.
bool RunnerImpl::nextExtendsLine(bool plainLine) {
    if (!mDiverted.null() || inExpr() || mFlow.output.size() >= kMaxOutput) return false;
    const Pointer p = curPtr();
    const std::vector<Node>& content = s.containers[size_t(p.c)].content;
    if (p.i < 0 || size_t(p.i) >= content.size()) return false;
    // Integer assignments first ("~ x = x + 1"): the look-ahead would do them and undo
    // them with the rest, so they only take steps.
    const size_t skipped = skipIntAssignments(content, size_t(p.i));
    const size_t i = size_t(p.i) + skipped;
    if (i >= content.size()) return false;
    const auto visible = [](const Text& t) { return t.nonWhitespace() && !t.edgeNewline; };
    if (content[i].op == Op::Text) {
        if (mStepsLeft < skipped + 1 || i + 1 >= content.size() || !visible(s.constants[size_t(content[i].a)].text()))
            return false;
    } else if (content[i].op == Op::Command && Cmd(content[i].sub) == Cmd::EvalStart) {
        // "ev", a variable, "out": a number always prints visibly, a string when it has text.
        if (mStepsLeft < skipped + 3 || i + 3 >= content.size() || mEval.size() >= kMaxEval ||
            content[i + 1].op != Op::VarRef ||
            content[i + 2].op != Op::Command || Cmd(content[i + 2].sub) != Cmd::EvalOutput)
            return false;
        const Value v = variable(content[i + 1].a, -1);
        if (v.type != VT::Int && !(v.type == VT::String && visible(v.text()))) return false;
    } else {
        return false;
    }
    if (plainLine) return true;
    bool inTag = false;
    for (const Value& o : mFlow.output) {
        if (o.type == VT::Glue) return false;
        if (o.type == VT::BeginTag || o.type == VT::EndTag) inTag = o.type == VT::BeginTag;
    }
    return !inTag;
}

// The length of the run of whole integer assignments to existing globals from `from`
// on ("ev", global integers and numbers added or subtracted, "/ev", assignments), which
// cannot fail and change nothing but globals. 0 when there is none.
size_t RunnerImpl::skipIntAssignments(const std::vector<Node>& content, size_t from) const {
    const auto isCommand = [&](size_t k, Cmd c) {
        return k < content.size() && content[k].op == Op::Command && Cmd(content[k].sub) == c;
    };
    // Not "ev", or the printed value of "ev", a value, "out".
    if (!isCommand(from, Cmd::EvalStart) || isCommand(from + 2, Cmd::EvalOutput)) return 0;
    const auto intGlobal = [&](int32_t name) {
        return name >= 0 && size_t(name) < g.vars.size() && g.vars[size_t(name)].type == VT::Int;
    };
    size_t whole = from;
    size_t depth = 0;
    bool expr = false;
    for (size_t k = from; k < content.size(); ++k) {
        const Node& n = content[k];
        if (n.op == Op::Command && Cmd(n.sub) == Cmd::EvalStart && !expr) {
            expr = true;
        } else if (n.op == Op::Command && Cmd(n.sub) == Cmd::EvalEnd && expr) {
            expr = false;
        } else if ((n.op == Op::Int && expr) || (n.op == Op::VarRef && intGlobal(n.a))) {
            if (mEval.size() + ++depth >= kMaxEval) break;
        } else if (n.op == Op::Native && (Fn(n.sub) == Fn::Add || Fn(n.sub) == Fn::Subtract) && depth >= 2) {
            --depth;
        } else if (n.op == Op::Assign && !(n.flags & kAssignNew) && intGlobal(n.a) && depth >= 1) {
            --depth;
        } else {
            break;
        }
        if (!expr && depth == 0) whole = k + 1;
    }
    return whole - from;
}

void RunnerImpl::saveAtNewline() {
    mSaved.threads = mFlow.threads;
    mSaved.threadCounter = mFlow.threadCounter;
    mSaved.beginStrings = mFlow.beginStrings;
    mSaved.glues = mFlow.glues;
    mSaved.outputLen = mFlow.output.size();
    mSaved.outputCopied = false;
    mSaved.choicesLen = mFlow.choices.size();
    mSaved.choicesCopied = false;
    mSaved.eval = mEval;
    mSaved.diverted = mDiverted;
    mSaved.didSafeExit = mDidSafeExit;
    mSaved.turnIndex = g.turnIndex;
    mSaved.storySeed = g.storySeed;
    mSaved.previousRandom = g.previousRandom;
    // Clean: the line's last text is outside a tag (so the text ends in the line end).
    mSavedClean = true;
    for (size_t k = mFlow.output.size(); k-- > 0;) {
        const VT t = mFlow.output[k].type;
        if (t == VT::BeginTag || t == VT::EndTag) {
            mSavedClean = t == VT::EndTag;
            break;
        }
    }
    g.startLog();
    mHaveSaved = true;
}

void RunnerImpl::keepSavedOutput(size_t from) {
    if (!mHaveSaved || mSaved.outputCopied || from >= mSaved.outputLen) return;
    mSaved.output.assign(mFlow.output.begin(), mFlow.output.begin() + long(mSaved.outputLen));
    mSaved.outputCopied = true;
}

void RunnerImpl::clearChoices() {
    if (mHaveSaved && !mSaved.choicesCopied && mSaved.choicesLen > 0) {
        mSaved.choices.assign(mFlow.choices.begin(), mFlow.choices.begin() + long(mSaved.choicesLen));
        mSaved.choicesCopied = true;
    }
    mFlow.choices.clear();
}

std::span<const Value> RunnerImpl::savedOutput() const {
    if (mSaved.outputCopied) return mSaved.output;
    return std::span<const Value>(mFlow.output.data(), mSaved.outputLen);
}

void RunnerImpl::restoreSaved() {
    std::swap(mFlow.threads, mSaved.threads);
    mFlow.threadCounter = mSaved.threadCounter;
    mFlow.beginStrings = mSaved.beginStrings;
    mFlow.glues = mSaved.glues;
    if (mSaved.outputCopied)
        std::swap(mFlow.output, mSaved.output);
    else
        mFlow.output.resize(mSaved.outputLen);
    if (mSaved.choicesCopied)
        std::swap(mFlow.choices, mSaved.choices);
    else
        mFlow.choices.resize(mSaved.choicesLen);
    std::swap(mEval, mSaved.eval);
    mDiverted = mSaved.diverted;
    mDidSafeExit = mSaved.didSafeExit;
    g.turnIndex = mSaved.turnIndex;
    g.storySeed = mSaved.storySeed;
    g.previousRandom = mSaved.previousRandom;
    g.undoLog();
    mHaveSaved = false;
    mTextDirty = mTagsDirty = mOutputChanged = true;
}

void RunnerImpl::discardSaved() {
    if (!mHaveSaved) return;
    g.keepLog();
    mHaveSaved = false;
}

}  // namespace ink::detail
