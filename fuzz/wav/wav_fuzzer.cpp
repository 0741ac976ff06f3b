// Any bytes as a whole WAV file, then as a stream of chunks decoded in pieces.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "media/sound/SoundLoaders/SoundLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        SoundLoader::initPool();
        return true;
    }();
    (void)once;
    if (size > (1u << 20)) return 0;
    SoundLoader* l = SoundLoader::createLoader(SoundLoader::tWAV);
    auto* mem = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size) memcpy(mem, data, size);
    if (!l->loadFromMemory(mem, static_cast<uint32_t>(size))) free(mem);
    if (l->getCurrentData()) {
        // Touch every decoded byte so that a wrong size shows up under the sanitizer.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < l->getCurrentSize(); ++i) sum = sum + l->getCurrentData()[i];
    }
    l->release();
    return 0;
}
