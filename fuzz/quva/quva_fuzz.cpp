// Script containers from outside: any bytes give a script or a logged error, never a crash.
// The first byte picks how the rest is used, so that the inflater is reached often:
//   0: the rest is a whole container, as read from a file;
//   1: the rest is a clear body behind a valid header (scrambled here with the key);
//   other: the rest goes to the script loader, which unpacks tagged data.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/quiet.h"
#include "lua/luaQuv.h"
#include "lua/luaSettings.h"
#include "lua/quva.h"

namespace {

void putU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

lua_State* state() {
    static lua_State* L = luaL_newstate();
    return L;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (mode == 1) {
        std::vector<uint8_t> box = {'q', 'u', 'v', 'a'};
        putU32(box, 1);
        putU32(box, 1);
        putU32(box, static_cast<uint32_t>(bytes.size() * 4 + 1));
        compression::quva_scramble(bytes.data(), static_cast<uint32_t>(bytes.size()), lua_settings::quvaKey());
        box.insert(box.end(), bytes.begin(), bytes.end());
        bytes.swap(box);
    }
    if (mode <= 1) {
        uint32_t length = 0;
        void* out = compression::quva_decompress(bytes.data(), static_cast<uint32_t>(bytes.size()), &length);
        if (out && length) {
            volatile uint8_t sink = static_cast<uint8_t*>(out)[length - 1];
            (void)sink;
        }
        free(out);
        return 0;
    }
    // Precompiled chunks come only from shipped or digest-checked content; Lua's own
    // bytecode reader is not what this target tests.
    if (bytes.size() >= 4 && memcmp(bytes.data(), LUA_SIGNATURE, 4) == 0) return 0;
    lua_State* L = state();
    // Only loaded, never run: the loader's job ends with a chunk or an error.
    if (luaQuv::loadScript_with_data(L, bytes.data(), bytes.size(), "fuzz")) lua_pop(L, 1);
    lua_settop(L, 0);
    return 0;
}
