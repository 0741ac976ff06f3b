// The offline state "om" as it is read when the mode is entered: whatever the bytes, a
// state that is taken is a dictionary, and written again it reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/quiet.h"
#include "sources/developer/offline_mode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ordered_plist::Node state;
    if (!offline_mode::readStateFile(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), state)) return 0;
    if (state.type != plist::tDict) __builtin_trap();
    const std::string again = offline_mode::buildStateFile(state);
    ordered_plist::Node back;
    if (!again.empty() && !offline_mode::readStateFile(again.data(), static_cast<uint32_t>(again.size()), back))
        __builtin_trap();
    if (!again.empty() && offline_mode::buildStateFile(back) != again) __builtin_trap();
    return 0;
}
