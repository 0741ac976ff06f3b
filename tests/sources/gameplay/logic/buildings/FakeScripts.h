#pragma once
// Script objects as a table: every call the battle model makes into a script object is
// recorded as "ref:method(args)" and answered from the answers a test set for that object
// and method (nil when none was set).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sources/gameplay/map/script_calls.h"
#include "tests/support/Restore.h"

namespace buildings_test {

class FakeScripts {
public:
    using Answer = std::function<gameAPI::ScriptResult(const std::vector<gameAPI::ScriptArg>& args)>;

    // Installs itself as the script layer; the destructor removes it.
    FakeScripts();
    ~FakeScripts();
    FakeScripts(const FakeScripts&) = delete;
    FakeScripts& operator=(const FakeScripts&) = delete;

    void answer(int32_t ref, const std::string& method, bool value);
    void answer(int32_t ref, const std::string& method, double value);
    void answer(int32_t ref, const std::string& method, Answer answer);

    // Calls of `ref` to `method` (any arguments).
    int count(int32_t ref, const std::string& method) const;
    bool called(const std::string& call) const;
    void clear() { calls.clear(); }

    std::vector<std::string> calls;

private:
    static bool onCall(int32_t ref, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
                       gameAPI::ScriptResult* result);

    std::map<std::pair<int32_t, std::string>, Answer> mAnswers;
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
};

}  // namespace buildings_test
