// Strings files reach the parser from the data storage, which downloaded content packages
// overlay, in every language and with their patch overlays. The first byte picks the
// language; the rest holds the four files in reading order (English, the language's, then
// the two patches), split at 0xFF bytes, which UTF-8 text never holds. The first id of
// every file read must be found afterwards, and every lookup gives a string.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/localization.h"
#include "fuzz/support/quiet_protobuf.h"

namespace {

// The id on the first line of a file, when the parser takes it as one ("" otherwise).
std::string firstId(const char* data, uint32_t size) {
    if (size < 4) return "";
    uint32_t end = 0;
    while (end < size && end <= localization::kMaxIdLength && data[end] != ';' && data[end] != '\n' &&
           data[end] != '\r' && data[end] != 0)
        ++end;
    if (end == 0 || end >= size || end > localization::kMaxIdLength || data[end] != ';') return "";
    return std::string(data, end);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    localization::init();
    for (int language = 0; language < localization::numLanguages; ++language)
        localization::setLanguageSupported(language, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    localization::_setLanguageImpl(data[0] % localization::numLanguages, false);
    const int language = localization::getCurrentLanguage();
    const char* files[4] = {};
    uint32_t sizes[4] = {};
    const char* at = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);
    for (int i = 0; i < 4 && at <= end; ++i) {
        const char* cut = static_cast<const char*>(memchr(at, 0xFF, size_t(end - at)));
        if (!cut) cut = end;
        files[i] = at;
        sizes[i] = static_cast<uint32_t>(cut - at);
        at = cut + 1;
    }
    localization::_reloadStringsFrom(files, sizes);
    for (int i = 0; i < 4; ++i) {
        // In English the language's own files are the English ones and are not read again.
        if (!files[i] || (language == localization::lEnglish && (i == 1 || i == 3))) continue;
        const std::string id = firstId(files[i], sizes[i]);
        if (!id.empty() && !localization::hasString(id.c_str())) __builtin_trap();
        if (!id.empty() && !localization::getString(id.c_str(), nullptr)) __builtin_trap();
    }
    localization::resolveName("strings/strings_lng.txt");
    return 0;
}
