// Picture name resolution, the four decoders with damaged input, 16-bit conversion and
// the loader pool.

#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/TextureLoaders.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/LogCapture.h"

using namespace test;
using namespace test::images;

namespace {

class LoaderTest : public GraphicsTest {
protected:
    void TearDown() override {
        TextureLoader::setNeed2x(false);
        TextureLoader::setDeviceTextureExtension("");
        TextureLoader::set16BitConversion(false, nullptr);
        TextureLoader::setInitialLoadingComplete(false);
        GraphicsTest::TearDown();
    }
    // Decodes bytes held by the test (the loader copies what it keeps).
    TextureLoader* decode(int32_t type, Bytes bytes) {
        TextureLoader* l = TextureLoader::createLoader(type);
        l->setBufferOwnership(TextureLoader::boCallerKeeps);
        l->decode(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()));
        return l;
    }
};

TEST_F(LoaderTest, NameWithoutExtensionTriesDeviceExtensionThen2xVariantsThenWebpThenPng) {
    TextureLoader::setDeviceTextureExtension(".dds");
    TextureLoader::setNeed2x(true);
    const Picture pic = Picture::solid(4, 4, 9, 9, 9);
    struct Step {
        const char* file;
        Bytes bytes;
    };
    // Files are added from the least preferred on; each time the newest one wins.
    const Step steps[] = {
        {"pic.png", encodePNG(pic, 2)},          {"pic@2x.png", encodePNG(pic, 2)},
        {"pic.webp", encodeWEBPLossless(pic, 0)}, {"pic@2x.webp", encodeWEBPLossless(pic, 0)},
        {"pic.dds", makeDDSRGBA(pic)},           {"pic@2x.dds", makeDDSRGBA(pic)},
    };
    TextureLoader* none = TextureLoader::loadByName("pic", "pics", file::stDocuments);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->status, TextureLoader::lsFileNotFound);
    none->release();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.file);
        put(std::string("pics/") + s.file, s.bytes);
        TextureLoader* l = TextureLoader::loadByName("pic", "pics", file::stDocuments);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->status, TextureLoader::lsOK);
        EXPECT_EQ(std::string(l->getPath()), std::string("pics/") + s.file);
        EXPECT_EQ(l->is2x, std::strstr(s.file, "@2x") != nullptr);
        l->release();
    }
}

TEST_F(LoaderTest, ExplicitExtensionsAndTheirCase) {
    TextureLoader::setNeed2x(true);
    put("icon.webp", encodeWEBPLossless(Picture::solid(2, 2, 1, 1, 1), false));
    TextureLoader* l = TextureLoader::loadByName("icon.png", "", file::stDocuments);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->status, TextureLoader::lsFileNotFound);  // never falls back to .webp
    l->release();
    put("big@2x.png", encodePNG(Picture::solid(2, 2, 1, 1, 1), 2));
    l = TextureLoader::load("big@2x.png", file::stDocuments);
    EXPECT_EQ(std::string(l->getPath()), "big@2x.png");
    EXPECT_TRUE(l->is2x);
    l->release();
    put("UP.PNG", encodePNG(Picture::solid(2, 2, 1, 1, 1), 2));
    EXPECT_EQ(TextureLoader::load("UP.PNG", file::stDocuments), nullptr);
    EXPECT_EQ(TextureLoader::getTypeByExtension(".jpeg"), TextureLoader::ltJPG);
    EXPECT_EQ(TextureLoader::createLoader(2), nullptr);
    EXPECT_STREQ(TextureLoader::getStatusText(6), "Size not power of two");
    EXPECT_STREQ(TextureLoader::getStatusText(10), "Unknown error code!");
}

TEST_F(LoaderTest, NamesThatLeaveTheirStorageAreRefused) {
    const Bytes png = encodePNG(Picture::solid(2, 2, 1, 1, 1), 2);
    ASSERT_TRUE(file::writeData(file::stPersistentStorage, "out.png", png.data(), uint32_t(png.size()), true, false));
    const std::string absolute = storageRoot() + "/out.png";
    test::LogCapture cap;
    for (const char* name : {"../storage/out.png", absolute.c_str(), "..\\storage\\out.png"})
        EXPECT_EQ(TextureLoader::load(name, file::stDocuments), nullptr) << name;
    EXPECT_EQ(TextureLoader::loadByName("out", "../storage", file::stDocuments), nullptr);
    EXPECT_EQ(cap.count("Refused path"), 6);  // the last one tried each of its extensions
    TextureLoader* l = TextureLoader::load("out.png", file::stPersistentStorage);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->status, TextureLoader::lsOK);
    l->release();
}

TEST_F(LoaderTest, PngColourTypes) {
    const uint8_t a[4] = {255, 0, 0, 0}, b[4] = {0, 0, 255, 255};
    const Picture pic = Picture::halves(4, 2, a, b);
    struct Case {
        int colorType;
        int32_t status;
        TextureFormat format;
    };
    const Case cases[] = {{0, TextureLoader::lsInvalidFormat, tfNone},
                          {2, TextureLoader::lsOK, tfRGB888},
                          {3, TextureLoader::lsOK, tfRGBA8888},
                          {6, TextureLoader::lsOK, tfRGBA8888}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorType);
        TextureLoader* l = decode(TextureLoader::ltPNG, encodePNG(pic, c.colorType));
        EXPECT_EQ(l->status, c.status);
        if (c.status == TextureLoader::lsOK) {
            EXPECT_EQ(l->format, c.format);
            EXPECT_EQ(l->width, 4u);
            if (c.format == tfRGBA8888) {
                EXPECT_EQ(l->pixels[3], 0);  // transparent from the palette's tRNS
                EXPECT_EQ(l->pixels[3 * 4 + 2], 255);
            }
        }
        l->release();
    }
}

TEST_F(LoaderTest, DamagedFilesGiveAStatusNeverAnOverread) {
    const Picture pic = Picture::solid(8, 8, 10, 20, 30);
    Bytes png = encodePNG(pic, 6);
    Bytes jpg = encodeJPEG(pic);
    Bytes webp = encodeWEBPLossless(pic, true);
    struct Case {
        const char* what;
        int32_t type;
        Bytes bytes;
        bool mustFail;
    };
    const Case cases[] = {
        {"png short", TextureLoader::ltPNG, Bytes(png.begin(), png.begin() + 5), true},
        {"png bad signature", TextureLoader::ltPNG, Bytes(16, 7), true},
        {"png truncated", TextureLoader::ltPNG, Bytes(png.begin(), png.begin() + png.size() / 2), true},
        {"jpeg short", TextureLoader::ltJPG, Bytes(jpg.begin(), jpg.begin() + 4), true},
        {"jpeg not a jpeg", TextureLoader::ltJPG, Bytes(64, 1), true},
        // Ends early: decoded with the missing part filled in, without reading past the end.
        {"jpeg truncated", TextureLoader::ltJPG, Bytes(jpg.begin(), jpg.begin() + jpg.size() * 2 / 3), false},
        {"webp garbage", TextureLoader::ltWEBP, Bytes(40, 3), true},
        {"webp truncated", TextureLoader::ltWEBP, Bytes(webp.begin(), webp.begin() + webp.size() / 2), true},
        {"dds empty", TextureLoader::ltDDS, Bytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        TextureLoader* l = decode(c.type, c.bytes);
        if (c.mustFail) {
            EXPECT_NE(l->status, TextureLoader::lsOK);
            EXPECT_EQ(l->pixels, nullptr);
        }
        l->release();
    }
    LogCapture cap;
    TextureLoader* l = decode(TextureLoader::ltPNG, Bytes(png.begin(), png.begin() + png.size() - 20));
    EXPECT_EQ(l->status, TextureLoader::lsInvalidData);
    EXPECT_TRUE(cap.asserted("pngData->pos + length <= pngData->size"));
    l->release();
}

TEST_F(LoaderTest, DdsHeaders) {
    struct Case {
        const char* what;
        uint32_t w, h;
        const char* fourCC;
        size_t payload;
        int32_t status;
        TextureFormat format;
        uint32_t bytes;
    };
    const Case cases[] = {
        {"DXT5 256x128", 256, 128, "DXT5", 32768, TextureLoader::lsOK, tfDXT5, 32768},
        {"DXT1 4x4", 4, 4, "DXT1", 8, TextureLoader::lsOK, tfDXT1A, 8},
        {"DXT3 one block short", 8, 8, "DXT3", 63, TextureLoader::lsInvalidData, tfNone, 0},
        {"100x100", 100, 100, "DXT5", 10000, TextureLoader::lsNotPowerOfTwo, tfNone, 0},
        {"unknown code", 4, 4, "ABCD", 16, TextureLoader::lsInvalidData, tfNone, 0},
        {"huge claimed size", 1u << 30, 1u << 30, "DXT5", 16, TextureLoader::lsInvalidData, tfNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        TextureLoader* l = decode(TextureLoader::ltDDS, makeDDS(c.w, c.h, c.fourCC, Bytes(c.payload, 0x55)));
        EXPECT_EQ(l->status, c.status);
        EXPECT_EQ(l->format, c.format);
        EXPECT_EQ(l->byteSize, c.bytes);
        l->release();
    }
    // Uncompressed: stored blue-green-red-alpha, delivered red-green-blue-alpha.
    TextureLoader* l = decode(TextureLoader::ltDDS, makeDDSRGBA(Picture::solid(2, 2, 1, 2, 3, 4)));
    ASSERT_EQ(l->status, TextureLoader::lsOK);
    EXPECT_EQ(l->format, tfRGBA8888);
    EXPECT_EQ(Bytes(l->pixels, l->pixels + 4), (Bytes{1, 2, 3, 4}));
    l->release();
    Bytes bad = makeDDSRGBA(Picture::solid(2, 2, 1, 2, 3, 4));
    bad[88] = 24;
    l = decode(TextureLoader::ltDDS, bad);
    EXPECT_EQ(l->status, TextureLoader::lsInvalidData);
    l->release();
}

TEST_F(LoaderTest, SixteenBitConversionWithFilter) {
    Picture pic = Picture::solid(2, 1, 255, 255, 255, 255);
    pic.rgba[4] = pic.rgba[5] = pic.rgba[6] = 0;  // second pixel black, opaque
    put("conv.png", encodePNG(pic, 6));
    put("popup_x.png", encodePNG(pic, 6));
    put("rgb.png", encodePNG(Picture::solid(1, 1, 255, 255, 255), 2));
    TextureLoader::set16BitConversion(true, [](const char* path) { return std::strstr(path, "popup_") == nullptr; });
    TextureLoader* l = TextureLoader::load("conv.png", file::stDocuments);
    ASSERT_EQ(l->status, TextureLoader::lsOK);
    EXPECT_EQ(l->format, tfRGBA4444);
    EXPECT_EQ(l->byteSize, 4u);
    uint16_t px[2];
    std::memcpy(px, l->pixels, 4);
    EXPECT_EQ(px[0], 0xFFFF);
    EXPECT_EQ(px[1], 0x000F);
    l->release();
    l = TextureLoader::load("rgb.png", file::stDocuments);
    EXPECT_EQ(l->format, tfRGB565);
    std::memcpy(px, l->pixels, 2);
    EXPECT_EQ(px[0], 0xFFFF);
    l->release();
    l = TextureLoader::load("popup_x.png", file::stDocuments);
    EXPECT_EQ(l->format, tfRGBA8888);
    l->release();
}

TEST_F(LoaderTest, PoolKeepsEightReleasedLoadersOnceLoadingIsComplete) {
    const int alive = TextureLoader::getNumAlive();
    TextureLoader* first = TextureLoader::createLoader(TextureLoader::ltPNG);
    first->release();  // before the initial loading completes: deleted
    EXPECT_EQ(TextureLoader::getNumAlive(), alive);
    TextureLoader::setInitialLoadingComplete(true);
    std::vector<TextureLoader*> ls;
    for (int i = 0; i < 9; ++i) ls.push_back(TextureLoader::createLoader(TextureLoader::ltPNG));
    for (TextureLoader* l : ls) l->release();
    EXPECT_EQ(TextureLoader::getNumPooled(), 8);
    EXPECT_EQ(TextureLoader::getNumAlive(), alive + 8);
    // A pooled loader of the type is reused with one reference.
    TextureLoader* again = TextureLoader::createLoader(TextureLoader::ltPNG);
    EXPECT_EQ(TextureLoader::getNumPooled(), 7);
    EXPECT_EQ(again->getRefCount(), 1);
    again->release();
}

}  // namespace
