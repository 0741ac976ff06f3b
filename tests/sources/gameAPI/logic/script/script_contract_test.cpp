// The contract between the model and its scripts: every call the star base model's
// sources make on the base's script object is declared and passes the declared argument
// kinds, and the shipped handler object answers only declared names; every name the battle calls on
// its map objects' script objects or as a global function is declared; every call the
// session makes is declared with the kinds it passes, and the shipped scripts define the
// session's globals.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/script/script_args.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace lua_support_test {
namespace {

namespace fs = std::filesystem;
using gameAPI::ScriptArg;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// From `from` (just past an opening parenthesis) to its closing one.
std::string callText(const std::string& text, size_t from) {
    int depth = 1;
    size_t i = from;
    for (; i < text.size() && depth > 0; ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
    }
    return text.substr(from, i - from);
}

// The letters of the argument kinds that `ScriptArg::kind(...)` texts in `args` name, in
// order; '?' for a constructor of no known kind.
std::string kindsIn(const std::string& args) {
    static const std::regex kind(R"(ScriptArg::(\w+)\()");
    static const std::map<std::string, char> letters = {
        {"i", 'i'},          {"u", 'u'},           {"num", 'n'},
        {"b", 'b'},          {"t", 't'},           {"tree", 'p'},
        {"vec2", 'v'},       {"mapObject", 'o'},   {"scriptObject", 'r'},
        {"viewSprite", 's'}, {"boundObject", 'c'},
    };
    std::string kinds;
    for (auto k = std::sregex_iterator(args.begin(), args.end(), kind); k != std::sregex_iterator(); ++k)
        kinds += letters.count((*k)[1]) ? letters.at((*k)[1]) : '?';
    return kinds;
}

// Arguments of the kinds that `kinds` spells, letter by letter.
std::vector<ScriptArg> argsOfKinds(const std::string& kinds) {
    std::vector<ScriptArg> args;
    for (char k : kinds) {
        ScriptArg a;
        for (int i = ScriptArg::kNil; i <= ScriptArg::kObject; ++i)
            if (gameAPI::kindLetter(static_cast<ScriptArg::Kind>(i)) == k) a.kind = static_cast<ScriptArg::Kind>(i);
        args.push_back(a);
    }
    return args;
}

// One call of the model into the base's script object: its name and the kinds it passes
// ("*" where the arguments are not written at the call).
struct ModelCall {
    std::string name, file, kinds;
};

// The calls the model's sources hand to the base's callScript: a call on a base
// (`->callScript(`, `.callScript(`), any callScript inside the model, and the model's
// forwarders. Names sit in literals before the argument list (one, or two in a choice);
// the arguments are the list in braces, none when there is no list.
std::vector<ModelCall> modelCalls() {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "sources";
    const std::regex call(R"((->|\.|\b)(callScript|callScriptFunction|tellScripts|handleStateEvent)\()");
    const std::regex literal(R"re("(\w+)")re");
    // What a forwarder passes on of its own (a quest's own callScript adds its name).
    const std::map<std::string, std::string> forwarded = {{"handleStateEvent", ""}, {"Quest.cpp:callScript", "t"}};
    std::vector<ModelCall> calls;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".cpp") continue;
        const bool model = entry.path().generic_string().find("/sources/gameAPI/") != std::string::npos;
        const std::string text = readAll(entry.path());
        // The expression is slow; most files have no call at all.
        if (text.find("callScript") == std::string::npos && text.find("tellScripts(") == std::string::npos &&
            text.find("handleStateEvent(") == std::string::npos)
            continue;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (m[1].str().empty() && m[2] == "callScript" && !model) continue;  // a global or a map object
            const size_t open = static_cast<size_t>(m.position(0) + m.length(0));
            const std::string args = callText(text, open);
            const size_t brace = args.find('{');
            const std::string head = m[2] == "handleStateEvent" ? args : args.substr(0, brace);
            const std::string own = entry.path().filename().string() + ":" + m[2].str();
            std::string kinds = "*";
            if (m[1].str().empty() && forwarded.count(own))
                kinds = forwarded.at(own);
            else if (forwarded.count(m[2]))
                kinds = forwarded.at(m[2]);
            else if (brace == std::string::npos)
                kinds = "";
            else if (const std::string list = args.substr(brace); list.find_first_not_of("{} \n)") == std::string::npos)
                kinds = "";
            else if (!kindsIn(list).empty())
                kinds = kindsIn(list);
            for (auto l = std::sregex_iterator(head.begin(), head.end(), literal); l != std::sregex_iterator(); ++l)
                calls.push_back({(*l)[1], entry.path().filename().string(), kinds});
        }
    }
    return calls;
}

TEST(ScriptContract, EveryCallTheModelMakesIsDeclaredWithItsKinds) {
    std::map<std::string, std::string> names;  // name -> kinds of its first call seen
    for (const ModelCall& c : modelCalls()) {
        names.emplace(c.name, c.kinds);
        const gameAPI::ScriptCallback* declared = gameAPI::findStarBaseCallback(c.name);
        EXPECT_TRUE(declared) << c.name << " in " << c.file;
        if (!declared || c.kinds == "*") continue;
        EXPECT_TRUE(gameAPI::matchesCallback(*declared, argsOfKinds(c.kinds)))
            << c.name << " called with \"" << c.kinds << "\" in " << c.file << ", declared \"" << declared->args
            << "\"";
    }
    // The scan itself works: the most frequent calls are found, with their kinds.
    ASSERT_TRUE(names.count("onChangeResourcesCount"));
    EXPECT_EQ(names["onChangeResourcesCount"], "");
    ASSERT_TRUE(names.count("onUpgradeComplete"));
    EXPECT_EQ(names["onUpgradeComplete"], "i");
    ASSERT_TRUE(names.count("onProductionTechsStart")) << "both names of a choice";
    ASSERT_TRUE(names.count("onPlayerMassacreLoaded")) << "a forwarder's name";
    ASSERT_TRUE(names.count("getBattleAnalyticsString")) << "a function's name";
    // The handlers of the answers, as the scripts' screens take them.
    const std::map<std::string, std::string> answers = {
        {"onCurrentDuelStateLoaded", "b"}, {"onDuelHistoryLoaded", ""},     {"onCorpMassacreLoaded", ""},
        {"onPlayerMassacreLoaded", ""},    {"onMassacreRatingLoaded", "p"}, {"onCorpWarsLoaded", ""},
        {"onWarRatingLoaded", "p"},        {"onWarGamesLoaded", ""},
    };
    for (const auto& [name, kinds] : answers) {
        ASSERT_TRUE(names.count(name)) << name;
        EXPECT_EQ(names[name], kinds) << name;
    }
}

// The quoted names of the Lua list `local NAME = { ... }` in `text`.
std::set<std::string> luaList(const std::string& text, const std::string& name) {
    std::set<std::string> names;
    const size_t at = text.find("local " + name + " = {");
    if (at == std::string::npos) return names;
    const std::string body = text.substr(at, text.find('}', at) - at);
    const std::regex literal(R"re("(\w+)")re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), literal); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// What the shipped scripts define in a table, and what they declare dropped on purpose
// (the list `ignoredList`): `function Table:name(` / `.name(`, and `Table.name =`.
struct ShippedAnswers {
    std::map<std::string, std::string> handled;  // name -> file
    std::set<std::string> ignored;
};
ShippedAnswers shippedAnswers(const std::string& table, const std::string& ignoredList) {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "data" / "scripts";
    const std::regex handler("\\b" + table + R"([.:](\w+)\s*(\(|=[^=]))");
    ShippedAnswers answers;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".lua") continue;
        const std::string text = readAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), handler); it != std::sregex_iterator(); ++it)
            if ((*it)[1].str().rfind("__", 0) != 0) answers.handled.emplace((*it)[1], entry.path().filename().string());
        for (const std::string& name : luaList(text, ignoredList)) answers.ignored.insert(name);
    }
    return answers;
}

// The shipped view answers each event of the base: with a handler, or in its list of events
// it drops on purpose; never both, and nothing the model does not send.
TEST(ScriptContract, ShippedHandlersAnswerEachDeclaredNameOnce) {
    const ShippedAnswers answers = shippedAnswers("GameAPIEventHandler", "IGNORED_EVENTS");
    for (const auto& [name, file] : answers.handled)
        EXPECT_TRUE(gameAPI::findStarBaseCallback(name)) << name << " in " << file;
    for (const std::string& name : answers.ignored) EXPECT_TRUE(gameAPI::findStarBaseCallback(name)) << name;
    for (const gameAPI::ScriptCallback& c : gameAPI::starBaseCallbacks()) {
        if (c.target == gameAPI::ScriptCallback::kGlobal) continue;
        const bool handled = answers.handled.count(c.name) > 0, ignored = answers.ignored.count(c.name) > 0;
        EXPECT_TRUE(handled != ignored) << c.name << (handled ? " is handled and ignored" : " is not answered");
    }
    EXPECT_TRUE(answers.handled.count("onChangeResourcesCount"));
    EXPECT_TRUE(answers.handled.count("onUpgradeComplete"));
}

// The names the sources call in the scripts' table "GUICallbackCenter": a call in the
// table, a "GUICallbackCenter.name" callback, the root's procedures (the table's, else
// the global's) and the rewarded videos' completions.
std::map<std::string, std::string> guiCallbackNames() {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "sources";
    const std::vector<std::regex> calls = {std::regex(R"re(inTable\("GUICallbackCenter",\s*"(\w+)")re"),
                                           std::regex(R"re("GUICallbackCenter\.(\w+)")re"),
                                           std::regex(R"re(callScriptProcedure\("(\w+)")re"),
                                           std::regex(R"re("(on\w+ForVideoAd)")re")};
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string text = readAll(entry.path());
        if (text.find("GUICallbackCenter") == std::string::npos &&
            text.find("callScriptProcedure") == std::string::npos && text.find("ForVideoAd") == std::string::npos)
            continue;
        for (const std::regex& call : calls)
            for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
                names.emplace((*it)[1], entry.path().filename().string());
    }
    return names;
}

// The same for "GUICallbackCenter": each name the sources call is answered once by the
// shipped view, and the view answers nothing that no source calls.
TEST(ScriptContract, ShippedScriptsAnswerEachGuiCallbackOnce) {
    const std::map<std::string, std::string> called = guiCallbackNames();
    for (const char* name : {"onPlayerNameSetup", "onServerMaintenace", "onStarBaseUnderAttack",
                             "onStarBasePlayerIsCheater", "onSpeedUpUpgradeForVideoAd"})
        EXPECT_TRUE(called.count(name)) << name;
    const ShippedAnswers answers = shippedAnswers("GUICallbackCenter", "IGNORED_CALLS");
    for (const auto& [name, file] : called) {
        const bool handled = answers.handled.count(name) > 0, ignored = answers.ignored.count(name) > 0;
        EXPECT_TRUE(handled != ignored) << name << " (" << file << ")"
                                        << (handled ? " is handled and ignored" : " is not answered");
    }
    for (const auto& [name, file] : answers.handled) EXPECT_TRUE(called.count(name)) << name << " in " << file;
    for (const std::string& name : answers.ignored) EXPECT_TRUE(called.count(name)) << name;
}

// The names the battle's sources hand to its calls into scripts: the literals of a call's
// first two arguments (both names of a choice).
std::map<std::string, std::string> battleNames(const std::regex& call) {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "sources" / "gameplay";
    const std::regex literal(R"re("(\w+)")re");
    const std::regex plain(R"re(\s*"(\w+)"\s*)re");
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".cpp" || entry.path().parent_path().filename() == "game") continue;
        const std::string text = readAll(entry.path());
        if (text.find("call") == std::string::npos) continue;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string args = callText(text, static_cast<size_t>(it->position(0) + it->length(0)));
            // The name is in the first two arguments, outside any nested call; two plain
            // literals there are a table and its function.
            std::string first, second;
            int depth = 0, commas = 0;
            for (char c : args) {
                if (c == '(') ++depth;
                if (depth == 0 && (c == ')' || (c == ',' && ++commas == 2))) break;
                if (depth == 0 && c != ',') (commas == 0 ? first : second) += c;
                if (c == ')') --depth;
            }
            std::smatch a, b;
            if (std::regex_match(first, a, plain) && std::regex_match(second, b, plain)) {
                names.emplace(a[1].str() + "." + b[1].str(), entry.path().filename().string());
                continue;
            }
            const std::string head = first + " " + second;
            for (auto l = std::sregex_iterator(head.begin(), head.end(), literal); l != std::sregex_iterator(); ++l)
                names.emplace((*l)[1], entry.path().filename().string());
        }
    }
    return names;
}

TEST(ScriptContract, EveryNameTheBattleCallsIsDeclared) {
    // Methods of script objects, through the calls and the logics' and replay's forwarders
    // (a call on a base is the base's).
    const auto methods = battleNames(std::regex(
        R"((^|[^.>\w])(callLuaObj|callLuaObjProc|callLuaObjBool|callLuaObjNumber|callLuaObjString|callLuaObjFunc|)"
        R"(callInt|callScript|callUnit|callBuilding|callHero)\()"));
    ASSERT_TRUE(methods.count("receiveDamage"));
    ASSERT_TRUE(methods.count("onRemoveBuff")) << "both names of a choice";
    ASSERT_TRUE(methods.count("replay_respawn")) << "a forwarder's name";
    for (const auto& [name, file] : methods) EXPECT_TRUE(battle::findScriptMethod(name)) << name << " in " << file;

    const auto globals = battleNames(std::regex(R"(\b(callGlobal|callGlobalProc|callSpawn|proc)\()"));
    ASSERT_TRUE(globals.count("spawnUnitForDefenseMode"));
    ASSERT_TRUE(globals.count("techAction"));
    ASSERT_TRUE(globals.count("TechnologyHelper.untouch")) << "a table's function";
    ASSERT_TRUE(globals.count("spawnHeroTeleport")) << "both names of a choice";
    for (const auto& [name, file] : globals) EXPECT_TRUE(battle::findScriptGlobal(name)) << name << " in " << file;

    // Nothing is declared that no source calls (the object factory is called by name).
    for (const auto& c : battle::scriptMethods()) EXPECT_TRUE(methods.count(c.name)) << c.name << " is never called";
    for (const auto& c : battle::scriptGlobals())
        EXPECT_TRUE(globals.count(c.name) || std::string_view(c.name) == "LuaCreateGameObject")
            << c.name << " is never called";
}

// A global function defined in two shipped scripts is decided by their load order; the
// engine's entry points ("spawnUnit", "LuaCreateGameObject") each have one definition.
TEST(ScriptContract, ShippedScriptsDefineEachGlobalFunctionOnce) {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "data" / "scripts";
    const std::regex global(R"((^|\n)(function\s+(\w+)\s*\(|(\w+)\s*=\s*function\s*\())");
    std::map<std::string, std::string> seen;  // name -> file
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".lua") continue;
        const std::string text = readAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), global); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[3].matched ? (*it)[3].str() : (*it)[4].str();
            const auto [at, fresh] = seen.emplace(name, entry.path().filename().string());
            EXPECT_TRUE(fresh) << name << " in " << at->second << " and " << entry.path().filename();
        }
    }
    EXPECT_TRUE(seen.count("spawnUnit"));
    EXPECT_TRUE(seen.count("LuaCreateGameObject"));
}

// Every declaration's kinds are letters of argument kinds, in forms split by "|", and
// states its target as its table does.
TEST(ScriptContract, DeclaredKindsAreArgumentKinds) {
    std::string letters;
    for (int k = ScriptArg::kNil; k <= ScriptArg::kObject; ++k)
        letters += gameAPI::kindLetter(static_cast<ScriptArg::Kind>(k));
    EXPECT_EQ(letters.find('?'), std::string::npos);
    const auto check = [&](std::span<const gameAPI::ScriptCallback> table, gameAPI::ScriptCallback::Target target) {
        for (const auto& c : table) {
            EXPECT_EQ(std::string(c.args).find_first_not_of(letters + "|"), std::string::npos) << c.name;
            EXPECT_EQ(c.target, target) << c.name;
        }
    };
    check(battle::scriptMethods(), gameAPI::ScriptCallback::kMethod);
    check(battle::scriptGlobals(), gameAPI::ScriptCallback::kGlobal);
    for (const auto& c : game::scriptCallbacks())
        EXPECT_EQ(std::string(c.args).find_first_not_of(letters + "|"), std::string::npos) << c.name;
    for (const auto& c : gameAPI::starBaseCallbacks())
        EXPECT_EQ(std::string(c.args).find_first_not_of(letters), std::string::npos) << c.name;
}

TEST(ScriptContract, DeclarationsCheckArgumentKinds) {
    const gameAPI::ScriptCallback* crystals = gameAPI::findStarBaseCallback("onCrystalsChange");
    ASSERT_TRUE(crystals);
    EXPECT_TRUE(gameAPI::matchesCallback(*crystals, {ScriptArg::i(5), ScriptArg::t("reason")}));
    EXPECT_FALSE(gameAPI::matchesCallback(*crystals, {ScriptArg::i(5)}));
    EXPECT_FALSE(gameAPI::matchesCallback(*crystals, {ScriptArg::t("reason"), ScriptArg::i(5)}));
    EXPECT_FALSE(gameAPI::findStarBaseCallback("onResourcesChanged"));
    EXPECT_FALSE(gameAPI::findStarBaseCallback(""));

    // The battle's calls, each form of a call with several.
    struct Case {
        const char* name;
        bool method;
        std::vector<ScriptArg> args;
        bool allowed;
    };
    GameLuaObject* object = nullptr;
    const Case cases[] = {
        {"receiveDamage", true, {ScriptArg::num(3)}, true},
        {"receiveDamage", true, {ScriptArg::num(3), ScriptArg::num(7)}, true},
        {"receiveDamage", true, {ScriptArg::num(3), ScriptArg::num(7), ScriptArg::num(1)}, false},
        {"onShieldIsOver", true, {}, true},
        {"onShieldIsOver", true, {ScriptArg::b(true)}, true},
        {"onShieldIsOver", true, {ScriptArg::num(1)}, false},
        {"setPosition", true, {ScriptArg::vec2({1.f, 2.f})}, true},
        {"setPosition", true, {ScriptArg::num(1)}, false},
        {"startHitAnimation", true, {ScriptArg::scriptObject(-1)}, true},
        {"spawnUnit", false, {ScriptArg::num(1), ScriptArg::vec2({}), ScriptArg::b(true)}, true},
        {"spawnUnit", false, {ScriptArg::num(1), ScriptArg::vec2({})}, false},
        {"LuaCreateGameObject", false, {ScriptArg::t("Unit"), ScriptArg::mapObject(object)}, true},
        {"TechnologyHelper.untouch", false, {ScriptArg::vec2({}), ScriptArg::vec2({})}, true},
        {"spawnUnit", true, {ScriptArg::num(1), ScriptArg::vec2({}), ScriptArg::b(true)}, false},
        {"noSuchCall", false, {}, false},
    };
    for (const Case& c : cases) {
        const bool allowed =
            c.method ? battle::checkMethodCall(c.name, c.args) : battle::checkGlobalCall(c.name, c.args);
        EXPECT_EQ(allowed, c.allowed) << c.name << " with " << c.args.size() << " arguments";
    }

    // A site's name may sit at an address that later holds another name (a caller's
    // temporary): each check answers for the text it is given.
    char name[32];
    const ScriptArg cellArgs[] = {ScriptArg::num(1), ScriptArg::vec2({})};
    for (int round = 0; round < 2; ++round) {
        std::strcpy(name, "startTech");
        EXPECT_TRUE(battle::checkGlobalCall(name, cellArgs));
        std::strcpy(name, "useTech");
        EXPECT_TRUE(battle::checkGlobalCall(name, cellArgs));
        std::strcpy(name, "restoreHero");
        EXPECT_FALSE(battle::checkGlobalCall(name, cellArgs));
        std::strcpy(name, "useTechX");
        test::LogCapture log;
        EXPECT_FALSE(battle::checkGlobalCall(name, cellArgs));
        EXPECT_TRUE(log.contains("Script global \"useTechX\" is not declared."));
        std::strcpy(name, "setPosition");
        EXPECT_FALSE(battle::checkGlobalCall(name, cellArgs)) << "a method's name is no global";
    }
}

// The session's calls in its sources: `callScript("name", {ScriptArg::kind(...), ...})` and
// the names it looks up. Each found call with the letters of the kinds it passes.
std::vector<std::pair<std::string, std::string>> sessionCalls() {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "sources" / "gameplay" / "game";
    // Not a base's own callScript (`base.callScript(`, `base->callScript(`).
    const std::regex call(R"re((?:^|[^.>\w])(callScript|callWithStarBase|findScriptCallback)\(\s*"([\w.]+)")re");
    std::vector<std::pair<std::string, std::string>> calls;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string text = readAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string args = callText(text, static_cast<size_t>(it->position(1) + (*it)[1].length() + 1));
            std::string kinds = ((*it)[1] == "callWithStarBase" ? "c" : "") + kindsIn(args);
            if ((*it)[1] == "findScriptCallback") kinds = "*";  // the site passes its own arguments
            calls.emplace_back((*it)[2], kinds);
        }
    }
    return calls;
}

TEST(ScriptContract, EverySessionCallIsDeclaredWithItsKinds) {
    const auto calls = sessionCalls();
    std::set<std::string> names;
    for (const auto& [name, kinds] : calls) {
        names.insert(name);
        const gameAPI::ScriptCallback* declared = game::findScriptCallback(name);
        ASSERT_TRUE(declared) << name;
        if (kinds == "*") continue;
        EXPECT_TRUE(gameAPI::matchesCallback(*declared, argsOfKinds(kinds)))
            << name << " called with \"" << kinds << "\"";
        EXPECT_EQ(declared->target, gameAPI::ScriptCallback::kGlobal) << name;
    }
    // The scan itself works: a plain call, a table's function, the profile documents' and
    // the map objects' calls are found.
    EXPECT_TRUE(names.count("onStarBaseFound"));
    EXPECT_TRUE(names.count("Loading.setDownloadProgress"));
    EXPECT_TRUE(names.count("luaCheckNeedDownloadResources"));
    EXPECT_TRUE(names.count("setStarbaseObjectAPI"));
    // The names the session keeps in variables.
    for (const char* chosen : {"onChatConnected", "onChatNotConnected", "onSaveProfile", "onLoadProfileServer"})
        EXPECT_TRUE(game::findScriptCallback(chosen)) << chosen;
    game::setCanReceiveDownloadSize(true);
    EXPECT_TRUE(game::findScriptCallback(game::getDownloadSizeReceiver()));
    game::setCanReceiveDownloadSize(false);
    // Nothing is declared that no source calls.
    for (const auto& c : game::scriptCallbacks())
        EXPECT_TRUE(names.count(c.name) || game::findScriptCallback(c.name)) << c.name;

    EXPECT_STREQ(gameAPI::profile::connectionStateCallback().name, "onInternetConnectionStateChanged");
    EXPECT_TRUE(gameAPI::matchesCallback(gameAPI::profile::connectionStateCallback(), {ScriptArg::i(0)}));
    // The player's record answers a rename through a table's function.
    EXPECT_STREQ(gameAPI::PlayerInfo::nameSetupCallback().name, "GUICallbackCenter.onPlayerNameSetup");
    EXPECT_EQ(gameAPI::PlayerInfo::nameSetupCallback().target, gameAPI::ScriptCallback::kGlobal);
    EXPECT_TRUE(gameAPI::matchesCallback(gameAPI::PlayerInfo::nameSetupCallback(), {ScriptArg::i(0)}));
}

// A global function `Table.name` or `name` that a shipped script defines: a function
// statement, an assignment, or a field of the table's constructor.
bool definesGlobal(const std::string& scripts, const std::string& fullName) {
    const size_t dot = fullName.find('.');
    if (dot == std::string::npos)
        return std::regex_search(scripts, std::regex("(^|\\n)\\s*(function\\s+" + fullName + "\\s*\\(|" + fullName +
                                                     "\\s*=\\s*function)"));
    const std::string table = fullName.substr(0, dot), name = fullName.substr(dot + 1);
    return std::regex_search(scripts, std::regex("function\\s+" + table + "[.:]" + name + "\\s*\\(|\\b" + table +
                                                     "\\." + name + "\\s*=|\\b" + table + "\\s*=[^\\n]*\\{[^}\\n]*\\b" +
                                                     name + "\\s*="));
}

TEST(ScriptContract, ShippedScriptsDefineTheSessionsGlobals) {
    std::string scripts;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KORVESSA_SOURCE_ROOT) / "data" / "scripts"))
        if (entry.path().extension() == ".lua") scripts += readAll(entry.path()) + "\n";
    game::setCanReceiveDownloadSize(true);
    // Called only once the scripts ask for it ("game_setCanReceiveDownloadSize").
    const std::string optIn = game::getDownloadSizeReceiver();
    game::setCanReceiveDownloadSize(false);
    for (const auto& c : game::scriptCallbacks())
        if (c.target == gameAPI::ScriptCallback::kGlobal && c.name != optIn)
            EXPECT_TRUE(definesGlobal(scripts, c.name)) << c.name;
    EXPECT_FALSE(definesGlobal(scripts, "noSuchGlobal"));
    EXPECT_FALSE(definesGlobal(scripts, "Loading.noSuchFunction"));
}

// The one call path: a global or a table's function, an object of a bound class pushed by
// its own function (nil when there is none), and no call when that function pushes nothing.
TEST(ScriptContract, TheCallPathPushesBoundObjects) {
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    ASSERT_TRUE(script.run("seen = {} function hear(a, b) seen[#seen + 1] = tostring(a) .. ',' .. tostring(b) "
                           "return 7 end T = {hear = hear}"));
    static int pushed = 0;
    const auto pushText = [](lua_State* L, void* object) {
        ++pushed;
        lua_pushstring(L, static_cast<const char*>(object));
        return true;
    };
    const auto pushNothing = [](lua_State*, void*) { return false; };
    char text[] = "bound";
    const gameAPI::ScriptCallback hear{"hear", "cn", gameAPI::ScriptCallback::kGlobal};
    const gameAPI::ScriptCallback inTable{"T.hear", "c", gameAPI::ScriptCallback::kGlobal};
    gameAPI::ScriptResult result;
    const ScriptArg full[] = {ScriptArg::boundObject(text, pushText), ScriptArg::num(2)};
    EXPECT_TRUE(gameplay_script::callGlobal(hear, full, &result));
    EXPECT_EQ(result.kind, gameAPI::ScriptResult::kNumber);
    const ScriptArg none[] = {ScriptArg::boundObject(nullptr, pushText)};
    EXPECT_TRUE(gameplay_script::callGlobal(inTable, none));
    const ScriptArg refused[] = {ScriptArg::boundObject(text, pushNothing)};
    EXPECT_FALSE(gameplay_script::callGlobal(inTable, refused));
    {
        test::LogCapture log;
        const ScriptArg other[] = {ScriptArg::num(1)};
        EXPECT_TRUE(gameplay_script::callGlobal(hear, other));
        EXPECT_TRUE(log.contains("Script global \"hear\" takes arguments \"cn\"."));
    }
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(script.eval("table.concat(seen, ';')"), "bound,2;nil,nil;1,nil");
    script.stop();
}

}  // namespace
}  // namespace lua_support_test
