#pragma once
// Shared by the ink tests: the oracle's run over our test stories (once per test
// program), and loading a story's compiled JSON into handles.

#include <gtest/gtest.h>

#include <string>

#include "ink/ink.h"

namespace ink_test {

// Why the oracle cannot run (empty when it ran).
const std::string& oracleMissing();
// The JSON inkjs compiled from stories/<name>.ink; empty without the oracle.
std::string storyJson(const char* name);

// Skips a test that needs the oracle when it is missing (fails instead under CI).
#define INK_REQUIRE_ORACLE()                                                                   \
    do {                                                                                       \
        if (!ink_test::oracleMissing().empty()) {                                              \
            if (ink_oracle::requiredHere()) FAIL() << "ink oracle missing: " << ink_test::oracleMissing(); \
            GTEST_SKIP() << "ink oracle missing: " << ink_test::oracleMissing();               \
        }                                                                                      \
    } while (0)

// A story from JSON text, compiled as the dates module does.
inline ink::Story load(const std::string& json) {
    std::string compiled;
    const ink::CompileResult r = ink::compile(json, compiled);
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    return ink::Story::fromCompiled(std::move(compiled));
}

}  // namespace ink_test
