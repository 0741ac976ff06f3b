// Videos come from downloaded packs: any bytes go through the player's own opening (its
// read and seek callbacks, the allow-list of containers and codecs, nothing opened beside
// the file) and every packet is decoded. An opened video has a frame size the player
// accepts, and its sound comes out as whole 16-bit frames of the channels it was opened with.
#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz/support/quiet.h"
#include "media/video/video_ffmpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    video::DecodeReport report;
    if (!video::_decodeWhole(data, static_cast<uint32_t>(size), &report)) return 0;
    if (report.width <= 0 || report.height <= 0 || report.width > 4096 || report.height > 4096) __builtin_trap();
    if (report.audioChannels < 0 || report.audioChannels > 2) __builtin_trap();
    if (report.audioChannels && report.pcmBytes % (2u * report.audioChannels) != 0) __builtin_trap();
    if (!report.audioChannels && report.pcmBytes) __builtin_trap();
    return 0;
}
