#pragma once
// Script text for tests of what the native side calls into a script: the global `calls`
// gets one line per call, "name arg arg" (a cell written "x,y"). The text handed in runs
// in the same chunk after it and may use its locals: `note(line)`, `text(value)` and
// `recorder(name)`, a function that notes its calls under `name`. takeCalls reads them.

#include <string>
#include <vector>

#include "tests/support/ScriptRunner.h"

namespace test {

inline std::string withCallRecorder(const char* script) {
    return std::string(R"(
calls = {}
local function note(s) calls[#calls + 1] = s end
local function text(v)
    if type(v) == "table" then return v.x .. "," .. v.y end
    return tostring(v)
end
local function recorder(name)
    return function(...)
        local parts = {name}
        for i = 1, select("#", ...) do parts[#parts + 1] = text(select(i, ...)) end
        note(table.concat(parts, " "))
    end
end
)") + script;
}

// The calls noted so far, in order; the record starts empty again.
inline std::vector<std::string> takeCalls(ScriptRunner& script) {
    std::vector<std::string> out;
    const int n = std::stoi(script.eval("#calls"));
    for (int i = 1; i <= n; ++i) out.push_back(script.eval("calls[" + std::to_string(i) + "]"));
    script.run("calls = {}");
    return out;
}

}  // namespace test
