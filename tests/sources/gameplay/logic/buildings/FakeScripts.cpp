#include "tests/sources/gameplay/logic/buildings/FakeScripts.h"

#include <cstdio>

namespace buildings_test {

namespace {

FakeScripts* gInstance = nullptr;

std::string describe(const gameAPI::ScriptArg& a) {
    char text[64];
    switch (a.kind) {
        case gameAPI::ScriptArg::kNumber:
            std::snprintf(text, sizeof(text), "%g", a.number);
            return text;
        case gameAPI::ScriptArg::kBool:
            return a.boolean ? "true" : "false";
        case gameAPI::ScriptArg::kVec2:
            std::snprintf(text, sizeof(text), "(%g,%g)", double(a.point.x), double(a.point.y));
            return text;
        case gameAPI::ScriptArg::kMapObject:
            return a.object ? "object" : "nil";
        default:
            return "nil";
    }
}

}  // namespace

FakeScripts::FakeScripts() {
    gInstance = this;
    gameplay::ScriptHooks hooks;
    hooks.call = &FakeScripts::onCall;
    hooks.release = [](int32_t) {};
    gameplay::setScriptHooks(hooks);
}

FakeScripts::~FakeScripts() {
    gameplay::setScriptHooks({});
    gInstance = nullptr;
}

void FakeScripts::answer(int32_t ref, const std::string& method, bool value) {
    answer(ref, method, [value](const std::vector<gameAPI::ScriptArg>&) {
        gameAPI::ScriptResult r;
        r.kind = gameAPI::ScriptResult::kBool;
        r.boolean = value;
        return r;
    });
}

void FakeScripts::answer(int32_t ref, const std::string& method, double value) {
    answer(ref, method, [value](const std::vector<gameAPI::ScriptArg>&) {
        gameAPI::ScriptResult r;
        r.kind = gameAPI::ScriptResult::kNumber;
        r.number = value;
        return r;
    });
}

void FakeScripts::answer(int32_t ref, const std::string& method, Answer answer) {
    mAnswers[{ref, method}] = std::move(answer);
}

int FakeScripts::count(int32_t ref, const std::string& method) const {
    const std::string prefix = std::to_string(ref) + ":" + method + "(";
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

bool FakeScripts::called(const std::string& call) const {
    for (const std::string& c : calls)
        if (c == call) return true;
    return false;
}

bool FakeScripts::onCall(int32_t ref, const char* method, const gameAPI::ScriptArg* args, int32_t numArgs,
                         gameAPI::ScriptResult* result) {
    if (!gInstance) return false;
    std::vector<gameAPI::ScriptArg> list(args, args + numArgs);
    std::string call = std::to_string(ref) + ":" + method + "(";
    for (int32_t i = 0; i < numArgs; ++i) call += (i ? "," : "") + describe(args[i]);
    gInstance->calls.push_back(call + ")");
    auto it = gInstance->mAnswers.find({ref, method});
    if (it == gInstance->mAnswers.end()) return true;
    const gameAPI::ScriptResult r = it->second(list);
    if (result) *result = r;
    return true;
}

}  // namespace buildings_test
