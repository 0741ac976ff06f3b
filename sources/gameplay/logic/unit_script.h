#pragma once
// Reading the unit script's answers as the script converters do (private to the unit logic).

#include <cstdint>

namespace unit_script {

// The number `method` answers, truncated; a non-number answer logs "function must return a
// number, actual return type is [...]" and reads 0, as does a failed call.
int32_t callInt(int32_t scriptRef, const char* method);

}  // namespace unit_script
