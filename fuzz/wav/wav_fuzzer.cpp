// Any bytes as a whole WAV file. What loads is whole sample frames of the declared format
// (whole decoded blocks for IMA ADPCM), never more than the file holds, every byte readable.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/quiet.h"
#include "media/sound/SoundLoaders/SoundLoader.h"

namespace {

uint32_t frameBytes(uint32_t format) {
    switch (format) {
        case SoundLoader::afMono8: return 1;
        case SoundLoader::afStereo8:
        case SoundLoader::afMono16: return 2;
        case SoundLoader::afStereo16: return 4;
        default: return 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    SoundLoader::initPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto* l = static_cast<WAVSoundLoader*>(SoundLoader::createLoader(SoundLoader::tWAV));
    auto* mem = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size) memcpy(mem, data, size);
    const bool loaded = l->loadFromMemory(mem, static_cast<uint32_t>(size));
    if (!loaded) free(mem);
    if (loaded) {
        const uint32_t got = l->getCurrentSize();
        if (!l->getCurrentData() || !got || got % frameBytes(l->getAudioFormat()) != 0) __builtin_trap();
        if (l->getBlockAlign() == 0 && (got > l->getDataSize() || l->getDataOffset() + got > size)) __builtin_trap();
        if (l->getBlockAlign() && got % (2 * l->getChannels()) != 0) __builtin_trap();
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < got; ++i) sum = sum + l->getCurrentData()[i];
    }
    l->release();
    return 0;
}
