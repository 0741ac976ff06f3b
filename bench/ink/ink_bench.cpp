// Our ink runtime playing a generated story of 2,000 lines (100 scenes of 20 lines, each
// scene ending in two choices; variables updated and printed on the way), from its start
// with the same choices each time:
// - against a plain switch-dispatch loop over a pre-decoded array of the same
//   instructions (those our runtime stepped in the playthrough, in order), which builds
//   the same lines: goal x_switch_loop at most 4;
// - against inkjs playing the same JSON with the same choices (node times its median
//   playthrough once, in the same run; processor time on both sides): goal x_inkjs
//   below 1, faster than inkjs.
// Needs node and inkjs (scripts/install-deps.sh); without them the benchmarks report an
// error and are skipped.
#include <benchmark/benchmark.h>

#include <time.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/Paired.h"
#include "ink/ink.h"
#include "ink/internal/engine.h"
#include "tests/native/ink/oracle.h"

namespace {

constexpr int kScenes = 100;
constexpr int kLinesPerScene = 20;

std::string makeStory() {
    std::string s = "VAR score = 0\nVAR mood = 1\nVAR name = \"Vera\"\n-> scene_0\n";
    for (int k = 0; k < kScenes; ++k) {
        const std::string n = std::to_string(k);
        s += "== scene_" + n + " ==\n";
        for (int l = 0; l < kLinesPerScene; ++l) {
            if (l % 4 == 1) s += "~ score = score + " + std::to_string(l % 3 + 1) + "\n";
            if (l % 5 == 2)
                s += "{name} looks at you, score {score} and mood {mood}.\n";
            else if (l % 3 == 0)
                s += "Line " + std::to_string(l) + " of scene " + n + " is plain narration without variables.\n";
            else
                s += "Scene " + n + ", line " + std::to_string(l) + ": the score is {score}.\n";
        }
        if (k + 1 < kScenes) {
            const std::string next = std::to_string(k + 1);
            s += "* [Agree]\n  ~ mood = mood + 1\n  -> scene_" + next + "\n";
            s += "* [Refuse]\n  ~ mood = mood - 1\n  -> scene_" + next + "\n";
        } else {
            s += "-> END\n";
        }
    }
    return s;
}

std::vector<int> choiceScript() {
    std::vector<int> c;
    for (int k = 0; k + 1 < kScenes; ++k) c.push_back(k % 3 == 0 ? 1 : 0);
    return c;
}

size_t playthrough(const ink::Story& story, const std::vector<int>& choices) {
    ink::Globals g = story.newGlobals();
    g.setSeed(1);
    ink::Runner r = story.newRunner(g);
    size_t lines = 0, step = 0;
    for (;;) {
        while (r.canContinue()) {
            std::string line = r.getLine();
            benchmark::DoNotOptimize(line);
            benchmark::DoNotOptimize(r.numTags());
            ++lines;
        }
        if (r.numChoices() == 0 || step >= choices.size()) break;
        r.choose(size_t(choices[step++]));
    }
    return lines;
}

// The floor: the same instructions decoded into a flat array, run by one switch.
enum class F : uint8_t { Text, Newline, Int, Get, Set, Add, Sub, Out, Choice, Nop };
struct FloorOp {
    F op;
    int32_t a;
};
struct FloorProgram {
    std::vector<FloorOp> ops;
    std::vector<std::string> texts;
    size_t names = 0;
};

FloorProgram decode(const ink::detail::StoryImpl& story, const std::vector<const ink::detail::Node*>& trace) {
    using namespace ink::detail;
    FloorProgram p;
    p.names = story.names.size();
    std::unordered_map<int32_t, int32_t> textIndex;
    for (const Node* n : trace) {
        FloorOp o{F::Nop, 0};
        switch (n->op) {
        case Op::Text:
            if (story.constants[size_t(n->a)].text().newline) {
                o.op = F::Newline;
            } else {
                auto [it, added] = textIndex.emplace(n->a, int32_t(p.texts.size()));
                if (added) p.texts.push_back(story.constants[size_t(n->a)].text().s);
                o = {F::Text, it->second};
            }
            break;
        case Op::Int: o = {F::Int, n->a}; break;
        case Op::VarRef: o = {F::Get, n->a}; break;
        case Op::Assign: o = {F::Set, n->a}; break;
        case Op::Native: o.op = Fn(n->sub) == Fn::Subtract ? F::Sub : F::Add; break;
        case Op::Command: o.op = Cmd(n->sub) == Cmd::EvalOutput ? F::Out : F::Nop; break;
        case Op::Choice: o.op = F::Choice; break;
        default: break;
        }
        p.ops.push_back(o);
    }
    return p;
}

size_t runFloor(const FloorProgram& p, std::vector<int32_t>& vars, std::vector<int32_t>& stack, std::string& line,
                size_t& choices) {
    size_t lines = 0;
    vars.assign(p.names, 0);
    stack.clear();
    line.clear();
    for (const FloorOp& o : p.ops) {
        switch (o.op) {
        case F::Text: line += p.texts[size_t(o.a)]; break;
        case F::Newline: {
            line += '\n';
            std::string out = line;
            benchmark::DoNotOptimize(out);
            line.clear();
            ++lines;
            break;
        }
        case F::Int: stack.push_back(o.a); break;
        case F::Get: stack.push_back(vars[size_t(o.a)]); break;
        case F::Set:
            if (!stack.empty()) {
                vars[size_t(o.a)] = stack.back();
                stack.pop_back();
            }
            break;
        case F::Add:
        case F::Sub:
            if (stack.size() >= 2) {
                const int32_t b = stack.back();
                stack.pop_back();
                stack.back() = o.op == F::Add ? stack.back() + b : stack.back() - b;
            }
            break;
        case F::Out:
            if (!stack.empty()) {
                char buf[16];
                const auto r = std::to_chars(buf, buf + sizeof buf, stack.back());
                line.append(buf, r.ptr);
                stack.pop_back();
            }
            break;
        case F::Choice: ++choices; break;
        case F::Nop: break;
        }
    }
    return lines;
}

struct Fixture {
    std::string missing;
    ink_oracle::Oracle oracle;
    std::string jsonPath;
    ink::Story story;
    std::vector<int> choices;
    FloorProgram floor;
    double inkjsNs = 0;
    size_t inkjsLines = 0;
};

std::string joinChoices(const std::vector<int>& c) {
    std::string out;
    for (size_t k = 0; k < c.size(); ++k) {
        if (k) out += ',';
        out += std::to_string(c[k]);
    }
    return out;
}

Fixture& fixture() {
    static Fixture f = [] {
        Fixture x;
        x.oracle = ink_oracle::find();
        if (!x.oracle.missing.empty()) {
            x.missing = x.oracle.missing;
            return x;
        }
        const std::string script = std::string(KORVESSA_INK_BENCH_DIR) + "/inkjs_bench.js";
        std::ofstream("ink_bench_story.ink") << makeStory();
        x.jsonPath = "ink_bench_story.json";
        if (ink_oracle::run({x.oracle.node, script, x.oracle.modules, "compile", "ink_bench_story.ink", x.jsonPath}) != 0) {
            x.missing = "inkjs could not compile the benchmark story";
            return x;
        }
        std::stringstream json;
        json << std::ifstream(x.jsonPath).rdbuf();
        std::string compiled;
        if (!ink::compile(json.str(), compiled).ok()) {
            x.missing = "our runtime refused the benchmark story";
            return x;
        }
        x.story = ink::Story::fromCompiled(std::move(compiled));
        x.choices = choiceScript();

        // The instructions our runtime steps in one playthrough, for the floor.
        std::vector<const ink::detail::Node*> trace;
        {
            ink::Globals g = x.story.newGlobals();
            g.setSeed(1);
            ink::Runner r = x.story.newRunner(g);
            ink::detail::Access::runner(r)->trace = &trace;
            size_t step = 0;
            for (;;) {
                while (r.canContinue()) r.getLine();
                if (r.numChoices() == 0 || step >= x.choices.size()) break;
                r.choose(size_t(x.choices[step++]));
            }
        }
        x.floor = decode(*ink::detail::Access::story(x.story), trace);

        std::string out;
        if (ink_oracle::run({x.oracle.node, script, x.oracle.modules, "run", x.jsonPath, joinChoices(x.choices), "60"},
                            &out) != 0) {
            x.missing = "inkjs could not play the benchmark story";
            return x;
        }
        std::istringstream in(out);
        in >> x.inkjsNs >> x.inkjsLines;
        return x;
    }();
    return f;
}

void BM_InkVsSwitchLoop(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.missing.empty()) return state.SkipWithError(f.missing.c_str());
    bench::Paired paired(state, "switch_loop");
    std::vector<int32_t> vars, stack;
    std::string line;
    size_t lines = 0, floorLines = 0, choices = 0;
    for (auto _ : state) {
        paired.run([&] { floorLines = runFloor(f.floor, vars, stack, line, choices); },
                   [&] { lines = playthrough(f.story, f.choices); });
    }
    paired.report();
    state.counters["lines"] = double(lines);
    state.counters["floor_lines"] = double(floorLines);
    state.counters["instructions"] = double(f.floor.ops.size());
}

void BM_InkVsInkjs(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.missing.empty()) return state.SkipWithError(f.missing.c_str());
    size_t lines = 0;
    double total = 0;
    // Processor time on both sides: node reports its own.
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        const double start = cpuNow();
        lines = playthrough(f.story, f.choices);
        const double seconds = cpuNow() - start;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["lines"] = double(lines);
    state.counters["inkjs_lines"] = double(f.inkjsLines);
    state.counters["inkjs_us"] = f.inkjsNs / 1000.0;
    // Our time over inkjs's: below 1, ours is faster.
    if (state.iterations() > 0 && f.inkjsNs > 0)
        state.counters["x_inkjs"] = total / double(state.iterations()) / (f.inkjsNs * 1e-9);
}

BENCHMARK(BM_InkVsSwitchLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InkVsInkjs)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
