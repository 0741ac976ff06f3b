#pragma once
// libcurl, opened when a transfer first needs it: linked as it is, it and the twenty
// libraries beneath it would be loaded and relocated at every start of the program,
// and every later symbol lookup of the process would search them.

#include <curl/curl.h>

// The libcurl functions the transports call: (member, libcurl name).
#define QUV_CURL_FUNCTIONS(X)                      \
    X(globalInit, curl_global_init)                \
    X(easyInit, curl_easy_init)                    \
    X(easyCleanup, curl_easy_cleanup)              \
    X(easyReset, curl_easy_reset)                  \
    X(easySetopt, curl_easy_setopt)                \
    X(easyGetinfo, curl_easy_getinfo)              \
    X(easyPerform, curl_easy_perform)              \
    X(easyStrerror, curl_easy_strerror)            \
    X(slistAppend, curl_slist_append)              \
    X(slistFreeAll, curl_slist_free_all)           \
    X(multiInit, curl_multi_init)                  \
    X(multiCleanup, curl_multi_cleanup)            \
    X(multiSetopt, curl_multi_setopt)              \
    X(multiAddHandle, curl_multi_add_handle)       \
    X(multiRemoveHandle, curl_multi_remove_handle) \
    X(multiPerform, curl_multi_perform)            \
    X(multiPoll, curl_multi_poll)                  \
    X(multiWakeup, curl_multi_wakeup)              \
    X(multiInfoRead, curl_multi_info_read)

namespace quv_curl {

struct Library {
#define QUV_CURL_MEMBER(member, name) decltype(&name) member = nullptr;
    QUV_CURL_FUNCTIONS(QUV_CURL_MEMBER)
#undef QUV_CURL_MEMBER
};

// Opens libcurl and runs its global initialisation, once for the process, from any
// thread; null, after one logged error, when the library cannot be opened, lacks a
// function or does not initialise. Every handle and list comes from this table.
const Library* library();

// What library() opens ("libcurl.so.4"); only before its first call (tests).
void setLibraryName(const char* soname);

// One attempt to open `soname` into `out`, uncached (library() makes it once).
bool openLibrary(const char* soname, Library& out);

}  // namespace quv_curl
