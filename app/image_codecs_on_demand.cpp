// libjpeg and libwebp, each opened when a picture of its kind is first decoded: the first
// frame decodes none. (libpng stays linked: FreeType, which the start uses, needs it.)
// When one cannot be opened, pictures of its kind fail to load. libjpeg's error jump
// (longjmp) passes over these forwarders, which hold nothing that needs unwinding.
#include <webp/decode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// after <cstdio>, which it needs
#include <jpeglib.h>

#include "app/on_demand.h"

namespace {

on_demand::Library gJpeg{"libjpeg.so.62"};
on_demand::Library gWebp{"libwebp.so.7"};

}  // namespace

extern "C" {

struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* err) {
    static void* const real = on_demand::symbol(gJpeg, "jpeg_std_error");
    if (real) return reinterpret_cast<decltype(&jpeg_std_error)>(real)(err);
    memset(err, 0, sizeof(*err));
    err->format_message = [](j_common_ptr, char* buffer) {
        snprintf(buffer, JMSG_LENGTH_MAX, "libjpeg is not loaded");
    };
    return err;
}

// Without the library no decompressor exists: the caller's error exit (which does not
// return) is taken at once.
void jpeg_CreateDecompress(j_decompress_ptr cinfo, int version, size_t structsize) {
    static void* const real = on_demand::symbol(gJpeg, "jpeg_CreateDecompress");
    if (real) return reinterpret_cast<decltype(&jpeg_CreateDecompress)>(real)(cinfo, version, structsize);
    if (cinfo->err && cinfo->err->error_exit) cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    abort();
}

void jpeg_destroy_decompress(j_decompress_ptr cinfo) { KORVESSA_ON_DEMAND(gJpeg, jpeg_destroy_decompress, , cinfo); }
boolean jpeg_finish_decompress(j_decompress_ptr cinfo) {
    KORVESSA_ON_DEMAND(gJpeg, jpeg_finish_decompress, FALSE, cinfo);
}

void jpeg_mem_src(j_decompress_ptr cinfo, const unsigned char* inbuffer, unsigned long insize) {
    KORVESSA_ON_DEMAND(gJpeg, jpeg_mem_src, , cinfo, inbuffer, insize);
}

int jpeg_read_header(j_decompress_ptr cinfo, boolean require_image) {
    KORVESSA_ON_DEMAND(gJpeg, jpeg_read_header, JPEG_SUSPENDED, cinfo, require_image);
}

JDIMENSION jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION max_lines) {
    KORVESSA_ON_DEMAND(gJpeg, jpeg_read_scanlines, 0, cinfo, scanlines, max_lines);
}

boolean jpeg_start_decompress(j_decompress_ptr cinfo) {
    KORVESSA_ON_DEMAND(gJpeg, jpeg_start_decompress, FALSE, cinfo);
}

VP8StatusCode WebPGetFeaturesInternal(const uint8_t* data, size_t data_size, WebPBitstreamFeatures* features,
                                      int version) {
    KORVESSA_ON_DEMAND(gWebp, WebPGetFeaturesInternal, VP8_STATUS_UNSUPPORTED_FEATURE, data, data_size, features,
                       version);
}

uint8_t* WebPDecodeRGBAInto(const uint8_t* data, size_t data_size, uint8_t* output_buffer, size_t output_buffer_size,
                            int output_stride) {
    KORVESSA_ON_DEMAND(gWebp, WebPDecodeRGBAInto, nullptr, data, data_size, output_buffer, output_buffer_size,
                       output_stride);
}

uint8_t* WebPDecodeRGBInto(const uint8_t* data, size_t data_size, uint8_t* output_buffer, size_t output_buffer_size,
                           int output_stride) {
    KORVESSA_ON_DEMAND(gWebp, WebPDecodeRGBInto, nullptr, data, data_size, output_buffer, output_buffer_size,
                       output_stride);
}

}  // extern "C"
