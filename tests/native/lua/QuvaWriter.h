#pragma once
// Builds "quva" containers the way the packing tool does, for tests, seeds and benchmarks.

#include <zlib.h>

#include <cstdint>
#include <string>

#include "lua/luaSettings.h"
#include "lua/quva.h"

namespace test_lua {

inline std::string gzip(const std::string& clear) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, clear.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(clear.data()));
    zs.avail_in = static_cast<uInt>(clear.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline void putU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Header fields default to a valid container of `clear`.
inline std::string quvaContainer(const std::string& clear, uint32_t version = 1, uint32_t type = 1,
                                 int64_t sizeField = -1) {
    std::string body = gzip(clear);
    compression::quva_scramble(reinterpret_cast<uint8_t*>(body.data()), static_cast<uint32_t>(body.size()),
                               lua_settings::quvaKey());
    std::string out = "quva";
    putU32(out, version);
    putU32(out, type);
    putU32(out, sizeField < 0 ? static_cast<uint32_t>(clear.size()) : static_cast<uint32_t>(sizeField));
    return out + body;
}

}  // namespace test_lua
