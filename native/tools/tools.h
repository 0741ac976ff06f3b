#pragma once
// Small free helpers shared by many modules.

#include <cstdint>
#include <string>

#include "core/containers/simple_string.h"

// Timing of one network request in milliseconds, filled by the transport.
struct NetworkTimings {
    int32_t valid;  // non-zero when the times were measured
    int32_t lookup;
    int32_t connect;
    int32_t appConnect;
    int32_t preTransfer;
    int32_t startTransfer;
    int32_t endTransfer;
    int32_t total;
    int32_t download;
    int32_t upload;
};

namespace tools {

// Standard CRC-32 (as zlib computes it).
uint32_t crc32(const void* data, int len);
// MD5 digest as 32 lowercase hexadecimal digits.
void md5Hex(const void* data, int size, simple_string<33>& out);

// UTF-16 <-> UTF-8. The terminating zero is converted too, so the result holds a final
// NUL inside its length. With `out` null the result lives in a per-thread string that
// the next call of the same function overwrites.
const char* wideToUtf8(const char16_t* text, std::string* out);
const char16_t* utf8ToWide(const char* text, std::u16string* out);

// ASCII case changes into a per-thread string that the next call overwrites.
const char* toLowerCase(const char* s);
const char* toUpperCase(const char* s);

// Splits at the last '/': folder (without the slash), file name and extension (from the
// last dot on, when the dot is not the name's first character). Null outputs are skipped;
// without `keepExtension` the file name loses the extension.
void splitPath(const simple_string<512>& path, simple_string<256>* folder, simple_string<128>* fileName,
               simple_string<16>* ext, bool keepExtension);
// Index of the last '/' of the path, or -1.
int getLastSlashPos(const char* path);

// Appends "result|r|network_code|c|ns_lookup|t|..." without the final "|".
template <unsigned N>
void appendNetworkStats(simple_string<N>& out, bool result, int networkCode, const NetworkTimings* t) {
    out.appendFormat("result|%d|", result ? 1 : 0);
    if (networkCode > 0) out.appendFormat("network_code|%d|", networkCode);
    if (t && t->valid) {
        out.appendFormat("ns_lookup|%d|ns_connect|%d|ns_app_connect|%d|ns_pre_transfer|%d|", t->lookup, t->connect,
                         t->appConnect, t->preTransfer);
        out.appendFormat("ns_start_transfer|%d|ns_end_transfer|%d|ns_total|%d|", t->startTransfer, t->endTransfer,
                         t->total);
        out.appendFormat("ns_download|%d|ns_upload|%d|", t->download, t->upload);
    }
    if (out.endsWith("|")) out.removeLast(1);
}

}  // namespace tools
