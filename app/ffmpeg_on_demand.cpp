// FFmpeg's libraries, loaded when the program first uses them (a video): linked as they
// are, they and the hundred libraries beneath them would be loaded and relocated at every
// start. Each FFmpeg function the engine calls is defined here and forwards to the real
// one; when the libraries cannot be loaded, each logs once and answers as a failed call.
// Only the program links this file (with --as-needed, which leaves FFmpeg out of its
// needed libraries); tests and benchmarks link FFmpeg itself.
#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "core/quv_log.h"

namespace {

enum Library { kAvutil, kSwresample, kSwscale, kAvcodec, kAvformat, kLibraryCount };

#define KORVESSA_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)
// In the order they depend on each other.
const char* const kSonames[kLibraryCount] = {
    KORVESSA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), KORVESSA_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    KORVESSA_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR), KORVESSA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    KORVESSA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};

using LogCallback = void (*)(void*, int, const char*, va_list);

std::mutex gMutex;
bool gLoaded = false;
void* gHandles[kLibraryCount] = {};
// The log callback set before the libraries were loaded, handed to them once they are.
LogCallback gLogCallback = nullptr;
bool gLogCallbackSet = false;

void* symbol(Library lib, const char* name) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gLoaded) {
        gLoaded = true;
        for (int i = 0; i < kLibraryCount; ++i) {
            gHandles[i] = dlopen(kSonames[i], RTLD_NOW | RTLD_LOCAL);
            if (!gHandles[i]) QUV_LOG_ERROR("FFmpeg: couldn't load '%s': %s\n", kSonames[i], dlerror());
        }
        if (gLogCallbackSet && gHandles[kAvutil]) {
            if (auto set = reinterpret_cast<void (*)(LogCallback)>(dlsym(gHandles[kAvutil], "av_log_set_callback")))
                set(gLogCallback);
        }
    }
    void* f = gHandles[lib] ? dlsym(gHandles[lib], name) : nullptr;
    if (!f && gHandles[lib]) QUV_LOG_ERROR("FFmpeg: '%s' has no '%s'\n", kSonames[lib], name);
    return f;
}

}  // namespace

// Resolved once per function; `fallback` is the answer of a failed call.
#define KORVESSA_FORWARD(lib, name, fallback, ...)                                  \
    static const auto real = reinterpret_cast<decltype(&name)>(symbol(lib, #name)); \
    if (!real) return fallback;                                                     \
    return real(__VA_ARGS__)

extern "C" {

void av_log_set_callback(void (*callback)(void*, int, const char*, va_list)) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gLogCallback = callback;
        gLogCallbackSet = true;
        if (!gLoaded) return;  // handed over when they are loaded
    }
    KORVESSA_FORWARD(kAvutil, av_log_set_callback, , callback);
}

int av_strerror(int errnum, char* errbuf, size_t errbuf_size) {
    static const auto real = reinterpret_cast<decltype(&av_strerror)>(symbol(kAvutil, "av_strerror"));
    if (real) return real(errnum, errbuf, errbuf_size);
    if (errbuf && errbuf_size > 0) snprintf(errbuf, errbuf_size, "FFmpeg is not loaded (error %d)", errnum);
    return AVERROR(ENOSYS);
}

int av_channel_layout_copy(AVChannelLayout* dst, const AVChannelLayout* src) {
    KORVESSA_FORWARD(kAvutil, av_channel_layout_copy, AVERROR(ENOSYS), dst, src);
}

void av_channel_layout_default(AVChannelLayout* ch_layout, int nb_channels) {
    KORVESSA_FORWARD(kAvutil, av_channel_layout_default, , ch_layout, nb_channels);
}

void av_channel_layout_uninit(AVChannelLayout* channel_layout) {
    KORVESSA_FORWARD(kAvutil, av_channel_layout_uninit, , channel_layout);
}

void av_dump_format(AVFormatContext* ic, int index, const char* url, int is_output) {
    KORVESSA_FORWARD(kAvformat, av_dump_format, , ic, index, url, is_output);
}

AVFrame* av_frame_alloc(void) { KORVESSA_FORWARD(kAvutil, av_frame_alloc, nullptr); }

void av_frame_free(AVFrame** frame) { KORVESSA_FORWARD(kAvutil, av_frame_free, , frame); }

void av_frame_unref(AVFrame* frame) { KORVESSA_FORWARD(kAvutil, av_frame_unref, , frame); }

void av_free(void* ptr) { KORVESSA_FORWARD(kAvutil, av_free, , ptr); }

void av_freep(void* ptr) { KORVESSA_FORWARD(kAvutil, av_freep, , ptr); }

const char* av_get_sample_fmt_name(enum AVSampleFormat sample_fmt) {
    KORVESSA_FORWARD(kAvutil, av_get_sample_fmt_name, "unknown", sample_fmt);
}

int av_image_fill_arrays(uint8_t* dst_data[4], int dst_linesize[4], const uint8_t* src, enum AVPixelFormat pix_fmt,
                         int width, int height, int align) {
    KORVESSA_FORWARD(kAvutil, av_image_fill_arrays, AVERROR(ENOSYS), dst_data, dst_linesize, src, pix_fmt, width,
                     height, align);
}

int av_image_get_buffer_size(enum AVPixelFormat pix_fmt, int width, int height, int align) {
    KORVESSA_FORWARD(kAvutil, av_image_get_buffer_size, AVERROR(ENOSYS), pix_fmt, width, height, align);
}

void av_log_default_callback(void* avcl, int level, const char* fmt, va_list vl) {
    KORVESSA_FORWARD(kAvutil, av_log_default_callback, , avcl, level, fmt, vl);
}

int av_log_format_line2(void* ptr, int level, const char* fmt, va_list vl, char* line, int line_size,
                        int* print_prefix) {
    KORVESSA_FORWARD(kAvutil, av_log_format_line2, AVERROR(ENOSYS), ptr, level, fmt, vl, line, line_size, print_prefix);
}

void* av_malloc(size_t size) { KORVESSA_FORWARD(kAvutil, av_malloc, nullptr, size); }

void av_max_alloc(size_t max) { KORVESSA_FORWARD(kAvutil, av_max_alloc, , max); }

void* av_mallocz(size_t size) { KORVESSA_FORWARD(kAvutil, av_mallocz, nullptr, size); }

int av_match_list(const char* name, const char* list, char separator) {
    KORVESSA_FORWARD(kAvutil, av_match_list, 0, name, list, separator);
}

AVPacket* av_packet_alloc(void) { KORVESSA_FORWARD(kAvcodec, av_packet_alloc, nullptr); }

void av_packet_free(AVPacket** pkt) { KORVESSA_FORWARD(kAvcodec, av_packet_free, , pkt); }

int av_packet_ref(AVPacket* dst, const AVPacket* src) {
    KORVESSA_FORWARD(kAvcodec, av_packet_ref, AVERROR(ENOSYS), dst, src);
}

void av_packet_unref(AVPacket* pkt) { KORVESSA_FORWARD(kAvcodec, av_packet_unref, , pkt); }

int av_probe_input_buffer2(AVIOContext* pb, const AVInputFormat** fmt, const char* url, void* logctx,
                           unsigned int offset, unsigned int max_probe_size) {
    KORVESSA_FORWARD(kAvformat, av_probe_input_buffer2, AVERROR(ENOSYS), pb, fmt, url, logctx, offset, max_probe_size);
}

int av_read_frame(AVFormatContext* s, AVPacket* pkt) {
    KORVESSA_FORWARD(kAvformat, av_read_frame, AVERROR(ENOSYS), s, pkt);
}

int av_samples_alloc(uint8_t** audio_data, int* linesize, int nb_channels, int nb_samples,
                     enum AVSampleFormat sample_fmt, int align) {
    KORVESSA_FORWARD(kAvutil, av_samples_alloc, AVERROR(ENOSYS), audio_data, linesize, nb_channels, nb_samples,
                     sample_fmt, align);
}

int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags) {
    KORVESSA_FORWARD(kAvformat, av_seek_frame, AVERROR(ENOSYS), s, stream_index, timestamp, flags);
}

char* av_strdup(const char* s) { KORVESSA_FORWARD(kAvutil, av_strdup, nullptr, s); }

AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) {
    KORVESSA_FORWARD(kAvcodec, avcodec_alloc_context3, nullptr, codec);
}

const AVCodec* avcodec_find_decoder(enum AVCodecID id) {
    KORVESSA_FORWARD(kAvcodec, avcodec_find_decoder, nullptr, id);
}

void avcodec_flush_buffers(AVCodecContext* avctx) { KORVESSA_FORWARD(kAvcodec, avcodec_flush_buffers, , avctx); }

void avcodec_free_context(AVCodecContext** avctx) { KORVESSA_FORWARD(kAvcodec, avcodec_free_context, , avctx); }

const char* avcodec_get_name(enum AVCodecID id) { KORVESSA_FORWARD(kAvcodec, avcodec_get_name, "unknown", id); }

int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options) {
    KORVESSA_FORWARD(kAvcodec, avcodec_open2, AVERROR(ENOSYS), avctx, codec, options);
}

int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par) {
    KORVESSA_FORWARD(kAvcodec, avcodec_parameters_to_context, AVERROR(ENOSYS), codec, par);
}

int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame) {
    KORVESSA_FORWARD(kAvcodec, avcodec_receive_frame, AVERROR(ENOSYS), avctx, frame);
}

int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt) {
    KORVESSA_FORWARD(kAvcodec, avcodec_send_packet, AVERROR(ENOSYS), avctx, avpkt);
}

AVFormatContext* avformat_alloc_context(void) { KORVESSA_FORWARD(kAvformat, avformat_alloc_context, nullptr); }

void avformat_close_input(AVFormatContext** s) { KORVESSA_FORWARD(kAvformat, avformat_close_input, , s); }

int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options) {
    KORVESSA_FORWARD(kAvformat, avformat_find_stream_info, AVERROR(ENOSYS), ic, options);
}

void avformat_free_context(AVFormatContext* s) { KORVESSA_FORWARD(kAvformat, avformat_free_context, , s); }

int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options) {
    KORVESSA_FORWARD(kAvformat, avformat_open_input, AVERROR(ENOSYS), ps, url, fmt, options);
}

AVIOContext* avio_alloc_context(unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                                int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int64_t (*seek)(void* opaque, int64_t offset, int whence)) {
    KORVESSA_FORWARD(kAvformat, avio_alloc_context, nullptr, buffer, buffer_size, write_flag, opaque, read_packet,
                     write_packet, seek);
}

void avio_context_free(AVIOContext** s) { KORVESSA_FORWARD(kAvformat, avio_context_free, , s); }

int avio_feof(AVIOContext* s) { KORVESSA_FORWARD(kAvformat, avio_feof, AVERROR(ENOSYS), s); }

int swr_alloc_set_opts2(struct SwrContext** ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
                        int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt,
                        int in_sample_rate, int log_offset, void* log_ctx) {
    KORVESSA_FORWARD(kSwresample, swr_alloc_set_opts2, AVERROR(ENOSYS), ps, out_ch_layout, out_sample_fmt,
                     out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx);
}

int swr_convert(struct SwrContext* s, uint8_t** out, int out_count, const uint8_t** in, int in_count) {
    KORVESSA_FORWARD(kSwresample, swr_convert, AVERROR(ENOSYS), s, out, out_count, in, in_count);
}

void swr_free(struct SwrContext** s) { KORVESSA_FORWARD(kSwresample, swr_free, , s); }

int swr_get_out_samples(struct SwrContext* s, int in_samples) {
    KORVESSA_FORWARD(kSwresample, swr_get_out_samples, AVERROR(ENOSYS), s, in_samples);
}

int swr_init(struct SwrContext* s) { KORVESSA_FORWARD(kSwresample, swr_init, AVERROR(ENOSYS), s); }

void sws_freeContext(struct SwsContext* swsContext) { KORVESSA_FORWARD(kSwscale, sws_freeContext, , swsContext); }

struct SwsContext* sws_getCachedContext(struct SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat,
                                        int dstW, int dstH, enum AVPixelFormat dstFormat, int flags,
                                        SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param) {
    KORVESSA_FORWARD(kSwscale, sws_getCachedContext, nullptr, context, srcW, srcH, srcFormat, dstW, dstH, dstFormat,
                     flags, srcFilter, dstFilter, param);
}

struct SwsContext* sws_getContext(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                                  enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                                  const double* param) {
    KORVESSA_FORWARD(kSwscale, sws_getContext, nullptr, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter,
                     dstFilter, param);
}

int sws_scale(struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
              int srcSliceH, uint8_t* const dst[], const int dstStride[]) {
    KORVESSA_FORWARD(kSwscale, sws_scale, AVERROR(ENOSYS), c, srcSlice, srcStride, srcSliceY, srcSliceH, dst,
                     dstStride);
}

}  // extern "C"
