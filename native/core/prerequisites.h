#pragma once
// Assertions and checked allocation used by every engine and game file.

#include <cstddef>
#include <cstdint>

#include "core/quv_log.h"

// Reports a failed check and returns; the caller goes on with its own fallback.
void _quv_log_assert(const char* file, unsigned line, const char* expression, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Allocates from the C heap (free with free()); on failure logs, sends event 7 and returns null.
void* quv_malloc(int size);

// Asserts `expr`; evaluates to the truth of `expr` so that callers can write
// `if (!QUV_CHECK(p)) return false;`.
#define QUV_CHECK(expr) ((expr) ? true : (_quv_log_assert(__FILE__, __LINE__, #expr, "%s", ""), false))
#define QUV_ASSERT(expr) ((void)QUV_CHECK(expr))
#define QUV_ASSERT_MSG(expr, ...) \
    ((expr) ? (void)0 : _quv_log_assert(__FILE__, __LINE__, #expr, __VA_ARGS__))
// As QUV_CHECK, with the assertion text given apart from the condition (where the text
// keeps its own wording): `if (!QUV_CHECK_AS(i < n, "index < mNumElems")) return false;`.
#define QUV_CHECK_AS(expr, text) ((expr) ? true : (_quv_log_assert(__FILE__, __LINE__, (text), "%s", ""), false))
#define QUV_ASSERT_AS(expr, text) ((void)QUV_CHECK_AS(expr, text))
// As QUV_CHECK_AS, and a failed check also logs a line at `level` from the calling function.
#define QUV_CHECK_LOG(expr, text, level, ...) \
    ((expr) ? true : (_quv_log_assert(__FILE__, __LINE__, (text), "%s", ""), QUV_LOG(level, __VA_ARGS__), false))
// Assertion at a fixed position (for texts that name a source position of their own).
#define QUV_ASSERT_AT(file, line, exprText) _quv_log_assert((file), (line), (exprText), "%s", "")

#define ARR_SZ(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))

namespace quv_assert_detail {
// Installed by the scripting layer while a script state exists: appends the
// current script call stack ("stack traceback:...") to `out`, at most outSize-1 chars.
using ScriptStackProvider = void (*)(char* out, unsigned outSize);
void setScriptStackProvider(ScriptStackProvider provider);
bool isAsserting();
}  // namespace quv_assert_detail

namespace quv_malloc_detail {
// Replaces the C heap allocation (tests make it fail); null restores malloc.
using Allocator = void* (*)(size_t size);
void setAllocator(Allocator allocator);
}  // namespace quv_malloc_detail
