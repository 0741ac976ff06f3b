#include "sources/gameplay/logic/unit_script.h"

#include "core/quv_log.h"
#include "sources/gameplay/map/script_calls.h"

namespace unit_script {
namespace {

const char* typeName(const gameAPI::ScriptResult& r) {
    switch (r.kind) {
        case gameAPI::ScriptResult::kBool: return "boolean";
        case gameAPI::ScriptResult::kNumber: return "number";
        case gameAPI::ScriptResult::kString: return "string";
        default: return "nil";
    }
}

}  // namespace

int32_t callInt(int32_t scriptRef, const char* method) {
    gameAPI::ScriptResult r;
    if (!gameplay::callLuaObj(scriptRef, method, nullptr, 0, &r)) return 0;  // logged by the call
    if (r.kind != gameAPI::ScriptResult::kNumber) {
        QUV_LOG_WARNING("function must return a number, actual return type is [%s]\n", typeName(r));
        return 0;
    }
    // Outside int32 (or NaN) the conversion would be undefined.
    if (!(r.number > -2147483649.0 && r.number < 2147483648.0)) return 0;
    return static_cast<int32_t>(r.number);
}

}  // namespace unit_script
