#pragma once
// Process-wide log: standard output and "log.txt", one line per call.

#include <cstdarg>

enum LogLevel {
    elCriticalError = 0,  // logged, then an assertion is raised
    elError = 1,
    elWarning = 2,
    elInfo = 3,
    elScript = 4,  // script output; `file` carries the script position
    elAssert = 5,  // the assertion banner
};

void quv_log(int level, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void quv_logv(int level, const char* file, const char* function, int line, const char* format, va_list args);
// Continues the current line: no prefix, no colour change.
void quv_log_append(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace quv_log_detail {
// Creates the log lock; called once by the application before worker threads exist.
void initLock();
void shutdownLock();
// Extra receiver of every written piece (tests capture the log through it).
using Sink = void (*)(int level, const char* text, void* userData);
void setSink(Sink sink, void* userData);
// Off: nothing reaches standard output or "log.txt" (the sink still receives every piece).
// Fuzz targets run millions of inputs and switch it off.
void setStandardOutputs(bool on);
// "int A::b(int) const" -> "A::b"; a plain name is returned unchanged. The anonymous
// namespace is dropped in both spellings ("(anonymous namespace)::", "{anonymous}::").
const char* shortFunctionName(const char* pretty, char* out, unsigned outSize);
}  // namespace quv_log_detail

#define QUV_LOG(level, ...) ::quv_log((level), __FILE__, ::quv_log_detail_fn(__PRETTY_FUNCTION__), __LINE__, __VA_ARGS__)
#define QUV_LOG_CRITICAL(...) QUV_LOG(elCriticalError, __VA_ARGS__)
#define QUV_LOG_ERROR(...) QUV_LOG(elError, __VA_ARGS__)
#define QUV_LOG_WARNING(...) QUV_LOG(elWarning, __VA_ARGS__)
#define QUV_LOG_INFO(...) QUV_LOG(elInfo, __VA_ARGS__)

// The qualified function name from __PRETTY_FUNCTION__, in a per-thread buffer.
const char* quv_log_detail_fn(const char* pretty);
