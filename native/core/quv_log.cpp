#include "core/quv_log.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/task.h"

PlatformCallbacks gPlatformCallbacks;

void clearPlatformCallbacks() { gPlatformCallbacks = PlatformCallbacks{}; }

namespace {

// Level tags printed in front of each prefix; all empty in this build.
const char* const kLevelTags[6] = {"", "", "", "", "", ""};

FILE* gLogFile = nullptr;
task::CriticalSection* gLogLock = nullptr;
int gConsoleIsTerminal = -1;
quv_log_detail::Sink gSink = nullptr;
void* gSinkData = nullptr;
// Guards the sink on its own: the log lock exists only after initLock, and a worker thread
// may log while a test swaps the sink. Held across the call so that no piece reaches a sink
// after setSink has replaced it.
std::recursive_mutex gSinkMutex;
bool gStandardOutputs = true;

std::atomic<bool> gAsserting{false};
quv_assert_detail::ScriptStackProvider gScriptStackProvider = nullptr;

const char* colourFor(int level) {
    switch (level) {
    case elCriticalError:
    case elAssert: return "\x1b[30;101m";
    case elError: return "\x1b[91m";
    case elWarning: return "\x1b[93m";
    case elScript: return "\x1b[96m";
    default: return "\x1b[0m";
    }
}

void setConsoleColour(int level) {
    if (!gStandardOutputs) return;
    if (gConsoleIsTerminal < 0) gConsoleIsTerminal = isatty(STDOUT_FILENO) ? 1 : 0;
    if (gConsoleIsTerminal) fputs(colourFor(level), stdout);
}

// Writes one piece to every output. stdout and the file are written straight from the
// format, so a piece of any length reaches them whole.
void writePiece(int level, const char* format, va_list args) {
    va_list a;
    if (gStandardOutputs) {
        va_copy(a, args);
        vfprintf(stdout, format, a);
        va_end(a);
        fflush(stdout);
        if (!gLogFile) gLogFile = fopen("log.txt", "w");
    }
    if (gStandardOutputs && gLogFile) {
        va_copy(a, args);
        vfprintf(gLogFile, format, a);
        va_end(a);
        fflush(gLogFile);
    }
    std::lock_guard<std::recursive_mutex> sinkGuard(gSinkMutex);
    if (gSink) {
        char buf[16536];
        va_copy(a, args);
        vsnprintf(buf, sizeof(buf), format, a);
        va_end(a);
        gSink(level, buf, gSinkData);
    }
}

void writePieceF(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writePiece(level, format, args);
    va_end(args);
}

const char* afterLastBackslashOrSlash(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

}  // namespace

namespace quv_log_detail {

void initLock() {
    if (!gLogLock) gLogLock = task::createCriticalSection();
}

void shutdownLock() {
    task::CriticalSection* cs = gLogLock;
    gLogLock = nullptr;
    task::deleteCriticalSection(cs);
}

void setSink(Sink sink, void* userData) {
    task::ScopedLock lock(gLogLock);
    std::lock_guard<std::recursive_mutex> sinkGuard(gSinkMutex);
    gSink = sink;
    gSinkData = userData;
}

void setStandardOutputs(bool on) {
    task::ScopedLock lock(gLogLock);
    gStandardOutputs = on;
}

const char* shortFunctionName(const char* pretty, char* out, unsigned outSize) {
    if (!pretty || outSize == 0) return "";
    // Drop the anonymous namespace as clang and g++ spell it; clang's parenthesis would
    // otherwise be taken for the argument list.
    static constexpr std::string_view kAnon[] = {"(anonymous namespace)::", "{anonymous}::"};
    char tmp[512];
    unsigned n = 0;
    for (const char* p = pretty; *p && n + 1 < sizeof(tmp);) {
        bool skipped = false;
        for (std::string_view anon : kAnon) {
            if (strncmp(p, anon.data(), anon.size()) == 0) {
                p += anon.size();
                skipped = true;
                break;
            }
        }
        if (!skipped) tmp[n++] = *p++;
    }
    tmp[n] = 0;
    const char* end = strchr(tmp, '(');
    if (!end) end = tmp + n;
    // "operator()" keeps its own parentheses.
    if (end - tmp >= 8 && strncmp(end - 8, "operator", 8) == 0 && end[1] == ')') end += 2;
    const char* begin = end;
    int depth = 0;
    while (begin > tmp) {
        char c = begin[-1];
        if (c == '>') ++depth;
        else if (c == '<') --depth;
        else if (c == ' ' && depth == 0) break;
        --begin;
    }
    unsigned len = static_cast<unsigned>(end - begin);
    if (len >= outSize) len = outSize - 1;
    memcpy(out, begin, len);
    out[len] = 0;
    return out;
}

}  // namespace quv_log_detail

const char* quv_log_detail_fn(const char* pretty) {
    thread_local char buf[256];
    return quv_log_detail::shortFunctionName(pretty, buf, sizeof(buf));
}

void quv_logv(int level, const char* file, const char* function, int line, const char* format, va_list args) {
    task::ScopedLock lock(gLogLock);
    setConsoleColour(level);
    if (level < elCriticalError || level > elAssert) return;
    if (!file) file = "";
    if (!function) function = "";
    if (level == elScript) {
        writePieceF(level, " > %s:  ", file);
    } else if (level == elWarning || level == elInfo) {
        writePieceF(level, "%s * %s > %s() [%d]:  ", kLevelTags[level], afterLastBackslashOrSlash(file), function, line);
    } else {
        writePieceF(level, "%s## %s > %s() [%d]:  ", kLevelTags[level], afterLastBackslashOrSlash(file), function, line);
    }
    if (format) writePiece(level, format, args);
    if (level == elCriticalError) _quv_log_assert("native/core/quv_log", 274, "lvl != elCriticalError", "%s", "");
}

void quv_log(int level, const char* file, const char* function, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    quv_logv(level, file, function, line, format, args);
    va_end(args);
}

void quv_log_append(const char* format, ...) {
    if (!format) return;
    task::ScopedLock lock(gLogLock);
    va_list args;
    va_start(args, format);
    writePiece(-1, format, args);
    va_end(args);
}

namespace quv_assert_detail {
void setScriptStackProvider(ScriptStackProvider provider) { gScriptStackProvider = provider; }
bool isAsserting() { return gAsserting.load(); }
}  // namespace quv_assert_detail

namespace {
// Base name: the text after the last separator that is not the first character.
const char* baseNameOf(const char* file) {
    const char* base = file;
    for (char sep : {'/', '\\'}) {
        const char* last = strrchr(base, sep);
        if (last && last != base) base = last + 1;
    }
    return base;
}
}  // namespace

void _quv_log_assert(const char* file, unsigned line, const char* expression, const char* format, ...) {
    if (gAsserting.load()) return;
    if (gAsserting.exchange(true)) return;
    if (!file) file = "";
    if (!expression) expression = "";

    quv_log(elAssert, "native/core/prerequisites", "_quv_log_assert", 105,
            "!!!!!assertion fault in file %s at line %d with expresion '%s'\n", file, static_cast<int>(line),
            expression);
    const char* base = baseNameOf(file);

    simple_string<2048> extra;
    if (format && *format) {
        char buf[2048];
        va_list args;
        va_start(args, format);
        vsnprintf(buf, sizeof(buf), format, args);
        va_end(args);
        extra.append(buf);
    }
    if (gScriptStackProvider) {
        char stack[2048];
        stack[0] = 0;
        gScriptStackProvider(stack, sizeof(stack));
        if (stack[0]) {
            if (!extra.empty()) extra.append(", ");
            extra.append("lua callstack");
            extra.append(stack);
        }
    }
    if (!extra.empty()) {
        if (gPlatformCallbacks.setDiagnosticText) gPlatformCallbacks.setDiagnosticText(extra.c_str());
        quv_log(elInfo, "native/core/prerequisites", "_quv_log_assert", 139, "Additional info:\n%s\n", extra.c_str());
    }
    if (gPlatformCallbacks.onAssertion)
        gPlatformCallbacks.onAssertion(base, static_cast<int>(line), expression, extra.c_str());
    gAsserting.store(false);
}

namespace {
quv_malloc_detail::Allocator gAllocator = nullptr;
}

namespace quv_malloc_detail {
void setAllocator(Allocator allocator) { gAllocator = allocator; }
}  // namespace quv_malloc_detail

void* quv_malloc(int size) {
    size_t bytes = static_cast<unsigned>(size);
    void* p = gAllocator ? gAllocator(bytes) : malloc(bytes);
    if (!p) {
        quv_log(elError, "native/core/prerequisites", "quv_malloc", 53,
                "quv_malloc fail to allocate data with size %u\n", static_cast<unsigned>(size));
        EventManager::instance()->sendEvent(EVENT_MEMORY_ALLOCATION_FAILURE,
                                            reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<unsigned>(size))));
    }
    return p;
}
