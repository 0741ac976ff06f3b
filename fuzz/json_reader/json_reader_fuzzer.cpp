// Any text parses or is refused without reading past its end, and a tree that parses
// keeps the reader's promises: types in range, members only on objects, bounded depth.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "tools/json/json.h"

namespace {

void check(const json::Value& v, int depth) {
    if (v.type < json::tNull || v.type > json::tObject || depth > json::kMaxDepth + 1) abort();
    if (v.type != json::tArray && !v.items.empty()) abort();
    if (v.type != json::tObject && !v.members.empty()) abort();
    for (const auto& item : v.items) check(*item, depth + 1);
    for (const auto& [key, member] : v.members) {
        if (v.child(key.c_str()) != member.get() && key.find('\0') == std::string::npos) abort();
        check(*member, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);  // its own NUL at the end
    std::unique_ptr<json::Value> v(json::parse(text.c_str()));
    if (v) check(*v, 0);
    return 0;
}
