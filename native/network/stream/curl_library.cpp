#include "network/stream/curl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "core/quv_log.h"

namespace quv_curl {

namespace {

const char* gLibraryName = "libcurl.so.4";
std::once_flag gOnce;
Library gLibrary;
const Library* gLoaded = nullptr;

template <class F>
bool bind(void* handle, const char* soname, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f) QUV_LOG_ERROR("CURL library '%s' has no '%s'!\n", soname, name);
    return f != nullptr;
}

}  // namespace

bool openLibrary(const char* soname, Library& out) {
    // Local: its symbols stay out of the lookups of every library loaded later.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        QUV_LOG_ERROR("Fail to load CURL library '%s': %s\n", soname, dlerror());
        return false;
    }
    Library lib;
    bool ok = true;
#define QUV_CURL_BIND(member, name) ok = bind(handle, soname, #name, lib.member) && ok;
    QUV_CURL_FUNCTIONS(QUV_CURL_BIND)
#undef QUV_CURL_BIND
    if (!ok) {
        dlclose(handle);
        return false;
    }
    const CURLcode res = lib.globalInit(CURL_GLOBAL_ALL);
    if (res != CURLE_OK) {
        // Left open: a failed global initialisation may have started some of it.
        QUV_LOG_ERROR("Fail to initialize CURL library, error code is '%d'!\n", (int)res);
        return false;
    }
    out = lib;
    return true;
}

const Library* library() {
    std::call_once(gOnce, [] {
        if (openLibrary(gLibraryName, gLibrary)) gLoaded = &gLibrary;
    });
    return gLoaded;
}

void setLibraryName(const char* soname) { gLibraryName = soname; }

}  // namespace quv_curl
