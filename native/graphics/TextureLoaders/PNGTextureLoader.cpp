#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "graphics/TextureLoaders/TextureLoaders.h"

namespace {

struct PngSource {
    const uint8_t* data;
    uint32_t size;
    uint32_t pos;
    volatile bool overrun;
};

void readCallback(png_structp png, png_bytep out, png_size_t length) {
    PngSource* pngData = static_cast<PngSource*>(png_get_io_ptr(png));
    if (!QUV_CHECK(pngData->pos + length <= pngData->size)) {
        pngData->overrun = true;
        png_error(png, "read past the end of the file");
        return;
    }
    std::memcpy(out, pngData->data + pngData->pos, length);
    pngData->pos += static_cast<uint32_t>(length);
}

void errorCallback(png_structp png, png_const_charp message) {
    QUV_LOG_WARNING("libpng: %s\n", message);
    png_longjmp(png, 1);
}

void warningCallback(png_structp, png_const_charp) {}

// The libpng part lives in its own frame so that setjmp guards no C++ objects.
int32_t readPNGData(const uint8_t* data, uint32_t size, uint8_t** outPixels, uint32_t* outSize,
                    TextureFormat* outFormat, uint32_t* outWidth, uint32_t* outHeight) {
    PngSource src{data, size, 8, false};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorCallback, warningCallback);
    if (!png) return TextureLoader::lsInvalidData;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return TextureLoader::lsNotEnoughMemory;
    }
    uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return src.overrun ? TextureLoader::lsInvalidData : TextureLoader::lsUnknown;
    }
    png_set_read_fn(png, &src, readCallback);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    png_read_update_info(png, info);
    const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    uint32_t bpp;
    if (type == PNG_COLOR_TYPE_RGB) {
        *outFormat = tfRGB888;
        bpp = 3;
    } else if (type == PNG_COLOR_TYPE_RGB_ALPHA) {
        *outFormat = tfRGBA8888;
        bpp = 4;
    } else {
        png_destroy_read_struct(&png, &info, nullptr);
        return TextureLoader::lsInvalidFormat;
    }
    const uint64_t total = static_cast<uint64_t>(w) * h * bpp;
    if (w == 0 || h == 0 || total > kMaxDecodedBytes || png_get_rowbytes(png, info) != static_cast<size_t>(w) * bpp) {
        png_destroy_read_struct(&png, &info, nullptr);
        return TextureLoader::lsInvalidData;
    }
    pixels = static_cast<uint8_t*>(std::malloc(total));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) {
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return TextureLoader::lsNotEnoughMemory;
    }
    for (uint32_t r = 0; r < h; ++r) rows[r] = pixels + static_cast<size_t>(r) * w * bpp;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    *outPixels = pixels;
    *outSize = static_cast<uint32_t>(total);
    *outWidth = w;
    *outHeight = h;
    return TextureLoader::lsOK;
}

}  // namespace

void PNGTextureLoader::decode(uint8_t* data, uint32_t size) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (!data || size < 8) {
        QUV_LOG_ERROR("Invalid PNG file header!\n");
        status = lsInvalidData;
    } else if (std::memcmp(data, kSignature, 8) != 0) {
        QUV_LOG_ERROR("Invalid PNG file signature!\n");
        status = lsInvalidData;
    } else {
        uint8_t* px = nullptr;
        uint32_t bytes = 0, w = 0, h = 0;
        TextureFormat fmt = tfNone;
        status = readPNGData(data, size, &px, &bytes, &fmt, &w, &h);
        if (status == lsOK) adoptPixels(px, bytes, fmt, w, h);
    }
    dropInput(data);
}
