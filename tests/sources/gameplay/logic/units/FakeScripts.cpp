#include "tests/sources/gameplay/logic/units/FakeScripts.h"

#include <utility>

namespace units_test {
namespace {
FakeScripts* gCurrent = nullptr;
}

FakeScripts::FakeScripts() {
    gCurrent = this;
    gameplay::setScriptHooks({&FakeScripts::call, nullptr, nullptr});
}

FakeScripts::~FakeScripts() {
    gameplay::setScriptHooks({});
    gCurrent = nullptr;
}

void FakeScripts::answerNumber(int32_t ref, const std::string& method, double value) {
    gameAPI::ScriptResult r;
    r.kind = gameAPI::ScriptResult::kNumber;
    r.number = value;
    mAnswers[{ref, method}] = r;
}

void FakeScripts::answerBool(int32_t ref, const std::string& method, bool value) {
    gameAPI::ScriptResult r;
    r.kind = gameAPI::ScriptResult::kBool;
    r.boolean = value;
    mAnswers[{ref, method}] = r;
}

void FakeScripts::answerString(int32_t ref, const std::string& method, const std::string& value) {
    gameAPI::ScriptResult r;
    r.kind = gameAPI::ScriptResult::kString;
    r.text = value;
    mAnswers[{ref, method}] = r;
}

void FakeScripts::onCall(int32_t ref, const std::string& method, std::function<void()> action) {
    mActions[{ref, method}] = std::move(action);
}

std::vector<std::string> FakeScripts::methods(int32_t ref) const {
    std::vector<std::string> out;
    for (const ScriptCall& c : mCalls)
        if (c.ref == ref) out.push_back(c.method);
    return out;
}

std::vector<ScriptCall> FakeScripts::callsOf(int32_t ref, const std::string& method) const {
    std::vector<ScriptCall> out;
    for (const ScriptCall& c : mCalls)
        if (c.ref == ref && c.method == method) out.push_back(c);
    return out;
}

int32_t FakeScripts::count(int32_t ref, const std::string& method) const {
    return static_cast<int32_t>(callsOf(ref, method).size());
}

bool FakeScripts::call(int32_t ref, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
                       gameAPI::ScriptResult* result) {
    if (!gCurrent) return false;
    gCurrent->mCalls.push_back({ref, method, std::vector<gameAPI::ScriptArg>(args, args + numArgs)});
    const auto it = gCurrent->mAnswers.find({ref, method});
    if (result) *result = it == gCurrent->mAnswers.end() ? gameAPI::ScriptResult{} : it->second;
    const auto action = gCurrent->mActions.find({ref, method});
    if (action != gCurrent->mActions.end()) action->second();
    return true;
}

}  // namespace units_test
