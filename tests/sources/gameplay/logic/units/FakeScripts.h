#pragma once
// Script objects of the unit tests: a table of answers per (script reference, method) and a
// record of every call the logics made, installed as the battle model's script hooks.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sources/gameplay/map/script_calls.h"
#include "tests/support/Restore.h"

namespace units_test {

struct ScriptCall {
    int32_t ref;
    std::string method;
    std::vector<gameAPI::ScriptArg> args;
};

class FakeScripts {
public:
    FakeScripts();
    ~FakeScripts();
    FakeScripts(const FakeScripts&) = delete;
    FakeScripts& operator=(const FakeScripts&) = delete;

    void answerNumber(int32_t ref, const std::string& method, double value);
    void answerBool(int32_t ref, const std::string& method, bool value);
    void answerString(int32_t ref, const std::string& method, const std::string& value);
    // Runs `action` when `method` of `ref` is called (after recording the call).
    void onCall(int32_t ref, const std::string& method, std::function<void()> action);

    const std::vector<ScriptCall>& calls() const { return mCalls; }
    // The calls to `ref`, by method name, in order.
    std::vector<std::string> methods(int32_t ref) const;
    // The calls of `method` to `ref`.
    std::vector<ScriptCall> callsOf(int32_t ref, const std::string& method) const;
    int32_t count(int32_t ref, const std::string& method) const;
    void clear() { mCalls.clear(); }

private:
    static bool call(int32_t ref, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
                     gameAPI::ScriptResult* result);

    std::map<std::pair<int32_t, std::string>, gameAPI::ScriptResult> mAnswers;
    std::vector<ScriptCall> mCalls;
    std::map<std::pair<int32_t, std::string>, std::function<void()>> mActions;
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
};

}  // namespace units_test
