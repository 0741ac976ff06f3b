// A WAV file played as a stream (music, long sounds): the input, repeated past one read so
// that the loader streams it; its first byte also sets the length and whether the stream
// is rewound and read again. Every chunk is whole sample frames of the declared format
// (whole decoded blocks for IMA ADPCM), the stream never gives more than the file holds,
// and a rewind gives the same again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "media/sound/SoundLoaders/SoundLoader.h"

namespace {

uint32_t frameBytes(uint32_t format) {
    switch (format) {
        case SoundLoader::afStereo8:
        case SoundLoader::afMono16: return 2;
        case SoundLoader::afStereo16: return 4;
        default: return 1;
    }
}

// Every byte the stream gives, chunk by chunk, each checked.
std::vector<uint8_t> drain(WAVSoundLoader* l, uint64_t fileSize) {
    std::vector<uint8_t> out;
    const uint32_t frame = l->getBlockAlign() ? 2 * l->getChannels() : frameBytes(l->getAudioFormat());
    for (int chunks = 0; chunks < 256 && l->nextChunk(); ++chunks) {
        const uint32_t n = l->getCurrentSize();
        if (!l->getCurrentData() || n % frame != 0) __builtin_trap();
        out.insert(out.end(), l->getCurrentData(), l->getCurrentData() + n);
        if (!l->getBlockAlign() && out.size() > fileSize) __builtin_trap();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::filesystem::create_directories("fuzzdata");
    file::Roots roots;
    roots.data = "fuzzdata";
    file::init(roots);
    SoundLoader::initPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000) return 0;
    // The file: the input repeated up to a length the input's first byte sets.
    const size_t length = std::max(size, 65537 + size_t(data[0] & 15) * 257);
    std::string file(length, '\0');
    for (size_t at = 0; at < length; at += size) memcpy(&file[at], data, std::min(size, length - at));
    // A new file each time: truncating one that holds data makes the file system flush it.
    std::remove("fuzzdata/s.wav");
    std::ofstream("fuzzdata/s.wav", std::ios::binary | std::ios::trunc) << file;
    auto* l = static_cast<WAVSoundLoader*>(SoundLoader::load("s.wav", file::stData, true));
    if (l && l->getError() == SoundLoader::eNoError && l->isStreaming()) {
        const std::vector<uint8_t> first = drain(l, file.size());
        if ((data[0] & 16) && l->rewind() && drain(l, file.size()) != first) __builtin_trap();
    }
    if (l) l->release();
    return 0;
}
