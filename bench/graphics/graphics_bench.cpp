// Decode of a 1024 x 1024 RGBA PNG through our loader against libpng alone (both into
// buffers as malloc gives them), and the decoded-picture cache read of the same picture
// against our PNG decode; each pair timed in the same iteration.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/version.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/TextureLoaders.h"
#include "graphics/TextureLoaders/texture_cache.h"

namespace {

constexpr uint32_t kSide = 1024;

void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
void pngFlush(png_structp) {}

// A picture with gradients and a little noise, so that it compresses like real art.
const std::vector<uint8_t>& pngBytes() {
    static std::vector<uint8_t> out = [] {
        std::vector<uint8_t> rgba(kSide * kSide * 4);
        uint32_t seed = 12345;
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                uint8_t* p = &rgba[(y * kSide + x) * 4];
                p[0] = static_cast<uint8_t>(x / 4 + ((seed >> 16) & 7));
                p[1] = static_cast<uint8_t>(y / 4);
                p[2] = static_cast<uint8_t>((x + y) / 8);
                p[3] = static_cast<uint8_t>(255 - ((x * y) >> 12));
            }
        std::vector<uint8_t> bytes;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, pngWrite, pngFlush);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < kSide; ++y) png_write_row(png, &rgba[y * kSide * 4]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return bytes;
    }();
    return out;
}

// libpng's simplified reader into a buffer left as malloc gives it, as the loader's is.
void libpngDecode(const std::vector<uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_RGBA;
    auto* px = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
    png_image_finish_read(&image, nullptr, px, 0, nullptr);
    benchmark::DoNotOptimize(px);
    std::free(px);
}

bool loaderDecode(const std::vector<uint8_t>& bytes) {
    TextureLoader* l = TextureLoader::createLoader(TextureLoader::ltPNG);
    l->setBufferOwnership(TextureLoader::boCallerKeeps);
    l->decode(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    const bool ok = l->status == 0;
    benchmark::DoNotOptimize(l->pixels);
    l->release();
    return ok;
}

// Our PNG loader against libpng alone.
void BM_LoaderDecodePNG(benchmark::State& state) {
    const auto& bytes = pngBytes();
    bench::Paired pair(state, "libpng");
    for (auto _ : state) {
        bool ok = true;
        pair.run([&] { libpngDecode(bytes); }, [&] { ok = loaderDecode(bytes); });
        if (!ok) state.SkipWithError("decode failed");
    }
    pair.report();
}
BENCHMARK(BM_LoaderDecodePNG)->UseManualTime()->Unit(benchmark::kMillisecond);

plist::Element* gSection = nullptr;
plist::Element* section() { return gSection; }

void BM_CacheRead(benchmark::State& state) {
    // A cache record of the decoded picture in the persistent storage.
    TextureLoader* src = TextureLoader::createLoader(TextureLoader::ltPNG);
    src->setBufferOwnership(TextureLoader::boCallerKeeps);
    src->decode(const_cast<uint8_t*>(pngBytes().data()), static_cast<uint32_t>(pngBytes().size()));
    std::vector<uint8_t> record(12);
    const uint32_t header[3] = {static_cast<uint32_t>(src->format), src->width, src->height};
    std::memcpy(record.data(), header, 12);
    record.insert(record.end(), src->pixels, src->pixels + src->byteSize);
    src->release();
    file::createDirectotyAtPath(file::stPersistentStorage, texture_cache::kFolder);
    file::writeData(file::stPersistentStorage, "texcache/" KORVESSA_VERSION "/Data.bench.webp", record.data(),
                    static_cast<uint32_t>(record.size()), true, false);
    bench::Paired pair(state, "png_decode");
    for (auto _ : state) {
        bool ok = true;
        pair.run([&] { ok = loaderDecode(pngBytes()); },
                 [&] {
                     TextureLoader* l = TextureLoader::createLoader(TextureLoader::ltWEBP);
                     l->setSource(file::stData, "bench.webp");
                     texture_cache::loadCached(l);
                     ok = ok && l->status == 0;
                     benchmark::DoNotOptimize(l->pixels);
                     l->release();
                 });
        if (!ok) state.SkipWithError("cache read failed");
    }
    pair.report();
}
BENCHMARK(BM_CacheRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char cwd[4096];
    const std::string root = std::string(getcwd(cwd, sizeof(cwd)) ? cwd : ".") + "/bench_graphics_storage";
    const std::string mk = "mkdir -p '" + root + "'";
    if (std::system(mk.c_str()) != 0) return 1;
    file::Roots roots;
    roots.persistentStorage = root.c_str();
    file::init(roots);
    TextureLoader::init();
    const char text[] = "<plist><dict><key>enabled</key><true/></dict></plist>";
    gSection = plist::load(text, sizeof(text) - 1, nullptr);
    texture_cache::setSectionProvider(section);
    texture_cache::loadSettings();
    printf("picture: %u x %u RGBA, PNG %zu bytes\n", kSide, kSide, pngBytes().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete gSection;
    TextureLoader::shutdown();
    file::shutdown();
    return 0;
}
