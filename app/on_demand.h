#pragma once
// A shared library the program opens when one of its functions is first called: linked
// as it is, it and the libraries beneath it would be loaded and relocated at every start,
// and every later symbol lookup of the process (the GL driver's among them) would search
// them. The forwarders are defined in the program only (linked with --as-needed, which
// then leaves the library out of its needed ones); tests and tools link the library itself.
#include <dlfcn.h>

#include <mutex>

#include "core/quv_log.h"

namespace on_demand {

struct Library {
    const char* soname;
    std::once_flag once{};
    void* handle = nullptr;
};

// The function `name` of `lib`, which is opened on the first call (local: its symbols
// stay out of later lookups); null after one logged error when it cannot be opened.
inline void* symbol(Library& lib, const char* name) {
    std::call_once(lib.once, [&lib] {
        lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) QUV_LOG_ERROR("Couldn't load '%s': %s\n", lib.soname, dlerror());
    });
    if (!lib.handle) return nullptr;
    void* f = dlsym(lib.handle, name);
    if (!f) QUV_LOG_ERROR("'%s' has no '%s'\n", lib.soname, name);
    return f;
}

}  // namespace on_demand

// The body of a forwarder: resolved once per function; `fallback` is the answer of a
// failed call when the function cannot be had.
#define KORVESSA_ON_DEMAND(lib, name, fallback, ...)           \
    static void* const real = ::on_demand::symbol(lib, #name); \
    if (!real) return fallback;                                \
    return reinterpret_cast<decltype(&name)>(real)(__VA_ARGS__)
