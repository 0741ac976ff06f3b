// Strings files reach the parser from the data storage, which downloaded content
// packages overlay: any bytes must parse without a fault, and every id found must read back.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/localization.h"
#include "core/file/file.h"

namespace {

bool setUp() {
    std::filesystem::create_directories("fuzzdata/strings");
    file::Roots roots;
    roots.data = "fuzzdata";
    file::init(roots);
    localization::init();
    return localization::_setLanguageImpl(localization::lEnglish, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    if (!ready) return 0;
    {
        std::ofstream out("fuzzdata/strings/strings_eng.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    localization::reloadStrings();
    // The first id of the input, when the input has one, must be found (files under four
    // bytes are not read at all).
    size_t end = 0;
    while (end < size && end <= localization::kMaxIdLength && data[end] != ';' && data[end] != '\n' && data[end] != '\r' &&
           data[end] != 0)
        ++end;
    if (size >= 4 && end > 0 && end < size && end <= localization::kMaxIdLength && data[end] == ';') {
        std::string id(reinterpret_cast<const char*>(data), end);
        if (!localization::hasString(id.c_str())) __builtin_trap();
    }
    localization::getString("IDS_A", "fallback");
    return 0;
}
