// The ink runtime's own rules: refused stories and snapshots, names and knots, the
// look-ahead copy, runtime errors, external functions and where it follows ink's
// reference runtime rather than inkjs.
#include <gtest/gtest.h>

#include <sstream>

#include "ink/ink.h"
#include "tests/native/ink/ink_test_support.h"
#include "tests/native/ink/oracle.h"

namespace {

// Hand-written compiled JSON: the main flow's content, then the root's named content.
std::string story(const std::string& main, const std::string& named = "null", const std::string& version = "21") {
    return R"J({"inkVersion":)J" + version + R"J(,"root":[[)J" + main + R"J(,null],"done",)J" + named + "]}";
}

// One choice ("Go", once only) that adds 1 to x (7 at first) and ends.
const std::string kChoiceStory =
    R"J({"inkVersion":21,"root":[["^Hi","\n","ev","str","^Go","/str","/ev",{"*":"0.c-0","flg":20},)J"
    R"J({"c-0":["ev",{"VAR?":"x"},1,"+",{"VAR=":"x","re":true},"/ev","^Went","\n","end",{"#f":5}]}],"done",)J"
    R"J({"global decl":["ev",7,{"VAR=":"x"},"/ev","end",null]}]})J";

struct Running {
    ink::Story story;
    ink::Globals globals;
    ink::Runner runner;
};

Running start(const std::string& json) {
    Running r;
    r.story = ink_test::load(json);
    r.globals = r.story.newGlobals();
    r.runner = r.story.newRunner(r.globals);
    return r;
}

std::string allText(ink::Runner& runner) {
    std::string out;
    while (runner.canContinue()) out += runner.getLine();
    return out;
}

// `json`, an object, with a key before its own that holds arrays nested `levels` deep.
std::string withDeepKey(const std::string& json, int levels) {
    return R"J({"deep":)J" + std::string(size_t(levels), '[') + std::string(size_t(levels), ']') + "," + json.substr(1);
}

TEST(InkRuntime, CompileRefusesWhatIsNotAStory) {
    std::string deep = "0";
    for (int k = 0; k < 300; ++k) deep = "[" + deep + ",null]";
    const std::string good = story(R"J("^Hello","\n","end")J");
    const struct {
        std::string json;
        const char* error;  // a part of the first error; empty: accepted
    } cases[] = {
        {good, ""},
        {story(R"J("^Old","\n","end")J", "null", "18"), ""},
        {"nonsense", "not valid JSON"},
        {good.substr(0, good.size() / 2), "not valid JSON"},
        {story(R"J("^x")J", "null", "17"), "ink version 17 is not supported"},
        {story(R"J("^x")J", "null", "22"), "ink version 22 is not supported"},
        {R"J({"root":[["^x",null],"done",null]})J", "inkVersion"},
        {R"J({"inkVersion":21,"root":{}})J", "no root container"},
        {story(R"J("^x","frobnicate")J"), "unknown instruction \"frobnicate\""},
        {story(R"J({"zap":1})J"), "unknown instruction {\"zap\":1}"},
        {story(R"J([])J"), "no terminator"},
        {story(R"J(["^x",5])J"), "neither null nor an object"},
        {story(R"J(5000000000)J"), "out of range"},
        {story(deep), "nest deeper"},
        {withDeepKey(good, 500), ""},
        {withDeepKey(good, 513), "nests deeper than 512 levels"},
        {withDeepKey(good, 50000), "nests deeper than 512 levels"},
        {story(R"J({"list":{"noDot":1}})J"), "malformed"},
        {story(R"J("^x")J", R"J({"k":5})J"), "is not a container"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 80));
        std::string out = "stale";
        const ink::CompileResult r = ink::compile(c.json, out);
        if (!*c.error) {
            EXPECT_TRUE(r.ok()) << r.errors.front();
            EXPECT_FALSE(out.empty());
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.errors.front().find(c.error), std::string::npos) << r.errors.front();
        EXPECT_TRUE(out.empty());
        const ink::Story s = ink::Story::fromCompiled(c.json);
        EXPECT_FALSE(s.valid());
        EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
        EXPECT_FALSE(s.newGlobals().valid());
    }
}

TEST(InkRuntime, CompileOverStreamsAndTheStoryOwnsItsBytes) {
    std::istringstream in(kChoiceStory);
    std::ostringstream out;
    ASSERT_TRUE(ink::compile(in, out).ok());
    const std::string compiled = out.str();
    auto bytes = std::make_unique<char[]>(compiled.size());
    std::copy(compiled.begin(), compiled.end(), bytes.get());
    ink::Story story = ink::Story::fromCompiled(std::move(bytes), compiled.size());
    ASSERT_TRUE(story.valid());
    ink::Globals g = story.newGlobals();
    ink::Runner r = story.newRunner(g);
    EXPECT_EQ(r.getLine(), "Hi\n");
    EXPECT_EQ(story.hash(), ink::hashName(compiled));
}

TEST(InkRuntime, NamesHashWithFnv1a) {
    EXPECT_EQ(ink::hashName(""), 0x811c9dc5u);
    EXPECT_EQ(ink::hashName("a"), 0xe40c292cu);
    EXPECT_EQ(ink::hashName("foobar"), 0xbf9cf968u);
}

TEST(InkRuntime, GlobalsAreTypedAndLookedUpByHash) {
    Running r = start(
        R"J({"inkVersion":21,"root":[["end",null],"done",{"global decl":["ev",3,{"VAR=":"i"},2.5,{"VAR=":"f"},)J"
        R"J(true,{"VAR=":"b"},"str","^s","/str",{"VAR=":"s"},{"list":{"l.a":1,"l.c":3}},{"VAR=":"l"},)J"
        R"J({"^->":"k"},{"VAR=":"d"},"/ev","end",null],"k":["end",null]}],"listDefs":{"l":{"a":1,"b":2,"c":3}}})J");
    ASSERT_TRUE(r.globals.valid()) << r.globals.error();
    const struct {
        const char* name;
        ink::Value::Type type;
        const char* text;
    } cases[] = {
        {"i", ink::Value::Type::Int, "3"},     {"f", ink::Value::Type::Float, "2.5"},
        {"b", ink::Value::Type::Bool, "true"}, {"s", ink::Value::Type::String, "s"},
        {"l", ink::Value::Type::List, "a, c"}, {"d", ink::Value::Type::DivertTarget, "k"},
    };
    for (const auto& c : cases) {
        const std::optional<ink::Value> v = r.globals.lookup(ink::hashName(c.name));
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(v->type(), c.type) << c.name;
        EXPECT_EQ(v->asString(), c.text) << c.name;
    }
    EXPECT_EQ(r.globals.lookup("i")->asInt(), 3);
    EXPECT_EQ(r.globals.lookup("f")->asFloat(), 2.5);
    EXPECT_FALSE(r.globals.lookup("nothing"));
}

TEST(InkRuntime, BrokenOrForeignSnapshotsGiveInvalidHandles) {
    Running r = start(kChoiceStory);
    EXPECT_EQ(r.runner.getLine(), "Hi\n");
    const ink::Snapshot good = r.runner.createSnapshot();
    ASSERT_TRUE(good.valid());
    const std::vector<uint8_t> bytes(good.data(), good.data() + good.size());

    // Every cut and every changed byte is refused by the header alone.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(ink::Snapshot::fromBytes(bytes.data(), n).valid()) << "cut at " << n;
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k >= 8 && k < 12) continue;  // the story hash: checked against the story below
        std::vector<uint8_t> changed = bytes;
        changed[k] ^= 0x20;
        EXPECT_FALSE(ink::Snapshot::fromBytes(changed.data(), changed.size()).valid()) << "byte " << k;
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back('x');
    EXPECT_FALSE(ink::Snapshot::fromBytes(longer.data(), longer.size()).valid());
    EXPECT_FALSE(ink::Snapshot::fromBytes(nullptr, 0).valid());

    // Another story (or another version of this one).
    std::vector<uint8_t> foreign = bytes;
    foreign[8] ^= 1;
    const ink::Snapshot other = ink::Snapshot::fromBytes(foreign.data(), foreign.size());
    ASSERT_TRUE(other.valid());
    ink::Globals g = r.story.newGlobals(other);
    EXPECT_FALSE(g.valid());
    EXPECT_NE(g.error().find("another story"), std::string::npos);
    EXPECT_FALSE(r.story.newRunner(other, r.globals).valid());

    // A well-formed blob around a state that does not fit the story.
    const std::string state(good.stateJson());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = state;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const std::string broken[] = {
        "",
        "[]",
        "{}",
        state.substr(0, state.size() / 2),
        replaced(R"J("cPath":"0")J", R"J("cPath":"0.nowhere")J"),
        replaced(R"J("idx":)J", R"J("idx":9999,"x":)J"),
        replaced(R"J("evalStack":[])J", R"J("evalStack":[{"->":"0"}])J"),
        replaced(R"J("threads":[)J", R"J("threads":[],"t":[)J"),
        replaced(R"J("inkSaveVersion":10)J", R"J("inkSaveVersion":2)J"),
        withDeepKey(state, 50000),
    };
    for (const std::string& json : broken) {
        SCOPED_TRACE(json.substr(0, 120));
        const ink::Snapshot s = ink::Snapshot::fromStateJson(r.story, json);
        ink::Globals sg = r.story.newGlobals(s);
        ink::Runner sr = r.story.newRunner(s, sg.valid() ? sg : r.globals);
        EXPECT_FALSE(sg.valid() && sr.valid());
        EXPECT_FALSE(sr.error().empty() && sg.error().empty());
        EXPECT_EQ(sr.getLine(), "");
        EXPECT_FALSE(sr.choose(0));
    }
    const ink::Snapshot deepState = ink::Snapshot::fromStateJson(r.story, withDeepKey(state, 50000));
    EXPECT_NE(r.story.newGlobals(deepState).error().find("nests deeper than 512 levels"), std::string::npos);
    EXPECT_NE(r.story.newRunner(deepState, r.globals).error().find("nests deeper than 512 levels"), std::string::npos);
    EXPECT_TRUE(r.story.newGlobals(ink::Snapshot::fromStateJson(r.story, withDeepKey(state, 500))).valid());

    // Runner index 0 is the only one.
    EXPECT_FALSE(r.story.newRunner(good, r.globals, 1).valid());
    EXPECT_TRUE(r.story.newRunner(good, r.globals, 0).valid());
}

TEST(InkRuntime, LookAheadCopyLeavesTheOriginalUntouched) {
    Running r = start(kChoiceStory);
    EXPECT_EQ(allText(r.runner), "Hi\n");
    ASSERT_EQ(r.runner.numChoices(), 1u);
    const std::string before(r.runner.createSnapshot().stateJson());

    {
        const ink::Snapshot snap = r.runner.createSnapshot();
        ink::Globals g = r.story.newGlobals(snap);
        ink::Runner copy = r.story.newRunner(snap, g, 0);
        ASSERT_TRUE(copy.valid()) << copy.error();
        ASSERT_TRUE(copy.choose(0));
        EXPECT_EQ(allText(copy), "Went\n");
        EXPECT_EQ(copy.numChoices(), 0u);
        EXPECT_EQ(g.lookup("x")->asInt(), 8);
    }
    EXPECT_EQ(std::string(r.runner.createSnapshot().stateJson()), before);
    EXPECT_EQ(r.globals.lookup("x")->asInt(), 7);
    ASSERT_EQ(r.runner.numChoices(), 1u);
    EXPECT_EQ(r.runner.getChoice(0).text, "Go");
    ASSERT_TRUE(r.runner.choose(0));
    EXPECT_EQ(allText(r.runner), "Went\n");
    EXPECT_EQ(r.globals.lookup("x")->asInt(), 8);
    // Out of range: nothing happens.
    EXPECT_FALSE(r.runner.choose(0));
    EXPECT_TRUE(r.runner.getChoice(3).text.empty());
}

TEST(InkRuntime, CurrentKnotAndMovingToOne) {
    INK_REQUIRE_ORACLE();
    Running r = start(ink_test::storyJson("dialog"));
    ASSERT_TRUE(r.runner.valid());
    EXPECT_EQ(r.runner.currentKnotHash(), 0u);  // before the first divert: no knot
    EXPECT_EQ(r.runner.getLine(), "Hi there. Nice to meet you! How are you?\n");
    EXPECT_EQ(r.runner.currentKnotHash(), ink::hashName("meeting"));  // waiting at its choices
    ASSERT_TRUE(r.runner.choose(0));
    EXPECT_EQ(r.runner.getLine(), "So. What would you like?\n");
    EXPECT_EQ(r.runner.currentKnotHash(), ink::hashName("talk"));
    ASSERT_TRUE(r.runner.choose(0));
    EXPECT_EQ(r.runner.getLine(), "Coffee, please.\n");
    EXPECT_EQ(r.runner.currentKnotHash(), ink::hashName("talk"));  // inside a choice's content

    // An unknown knot: false, and the runner is as it was.
    const std::string before(r.runner.createSnapshot().stateJson());
    EXPECT_FALSE(r.runner.moveToKnot(ink::hashName("nowhere")));
    EXPECT_FALSE(r.runner.moveToKnot(ink::hashName("global decl")));
    EXPECT_EQ(std::string(r.runner.createSnapshot().stateJson()), before);
    EXPECT_EQ(r.runner.getLine(), "Coffee it is.\n");

    // Saved while waiting at the choices, reopened at that knot with the variables kept.
    EXPECT_EQ(r.runner.getLine(), "That was lovely.\n");
    const uint32_t knot = r.runner.currentKnotHash();
    EXPECT_EQ(knot, ink::hashName("evening"));
    const ink::Snapshot saved = r.runner.createSnapshot();
    const ink::Snapshot reread = ink::Snapshot::fromBytes(saved.data(), saved.size());
    ink::Globals g = r.story.newGlobals(reread);
    ink::Runner reopened = r.story.newRunner(reread, g, 0);
    ASSERT_TRUE(reopened.valid()) << reopened.error();
    EXPECT_TRUE(reopened.moveToKnot(knot));
    EXPECT_EQ(reopened.getLine(), "That was lovely.\n");
    ASSERT_EQ(reopened.numChoices(), 2u);
    EXPECT_EQ(reopened.getChoice(1).text, "See you again");
    EXPECT_EQ(g.lookup("dialogProgress")->asInt(), 80);
    EXPECT_EQ(g.lookup("pic")->asInt(), 2);
    EXPECT_EQ(g.lookup("talkingCharacter")->asString(), "default");
}

TEST(InkRuntime, RuntimeErrorsEndTheRunnerSafely) {
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {story(R"J("ev",1,0,"/","out","/ev","\n","end")J"), "Division by zero"},
        {story(R"J("ev",1,0,"%","out","/ev","\n","end")J"), "Division by zero"},
        {story(R"J("ev","pop","/ev","end")J"), "empty evaluation stack"},
        {story(R"J("ev","void","/ev","->->","end")J"), "Found tunnel onwards statement"},
        {story(R"J({"->":"x","var":true},"end")J", R"J({"global decl":["ev",0,{"VAR=":"x"},"/ev","end",null]})J"),
         "was empty/null (the value 0)"},
        {story(R"J({"->":"k"})J", R"J({"k":["^Lost","\n",null]})J"), "ran out of content"},
        {story(R"J({"->":"nowhere"})J"), "Divert target doesn't exist: nowhere"},
        {story(R"J("ev",{"f()":"f"},"/ev","end")J", R"J({"f":["ev",{"f()":"f"},"/ev","~ret",null]})J"),
         "call stack is too deep"},
        {story(R"J("ev","/ev",{"->":"0"})J"), "ran too long"},
        {story(R"J("ev",{"x()":"missing","exArgs":0},"/ev","end")J"), "Missing function binding for external: 'missing'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Running r = start(c.json);
        ASSERT_TRUE(r.globals.valid()) << r.globals.error();
        EXPECT_EQ(allText(r.runner), "") << "no complete line before the error";
        EXPECT_FALSE(r.runner.valid());
        EXPECT_NE(r.runner.error().find(c.error), std::string::npos) << r.runner.error();
        EXPECT_FALSE(r.runner.canContinue());
        EXPECT_EQ(r.runner.getLine(), "");
        EXPECT_FALSE(r.runner.choose(0));
        EXPECT_FALSE(r.runner.createSnapshot().valid());
        EXPECT_EQ(r.runner.currentKnotHash(), 0u);
        EXPECT_FALSE(r.runner.moveToKnot(ink::hashName("k")));
    }
}

// Where inkjs 2.4.0 reads and computes differently from ink's reference runtime, ours
// follows the reference.
TEST(InkRuntime, NumbersFollowTheReferenceRuntime) {
    const struct {
        const char* expr;
        const char* text;
    } cases[] = {
        {R"J([3.0,null],2,"/")J", "1.5"},        // inkjs reads a float right after '[' as an int
        {R"J(-7,2,"/")J", "-3"},                 // inkjs rounds integer division down: -4
        {R"J(-3.5,"INT")J", "-3"},               // and INT() too
        {R"J(1.5,0.5,"+",4,"/")J", "0.5"},       // inkjs makes the whole 2.0 an int: 0
        {R"J(2147483647,1,"+")J", "-2147483648"},  // 32-bit integers wrap
        {R"J(-2147483648,-1,"/")J", "-2147483648"},
        {R"J(7.5,2,"%")J", "1.5"},
        {R"J(1,0.0,"/")J", "Infinity"},
    };
    for (const auto& c : cases) {
        Running r = start(story(std::string(R"J("ev",)J") + c.expr + R"J(,"out","/ev","\n","end")J"));
        EXPECT_EQ(r.runner.getLine(), std::string(c.text) + "\n") << c.expr;
        EXPECT_TRUE(r.runner.valid()) << r.runner.error();
    }
}

TEST(InkRuntime, ExternalFunctions) {
    const std::string json = story(
        R"J("^One","\n","ev",{"x()":"ping","exArgs":0},"pop","/ev","^Two ","ev",2,3,{"x()":"add","exArgs":2},"out","/ev","\n","end")J");
    for (const bool safe : {false, true}) {
        Running r = start(json);
        int pings = 0;
        r.story.bindExternalFunction("ping", [&](std::span<const ink::Value>) {
            ++pings;
            return ink::Value();
        }, safe);
        r.story.bindExternalFunction("add", [](std::span<const ink::Value> a) {
            return ink::Value::fromInt(a[0].asInt() + a[1].asInt());
        });
        EXPECT_EQ(r.runner.getLine(), "One\n");
        EXPECT_EQ(r.runner.getLine(), "Two 5\n");
        // A lookahead-unsafe function never runs while the runner looks past "One";
        // a safe one runs there too, and again when its line comes.
        EXPECT_EQ(pings, safe ? 2 : 1);
    }
    // Unbound with fallbacks allowed: the story's own function of that name runs.
    Running r = start(story(R"J("ev",2,{"x()":"twice","exArgs":1},"out","/ev","\n","end")J",
                            R"J({"twice":[{"temp=":"x"},"ev",{"VAR?":"x"},2,"*","/ev","~ret",null]})J"));
    r.story.setAllowExternalFunctionFallbacks(true);
    EXPECT_EQ(r.runner.getLine(), "4\n");
}

TEST(InkRuntime, HandlesWithoutObjectsAnswerSafely) {
    ink::Story none;
    ink::Runner runner;
    ink::Globals globals;
    EXPECT_FALSE(none.valid());
    EXPECT_FALSE(none.newGlobals().valid());
    EXPECT_FALSE(none.newRunner(globals).valid());
    EXPECT_FALSE(runner.valid());
    EXPECT_EQ(runner.getLine(), "");
    EXPECT_EQ(runner.numChoices(), 0u);
    EXPECT_EQ(runner.getTag(0), "");
    EXPECT_FALSE(runner.createSnapshot().valid());
    EXPECT_FALSE(globals.lookup("x"));
    // Globals of one story do not run another.
    Running a = start(kChoiceStory);
    Running b = start(story(R"J("^B","\n","end")J"));
    EXPECT_FALSE(b.story.newRunner(a.globals).valid());
}

}  // namespace
