// The contract between the star base model and its scripts: every name the model's
// sources call on the base's script object is declared, with its argument kinds, and
// the shipped handler object answers only declared names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "sources/gameAPI/logic/StarBaseView.h"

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

// The method names the model's sources hand to the base's callScript: a call on a base
// (`->callScript(`, `.callScript(`), any callScript inside the model, and the model's
// forwarders. Names sit in literals before the argument list (one, or two in a choice).
std::map<std::string, std::string> calledNames() {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "sources";
    const std::regex call(R"((->|\.|\b)(callScript|tellScripts|handleStateEvent)\()");
    const std::regex literal(R"re("(\w+)")re");
    std::map<std::string, std::string> names;  // name -> where it was seen
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".cpp") continue;
        const bool model = entry.path().generic_string().find("/sources/gameAPI/") != std::string::npos;
        const std::string text = readAll(entry.path());
        // The expression is slow; most files have no call at all.
        if (text.find("callScript(") == std::string::npos && text.find("tellScripts(") == std::string::npos &&
            text.find("handleStateEvent(") == std::string::npos)
            continue;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (m[1].str().empty() && m[2] == "callScript" && !model) continue;  // a global or a map object
            const size_t open = static_cast<size_t>(m.position(0) + m.length(0));
            const std::string args = callText(text, open);
            const std::string head = m[2] == "handleStateEvent" ? args : args.substr(0, args.find('{'));
            for (auto l = std::sregex_iterator(head.begin(), head.end(), literal); l != std::sregex_iterator(); ++l)
                names.emplace((*l)[1], entry.path().filename().string());
        }
    }
    return names;
}

TEST(ScriptContract, EveryNameTheModelCallsIsDeclared) {
    const auto names = calledNames();
    // The scan itself works: the most frequent calls are found.
    ASSERT_TRUE(names.count("onChangeResourcesCount"));
    ASSERT_TRUE(names.count("onUpgradeComplete"));
    ASSERT_TRUE(names.count("onProductionTechsStart")) << "both names of a choice";
    ASSERT_TRUE(names.count("onPlayerMassacreLoaded")) << "a forwarder's name";
    for (const auto& [name, file] : names) EXPECT_TRUE(gameAPI::findStarBaseCallback(name)) << name << " in " << file;
}

TEST(ScriptContract, ShippedHandlersAnswerOnlyDeclaredNames) {
    const fs::path root = fs::path(KORVESSA_SOURCE_ROOT) / "data" / "scripts";
    // `function GameAPIEventHandler:name(` / `.name(`, and `GameAPIEventHandler.name =`.
    const std::regex handler(R"(\bGameAPIEventHandler[.:](\w+)\s*(\(|=[^=]))");
    std::set<std::string> handled;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".lua") continue;
        const std::string text = readAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), handler); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            if (name.rfind("__", 0) == 0) continue;  // metamethods
            handled.insert(name);
            EXPECT_TRUE(gameAPI::findStarBaseCallback(name)) << name << " in " << entry.path().filename();
        }
    }
    EXPECT_TRUE(handled.count("onChangeResourcesCount"));
    EXPECT_TRUE(handled.count("onUpgradeComplete"));
}

TEST(ScriptContract, DeclarationsCheckArgumentKinds) {
    const gameAPI::ScriptCallback* crystals = gameAPI::findStarBaseCallback("onCrystalsChange");
    ASSERT_TRUE(crystals);
    EXPECT_TRUE(gameAPI::matchesCallback(*crystals, {ScriptArg::i(5), ScriptArg::t("reason")}));
    EXPECT_FALSE(gameAPI::matchesCallback(*crystals, {ScriptArg::i(5)}));
    EXPECT_FALSE(gameAPI::matchesCallback(*crystals, {ScriptArg::t("reason"), ScriptArg::i(5)}));
    EXPECT_FALSE(gameAPI::findStarBaseCallback("onResourcesChanged"));
    EXPECT_FALSE(gameAPI::findStarBaseCallback(""));
}

}  // namespace
}  // namespace lua_support_test
