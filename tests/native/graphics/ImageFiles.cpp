#include "tests/native/graphics/ImageFiles.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace test::images {

Picture Picture::solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = a;
    }
    return p;
}

Picture Picture::halves(uint32_t w, uint32_t h, const uint8_t left[4], const uint8_t right[4]) {
    Picture p = solid(w, h, 0, 0, 0, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) std::memcpy(&p.rgba[(y * w + x) * 4], x < w / 2 ? left : right, 4);
    return p;
}

namespace {
void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
void pngFlush(png_structp) {}
}  // namespace

Bytes encodePNG(const Picture& p, int colorType) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, p.width, p.height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> trans;
    std::vector<uint8_t> rows;
    int channels = colorType == 6 ? 4 : colorType == 2 ? 3 : 1;
    rows.resize(static_cast<size_t>(p.width) * p.height * channels);
    for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) {
        const uint8_t* px = &p.rgba[i * 4];
        if (colorType == 3) {
            size_t k = 0;
            while (k < palette.size() &&
                   !(palette[k].red == px[0] && palette[k].green == px[1] && palette[k].blue == px[2] &&
                     trans[k] == px[3]))
                ++k;
            if (k == palette.size()) {
                palette.push_back(png_color{px[0], px[1], px[2]});
                trans.push_back(px[3]);
            }
            rows[i] = static_cast<uint8_t>(k);
        } else if (colorType == 0) {
            rows[i] = px[0];
        } else {
            std::memcpy(&rows[i * channels], px, channels);
        }
    }
    if (colorType == 3) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_tRNS(png, info, trans.data(), static_cast<int>(trans.size()), nullptr);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < p.height; ++y) png_write_row(png, &rows[static_cast<size_t>(y) * p.width * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJPEG(const Picture& p, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = p.width;
    cinfo.image_height = p.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(p.width * 3);
    while (cinfo.next_scanline < p.height) {
        for (uint32_t x = 0; x < p.width; ++x)
            std::memcpy(&row[x * 3], &p.rgba[(cinfo.next_scanline * p.width + x) * 4], 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

Bytes encodeWEBPLossless(const Picture& p, bool alpha) {
    uint8_t* out = nullptr;
    size_t size;
    if (alpha) {
        size = WebPEncodeLosslessRGBA(p.rgba.data(), static_cast<int>(p.width), static_cast<int>(p.height),
                                      static_cast<int>(p.width * 4), &out);
    } else {
        std::vector<uint8_t> rgb(static_cast<size_t>(p.width) * p.height * 3);
        for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) std::memcpy(&rgb[i * 3], &p.rgba[i * 4], 3);
        size = WebPEncodeLosslessRGB(rgb.data(), static_cast<int>(p.width), static_cast<int>(p.height),
                                     static_cast<int>(p.width * 3), &out);
    }
    Bytes b(out, out + size);
    WebPFree(out);
    return b;
}

namespace {
void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

Bytes makeDDS(uint32_t w, uint32_t h, const char* fourCC, const Bytes& payload) {
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    putU32(b, 4, 124);
    putU32(b, 12, h);
    putU32(b, 16, w);
    putU32(b, 76, 32);
    if (fourCC) {
        putU32(b, 80, 4);
        std::memcpy(&b[84], fourCC, 4);
    } else {
        putU32(b, 80, 0x41);
        putU32(b, 88, 32);
    }
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes makeDDSRGBA(const Picture& p) {
    Bytes px(p.rgba.size());
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        px[i] = p.rgba[i + 2];
        px[i + 1] = p.rgba[i + 1];
        px[i + 2] = p.rgba[i];
        px[i + 3] = p.rgba[i + 3];
    }
    return makeDDS(p.width, p.height, nullptr, px);
}

bool writeFile(const std::string& path, const Bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    std::fclose(f);
    return ok;
}

}  // namespace test::images
