// Our runtime against inkjs: each story under stories/ is compiled by inkjs's compiler,
// run by inkjs with fixed choices and seed, and run by ours from the same JSON; the
// transcripts must be the same. Where a choice step is marked, inkjs's saved state and
// our own snapshot are loaded into new runners, which must go on exactly as inkjs did.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ink/ink.h"
#include "tests/native/ink/ink_test_support.h"
#include "tests/native/ink/oracle.h"

namespace {

using Json = nlohmann::json;

struct Case {
    const char* story;
    int seed;
    std::vector<int> choices;
    int snapshotAt;  // choice step at which the state is saved, -1: none
    bool externals = false;
    bool fallbacks = false;
};

const Case kCases[] = {
    {"basics", 1, {}, -1},
    {"choices", 2, {2, 0, 1, 0, 0, 1, 0, 0}, 2},
    {"choices", 3, {0, 0, 0, 0, 1, 0}, 4},
    {"knots", 4, {0, 0, 0}, 1},
    {"knots", 4, {1, 0, 0}, 2},
    {"functions", 5, {}, -1},
    {"threads", 6, {1, 0, 0}, 1},
    {"threads", 6, {2, 0, 0}, 0},
    {"variables", 7, {}, -1},
    {"lists", 8, {}, -1},
    {"lists", 99, {}, -1},
    {"sequences", 9, {0}, 0},
    {"sequences", 31, {0}, 0},
    {"externals", 10, {}, -1, true, false},
    {"externals", 10, {}, -1, true, true},
    {"conditionals", 11, {0}, 0},
    {"dialog", 12, {0, 0, 1}, 1},
    {"dialog", 12, {0, 1, 0}, 2},
    {"tunnels", 14, {0, 0}, 0},
    {"tunnels", 14, {2}, 0},
    {"text", 15, {0}, 0},
    {"text", 15, {1}, -1},
    {"lookahead", 16, {0}, 0},
    {"exceptions", 13, {}, -1},
};

std::string caseName(const Case& c, size_t index) { return std::string(c.story) + "_" + std::to_string(index); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) out.push_back(line);
    return out;
}

std::string jsonQuote(std::string_view s) { return Json(std::string(s)).dump(); }

// The global variables of a story, from its declarations.
std::vector<std::string> globalNames(const std::string& json) {
    std::vector<std::string> names;
    const Json story = Json::parse(json);
    const Json& named = story["root"].back();
    if (!named.is_object() || !named.contains("global decl")) return names;
    for (const Json& e : named["global decl"])
        if (e.is_object() && e.contains("VAR=")) names.push_back(e["VAR="].get<std::string>());
    return names;
}

void bindExternals(ink::Story& story, bool fallbacks) {
    story.setAllowExternalFunctionFallbacks(fallbacks);
    if (fallbacks) return;
    story.bindExternalFunction("add", [](std::span<const ink::Value> a) {
        return ink::Value::fromInt(a[0].asInt() + a[1].asInt());
    });
    story.bindExternalFunction("greet", [](std::span<const ink::Value> a) {
        return ink::Value::fromString("hi " + a[0].asString());
    });
    story.bindExternalFunction("ping", [](std::span<const ink::Value>) { return ink::Value(); }, false);
}

const char* typeName(ink::Value::Type t) {
    switch (t) {
    case ink::Value::Type::Bool: return "bool";
    case ink::Value::Type::Int: return "int";
    case ink::Value::Type::Float: return "float";
    case ink::Value::Type::String: return "string";
    case ink::Value::Type::List: return "list";
    case ink::Value::Type::DivertTarget: return "divert";
    case ink::Value::Type::VariablePointer: return "pointer";
    default: return "none";
    }
}

// Our side of the oracle's transcript (same line format, see oracle.js).
void play(ink::Runner& runner, const ink::Globals& globals, const Case& c, int step, bool resumed, const std::string& json,
          std::vector<std::string>& out, ink::Snapshot* saved) {
    for (;;) {
        while (runner.canContinue()) {
            const std::string text = runner.getLine();
            if (!runner.valid()) break;
            Json tags = Json::array();
            for (size_t k = 0; k < runner.numTags(); ++k) tags.push_back(std::string(runner.getTag(k)));
            out.push_back("L " + jsonQuote(text) + " " + tags.dump());
        }
        if (!runner.valid()) {
            out.push_back("E");
            ADD_FAILURE() << "runtime error: " << runner.error();
            break;
        }
        const size_t count = runner.numChoices();
        if (count == 0) {
            out.push_back("end");
            break;
        }
        if (step == c.snapshotAt && !resumed) {
            if (saved) *saved = runner.createSnapshot();
            out.push_back("S");
        }
        resumed = false;
        for (size_t k = 0; k < count; ++k) {
            const ink::Choice ch = runner.getChoice(k);
            Json tags = Json::array();
            for (const std::string& t : ch.tags) tags.push_back(t);
            out.push_back("C " + std::to_string(k) + " " + jsonQuote(ch.text) + " " + tags.dump());
        }
        if (size_t(step) >= c.choices.size()) {
            out.push_back("stop");
            break;
        }
        const int pick = c.choices[size_t(step++)];
        out.push_back("> " + std::to_string(pick));
        EXPECT_TRUE(runner.choose(size_t(pick)));
    }
    for (const std::string& name : globalNames(json)) {
        const std::optional<ink::Value> v = globals.lookup(name);
        const ink::Value value = v.value_or(ink::Value());
        const std::string text = value.type() == ink::Value::Type::String ? jsonQuote(value.asString()) : value.asString();
        out.push_back("V " + name + " " + typeName(value.type()) + " " + text);
    }
}

std::vector<std::string> tailAfterSave(const std::vector<std::string>& transcript) {
    const auto s = std::find(transcript.begin(), transcript.end(), "S");
    return s == transcript.end() ? std::vector<std::string>{} : std::vector<std::string>(s + 1, transcript.end());
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& l : v) out += l + "\n";
    return out;
}

// Runs the oracle once for the whole program: every case's story compiled to
// <story>.json, its transcript to <case>.transcript, its saved state to <case>.state.json.
class OracleRun : public ::testing::Environment {
public:
    void SetUp() override {
        sOracle = ink_oracle::find();
        if (!sOracle.missing.empty()) return;
        Json manifest = Json::array();
        for (size_t k = 0; k < std::size(kCases); ++k) {
            const Case& c = kCases[k];
            const std::string name = caseName(c, k);
            manifest.push_back({{"ink", std::string(KORVESSA_INK_TEST_DIR) + "/stories/" + c.story + ".ink"},
                                {"json", std::string(c.story) + ".json"},
                                {"transcript", name + ".transcript"},
                                {"state", name + ".state.json"},
                                {"seed", c.seed},
                                {"choices", c.choices},
                                {"snapshotAt", c.snapshotAt},
                                {"externals", c.externals},
                                {"fallbacks", c.fallbacks}});
        }
        std::ofstream("manifest.json") << manifest.dump(1);
        sStatus = ink_oracle::run(
            {sOracle.node, std::string(KORVESSA_INK_TEST_DIR) + "/oracle.js", sOracle.modules, "manifest.json"});
    }

    static inline ink_oracle::Oracle sOracle;
    static inline int sStatus = -1;
};

const auto* const kOracleRun = ::testing::AddGlobalTestEnvironment(new OracleRun);

class InkConformance : public ::testing::Test {
protected:
    void SetUp() override { INK_REQUIRE_ORACLE(); }
};

}  // namespace

namespace ink_test {

const std::string& oracleMissing() { return OracleRun::sOracle.missing; }

std::string storyJson(const char* name) { return readFile(std::string(name) + ".json"); }

}  // namespace ink_test

namespace {

TEST_F(InkConformance, TranscriptsMatchInkjs) {
    EXPECT_EQ(OracleRun::sStatus, 0) << "the oracle reported a failure (see the .transcript files)";
    for (size_t k = 0; k < std::size(kCases); ++k) {
        const Case& c = kCases[k];
        if (std::string(c.story) == "exceptions") continue;  // its own test below
        const std::string name = caseName(c, k);
        SCOPED_TRACE(name);
        const std::string json = ink_test::storyJson(c.story);
        const std::vector<std::string> expected = lines(readFile(name + ".transcript"));
        ASSERT_FALSE(json.empty()) << joined(expected);

        ink::Story story = ink_test::load(json);
        ASSERT_TRUE(story.valid()) << story.error();
        if (c.externals) bindExternals(story, c.fallbacks);

        ink::Globals globals = story.newGlobals();
        ASSERT_TRUE(globals.valid()) << globals.error();
        globals.setSeed(c.seed);
        ink::Runner runner = story.newRunner(globals);
        std::vector<std::string> ours;
        ink::Snapshot saved;
        play(runner, globals, c, 0, false, json, ours, &saved);
        EXPECT_EQ(joined(ours), joined(expected));
        if (c.snapshotAt < 0) continue;

        // inkjs's saved state, continued by our runtime.
        const ink::Snapshot theirs = ink::Snapshot::fromStateJson(story, readFile(name + ".state.json"));
        ink::Globals g2 = story.newGlobals(theirs);
        ASSERT_TRUE(g2.valid()) << g2.error();
        ink::Runner r2 = story.newRunner(theirs, g2);
        ASSERT_TRUE(r2.valid()) << r2.error();
        std::vector<std::string> resumed;
        play(r2, g2, c, c.snapshotAt, true, json, resumed, nullptr);
        EXPECT_EQ(joined(resumed), joined(tailAfterSave(expected))) << "resumed from inkjs's saved state";

        // Our own snapshot, through its bytes.
        ASSERT_TRUE(saved.valid());
        const ink::Snapshot loaded = ink::Snapshot::fromBytes(saved.data(), saved.size());
        ink::Globals g3 = story.newGlobals(loaded);
        ink::Runner r3 = story.newRunner(loaded, g3);
        ASSERT_TRUE(r3.valid()) << r3.error();
        std::vector<std::string> ownResumed;
        play(r3, g3, c, c.snapshotAt, true, json, ownResumed, nullptr);
        EXPECT_EQ(joined(ownResumed), joined(tailAfterSave(expected))) << "resumed from our snapshot";
    }
}

// inkjs turns whole float results into integers and rounds negative integer division and
// INT() down; ours keeps the float and truncates as ink's reference runtime does.
TEST_F(InkConformance, ExceptionsFollowTheReferenceRuntime) {
    size_t k = 0;
    while (std::string(kCases[k].story) != "exceptions") ++k;
    const std::string name = caseName(kCases[k], k);
    const std::string json = ink_test::storyJson("exceptions");
    const std::vector<std::string> theirs = lines(readFile(name + ".transcript"));
    ASSERT_GE(theirs.size(), 2u);
    EXPECT_EQ(theirs[0], "L \"0 -4 -4 1\\n\" []");
    EXPECT_EQ(theirs[2], "V f int 2");

    ink::Story story = ink_test::load(json);
    ink::Globals globals = story.newGlobals();
    ink::Runner runner = story.newRunner(globals);
    EXPECT_EQ(runner.getLine(), "0.5 -3 -3 1.25\n");
    const std::optional<ink::Value> f = globals.lookup("f");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->type(), ink::Value::Type::Float);
    EXPECT_EQ(f->asFloat(), 2.0);
}

}  // namespace
