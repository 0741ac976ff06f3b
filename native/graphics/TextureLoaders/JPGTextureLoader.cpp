#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "graphics/TextureLoaders/TextureLoaders.h"

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void onJpegError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    QUV_LOG_WARNING("libjpeg: %s\n", message);
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}

// libjpeg's own memory source supplies an end-of-image marker when the data runs out, so
// a truncated file never reads past its contents.
int32_t readJPGData(const uint8_t* data, uint32_t size, uint8_t** outPixels, uint32_t* outWidth,
                    uint32_t* outHeight) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.emit_message = onJpegMessage;
    uint8_t* volatile pixels = nullptr;
    uint8_t* volatile row = nullptr;
    if (setjmp(err.jump)) {
        std::free(pixels);
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return TextureLoader::lsInvalidFormat;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.num_components != 1) cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const uint32_t w = cinfo.output_width, h = cinfo.output_height, comps = cinfo.output_components;
    const uint64_t total = static_cast<uint64_t>(w) * h * 3;
    if (w == 0 || h == 0 || total > kMaxDecodedBytes || (comps != 1 && comps != 3)) {
        jpeg_destroy_decompress(&cinfo);
        return TextureLoader::lsInvalidData;
    }
    pixels = static_cast<uint8_t*>(std::malloc(total));
    row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * comps));
    if (!pixels || !row) {
        std::free(pixels);
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return TextureLoader::lsNotEnoughMemory;
    }
    while (cinfo.output_scanline < h) {
        const uint32_t line = cinfo.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        uint8_t* dst = pixels + static_cast<size_t>(line) * w * 3;
        if (comps == 3) {
            std::memcpy(dst, row, static_cast<size_t>(w) * 3);
        } else {
            for (uint32_t x = 0; x < w; ++x) dst[x * 3] = dst[x * 3 + 1] = dst[x * 3 + 2] = row[x];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    *outPixels = pixels;
    *outWidth = w;
    *outHeight = h;
    return TextureLoader::lsOK;
}

}  // namespace

void JPGTextureLoader::decode(uint8_t* data, uint32_t size) {
    if (!data || size < 8) {
        status = lsInvalidData;
    } else {
        uint8_t* px = nullptr;
        uint32_t w = 0, h = 0;
        status = readJPGData(data, size, &px, &w, &h);
        if (status == lsOK) adoptPixels(px, w * h * 3, tfRGB888, w, h);
    }
    dropInput(data);
}
