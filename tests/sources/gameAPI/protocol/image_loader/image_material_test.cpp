#include <filesystem>
#include <fstream>
#include <string>

#include "core/file/file.h"
#include "graphics/Material.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "tests/native/graphics/ImageFiles.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"

namespace {

using image_loader::ImageInfos;
namespace images = test::images;

int64_t fixedNow() { return 1700000000; }

void writeFile(const std::filesystem::path& path, const images::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

class ImageMaterialTest : public test::video::VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        if (HasFatalFailure()) return;
        QueueParams root;
        root.capacity = 16;
        root.name = "VARY_ROOT_QUEUE";
        gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
        docs = test::startTestFiles(dataRoot().c_str()).documents;
        image_loader::setClock(fixedNow);
        image_loader::init();
    }
    void TearDown() override {
        pumpUntil([] { return !image_loader::isWorkerRunning(); }, 10.0);
        image_loader::shutdown();
        image_loader::setClock(nullptr);
        VideoFixture::TearDown();
    }
    static ImageInfos infosOf(const char* url, uint32_t w, uint32_t h, const char* format) {
        ImageInfos infos;
        EXPECT_TRUE(infos.add(url, 0, w, h, format));
        return infos;
    }

    std::filesystem::path docs;
};

// A compressed texture is larger than the picture inside it: the material shows only
// the picture's part.
TEST_F(ImageMaterialTest, ZippedPictureIsRescaledToItsStatedSize) {
    const ImageInfos infos = infosOf("https://h/offer.zip", 48, 20, ".dds");
    const auto& info = infos.at(0);
    writeFile(docs / info.unpackedPath.c_str(),
              images::makeDDSRGBA(images::Picture::solid(64, 32, 10, 200, 30)));
    Material* m = image_loader::createMaterial(&info);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getTexCoordX2(), 48.0f / 64.0f);
    EXPECT_FLOAT_EQ(m->getTexCoordY2(), 20.0f / 32.0f);
    // The second request finds the same material and counts one more holder.
    Material* again = image_loader::createMaterial(&info);
    EXPECT_EQ(again, m);
    EXPECT_EQ(m->getRefCount(), 2);
    again->release();
    m->release();

    // Without a stated size the material stays whole, with the assertion.
    test::LogCapture log;
    const ImageInfos unsized = infosOf("https://h/unsized.zip", 0, 0, ".dds");
    EXPECT_TRUE(log.asserted("width != 0"));
    writeFile(docs / unsized.at(0).unpackedPath.c_str(),
              images::makeDDSRGBA(images::Picture::solid(16, 16, 1, 2, 3)));
    Material* whole = image_loader::createMaterial(&unsized.at(0));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(log.asserted("imageInfo->width != 0 && imageInfo->height != 0"));
    EXPECT_FLOAT_EQ(whole->getTexCoordX2(), 1.0f);
    whole->release();
    EXPECT_EQ(image_loader::createMaterial(nullptr), nullptr);
}

// A stored file that does not load is dropped with its entry, so that a refreshed last
// use never keeps it alive: the next request downloads again.
TEST_F(ImageMaterialTest, StoredPictureThatDoesNotLoadIsDropped) {
    const ImageInfos good = infosOf("https://h/good.png", 0, 0, "");
    const ImageInfos bad = infosOf("https://h/bad.png", 0, 0, "");
    writeFile(docs / good.at(0).filePath.c_str(),
              images::encodePNG(images::Picture::solid(8, 4, 255, 0, 0), 6));
    writeFile(docs / bad.at(0).filePath.c_str(), images::bytesOf("<html>gone</html>"));

    std::vector<std::string> seen;
    Material* goodMaterial = nullptr;
    Material* badMaterial = reinterpret_cast<Material*>(1);
    auto onGood = std::make_shared<image_loader::Callback>([&](const ImageInfos::ImageInfo* i) {
        seen.push_back("good");
        goodMaterial = image_loader::createMaterial(i);
    });
    auto onBad = std::make_shared<image_loader::Callback>([&](const ImageInfos::ImageInfo* i) {
        seen.push_back("bad");
        badMaterial = image_loader::createMaterial(i);
    });
    ASSERT_TRUE(image_loader::loadImage(good, onGood));
    ASSERT_TRUE(image_loader::loadImage(bad, onBad));
    EXPECT_TRUE(seen.empty());
    test::LogCapture log;
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }, 10.0));
    ASSERT_NE(goodMaterial, nullptr);
    EXPECT_EQ(goodMaterial->getWidth(), 8u);
    goodMaterial->release();
    EXPECT_EQ(badMaterial, nullptr);
    EXPECT_TRUE(log.contains("does not load; it is dropped"));
    EXPECT_EQ(image_loader::getState("https://h/bad.png"), image_loader::sNone);
    EXPECT_FALSE(std::filesystem::exists(docs / bad.at(0).filePath.c_str()));
    EXPECT_EQ(image_loader::getState("https://h/good.png"), image_loader::sReady);
}

}  // namespace
