// The decoded-picture cache: records, fall-back on damaged records, history and removal.

#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/quv_time.h"
#include "core/version.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/texture_cache.h"
#include "tests/native/graphics/GraphicsFixture.h"

using namespace test;
using namespace test::images;

namespace {

plist::Element* gSection = nullptr;
plist::Element* section() { return gSection; }

class CacheTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        texture_cache::setSectionProvider(section);
    }
    void TearDown() override {
        // Auto removal keeps its current value when the key is absent: switch it off first.
        configure("<key>auto_remove_enabled</key><false/>");
        configure("");
        texture_cache::setSectionProvider(nullptr);
        texture_cache::setFreeSpaceQuery(nullptr);
        texture_cache::deleteHistory();
        GraphicsTest::TearDown();
    }
    void configure(const std::string& keys) {
        delete gSection;
        const std::string text = "<plist><dict>" + keys + "</dict></plist>";
        gSection = keys.empty() ? nullptr : plist::load(text.c_str(), static_cast<uint32_t>(text.size()), nullptr);
        texture_cache::loadSettings();
    }
    Bytes readStorage(const std::string& rel) {
        uint32_t size = 0;
        char* d = file::readData(file::stPersistentStorage, rel.c_str(), &size);
        Bytes b(d, d + (d ? size : 0));
        std::free(d);
        return b;
    }
};

const char kEnabled[] =
    "<key>enabled</key><true/><key>min_storage_space_mb</key><integer>0</integer>";

TEST_F(CacheTest, WebpIsCachedAndTheRecordIsReadBack) {
    configure(kEnabled);
    put("ui/a.webp", encodeWEBPLossless(Picture::solid(3, 2, 10, 20, 30), false));
    TextureLoader* l = TextureLoader::load("ui/a.webp", file::stDocuments);
    ASSERT_EQ(l->status, TextureLoader::lsOK);
    l->release();
    const std::string rec = "texcache/" KORVESSA_VERSION "/Documents.ui.a.webp";
    Bytes b = readStorage(rec);
    ASSERT_EQ(b.size(), 12u + 3 * 2 * 3);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 12), (Bytes{2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 15), (Bytes{10, 20, 30}));
    // The next load reads the record, not the picture: prove it by changing the record.
    b[12] = 99;
    ASSERT_TRUE(file::writeData(file::stPersistentStorage, rec.c_str(), b.data(), static_cast<uint32_t>(b.size()),
                                true, false));
    l = TextureLoader::load("ui/a.webp", file::stDocuments);
    ASSERT_EQ(l->status, TextureLoader::lsOK);
    EXPECT_EQ(l->pixels[0], 99);
    l->release();
    // One byte short: damaged, so the picture is decoded again.
    b.pop_back();
    file::writeData(file::stPersistentStorage, rec.c_str(), b.data(), static_cast<uint32_t>(b.size()), true, false);
    l = TextureLoader::load("ui/a.webp", file::stDocuments);
    ASSERT_EQ(l->status, TextureLoader::lsOK);
    EXPECT_EQ(l->pixels[0], 10);
    l->release();
    // PNG is not cacheable.
    put("ui/b.png", encodePNG(Picture::solid(2, 2, 1, 1, 1), 2));
    TextureLoader::load("ui/b.png", file::stDocuments)->release();
    EXPECT_FALSE(file::exists(file::stPersistentStorage, "texcache/" KORVESSA_VERSION "/Documents.ui.b.png"));
}

TEST_F(CacheTest, DamagedRecordsAndDisabledCache) {
    configure(kEnabled);
    TextureLoader* l = TextureLoader::createLoader(TextureLoader::ltWEBP);
    l->setSource(file::stDocuments, "x.webp");
    file::createDirectotyAtPath(file::stPersistentStorage, texture_cache::kFolder);
    struct Case {
        Bytes record;
        int32_t status;
    };
    const Case cases[] = {
        {Bytes{}, TextureLoader::lsOpenError},
        {Bytes(12, 0), TextureLoader::lsInvalidData},
        {Bytes{99, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, TextureLoader::lsInvalidData},
        {Bytes{0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1}, TextureLoader::lsInvalidData},
    };
    for (const Case& c : cases) {
        if (!c.record.empty())
            file::writeData(file::stPersistentStorage, "texcache/" KORVESSA_VERSION "/Documents.x.webp",
                            c.record.data(), static_cast<uint32_t>(c.record.size()), true, false);
        l->status = 0;
        texture_cache::loadCached(l);
        EXPECT_EQ(l->status, c.status);
    }
    configure("<key>enabled</key><false/>");
    l->status = 0;
    texture_cache::loadCached(l);
    EXPECT_EQ(l->status, TextureLoader::lsOpenError);
    l->release();
}

int64_t gFree = 0;
int64_t freeSpace() { return gFree; }

TEST_F(CacheTest, RecordWrittenOnlyWithEnoughFreeSpace) {
    configure("<key>enabled</key><true/>");  // 250 MiB minimum by default
    put("c.webp", encodeWEBPLossless(Picture::solid(2, 2, 1, 1, 1), false));
    const char* rec = "texcache/" KORVESSA_VERSION "/Documents.c.webp";
    struct Case {
        bool haveQuery;
        int64_t free;
        bool written;
    };
    const Case cases[] = {{false, 0, false},
                          {true, 100ll * 1048576, false},
                          {true, -1, true},
                          {true, 300ll * 1048576, true}};
    for (const Case& c : cases) {
        file::remove(file::stPersistentStorage, rec);
        gFree = c.free;
        texture_cache::setFreeSpaceQuery(c.haveQuery ? freeSpace : nullptr);
        TextureLoader::load("c.webp", file::stDocuments)->release();
        EXPECT_EQ(file::exists(file::stPersistentStorage, rec), c.written) << c.free;
    }
}

TEST_F(CacheTest, HistoryRemovesFilesOlderThanTheLimit) {
    configure(std::string(kEnabled) + "<key>auto_remove_enabled</key><true/><key>auto_remove_hours</key><integer>24</integer>");
    ASSERT_TRUE(texture_cache::hasHistory());
    EXPECT_TRUE(file::exists(file::stPersistentStorage, "texcache/" KORVESSA_VERSION "/_history.plist"));
    const char* oldRec = "texcache/" KORVESSA_VERSION "/Data.old.webp";
    const char* newRec = "texcache/" KORVESSA_VERSION "/Data.new.webp";
    const uint8_t one = 1;
    file::writeData(file::stPersistentStorage, oldRec, &one, 1, true, false);
    file::writeData(file::stPersistentStorage, newRec, &one, 1, true, false);
    const int64_t now = quv_time::getSecondsSince1970();
    texture_cache::setHistoryTime(oldRec, now - 25 * 3600);
    texture_cache::setHistoryTime(newRec, now - (24 * 3600 + 59 * 60));
    texture_cache::validate();
    EXPECT_FALSE(file::exists(file::stPersistentStorage, oldRec));
    EXPECT_TRUE(file::exists(file::stPersistentStorage, newRec));
    EXPECT_EQ(texture_cache::getHistoryTime(oldRec), -1);
    EXPECT_TRUE(texture_cache::isHistoryDirty());
    // Saved and read back.
    texture_cache::saveHistory(false);
    EXPECT_FALSE(texture_cache::isHistoryDirty());
    texture_cache::loadHistory();
    EXPECT_EQ(texture_cache::getHistoryTime(newRec), now - (24 * 3600 + 59 * 60));
    // Turning removal off forgets the history in memory only.
    configure(std::string(kEnabled) + "<key>auto_remove_enabled</key><false/>");
    EXPECT_FALSE(texture_cache::hasHistory());
    EXPECT_TRUE(file::exists(file::stPersistentStorage, "texcache/" KORVESSA_VERSION "/_history.plist"));
    EXPECT_TRUE(file::exists(file::stPersistentStorage, newRec));
}

// The history document is read from disk: its stale names are removed only when they name
// a record of the cache folder; the others are refused, logged and forgotten.
TEST_F(CacheTest, StaleHistoryNamesOutsideTheCacheFolderAreNotRemoved) {
    configure(std::string(kEnabled) + "<key>auto_remove_enabled</key><true/><key>auto_remove_hours</key><integer>1</integer>");
    const std::string record = std::string(texture_cache::kFolder) + "/Data.old.webp";
    const std::string others[] = {"keep.plist", "texcache/other/Data.old.webp",
                                  std::string(texture_cache::kFolder) + "/sub/Data.x.webp"};
    const uint8_t one = 1;
    for (const std::string& name : others) {
        file::createDirectotyAtPath(file::stPersistentStorage, name.substr(0, name.rfind('/') + 1).c_str());
        file::writeData(file::stPersistentStorage, name.c_str(), &one, 1, true, false);
    }
    file::writeData(file::stPersistentStorage, record.c_str(), &one, 1, true, false);
    const int64_t old = quv_time::getSecondsSince1970() - 5 * 3600;
    const std::string escapes = std::string(texture_cache::kFolder) + "/../../keep.plist";
    for (const std::string& name : {others[0], others[1], others[2], escapes, std::string("/keep.plist"), record})
        texture_cache::setHistoryTime(name.c_str(), old);
    LogCapture cap;
    texture_cache::validate();
    EXPECT_FALSE(file::exists(file::stPersistentStorage, record.c_str()));
    for (const std::string& name : others) {
        EXPECT_TRUE(file::exists(file::stPersistentStorage, name.c_str())) << name;
        EXPECT_TRUE(cap.contains("Refused cache history name '" + name + "'")) << name;
        EXPECT_EQ(texture_cache::getHistoryTime(name.c_str()), -1) << name;
    }
    EXPECT_TRUE(cap.contains("Refused path '" + escapes + "': it leaves its folder"));
    EXPECT_TRUE(cap.contains("Refused path '/keep.plist': it is absolute"));
    EXPECT_EQ(texture_cache::getHistoryTime(escapes.c_str()), -1);
}

TEST_F(CacheTest, RemovingADownloadedPictureDropsItsRecordAndEntry) {
    configure(std::string(kEnabled) + "<key>auto_remove_enabled</key><true/>");
    put("dl/pic.webp", encodeWEBPLossless(Picture::solid(2, 2, 5, 5, 5), false));
    TextureLoader::load("dl/pic.webp", file::stDocuments)->release();
    const char* rec = "texcache/" KORVESSA_VERSION "/Documents.dl.pic.webp";
    ASSERT_TRUE(file::exists(file::stPersistentStorage, rec));
    EXPECT_GT(texture_cache::getHistoryTime(rec), 0);
    texture_cache::remove("dl/pic.webp");
    EXPECT_FALSE(file::exists(file::stPersistentStorage, rec));
    EXPECT_EQ(texture_cache::getHistoryTime(rec), -1);
    // Going inactive saves the changed history.
    texture_cache::onEvent(2, nullptr);
    EXPECT_FALSE(texture_cache::isHistoryDirty());
    // Configurations of another document leave the settings alone; document 0 reloads them.
    const uint32_t otherDoc = 2;
    delete gSection;
    gSection = nullptr;
    texture_cache::onEvent(31, const_cast<uint32_t*>(&otherDoc));
    EXPECT_TRUE(texture_cache::getSettings().enabled);
    const uint32_t doc0 = 1;
    texture_cache::onEvent(31, const_cast<uint32_t*>(&doc0));
    EXPECT_FALSE(texture_cache::getSettings().enabled);
}

TEST_F(CacheTest, DamagedHistoryIsReplacedAndPathsAreNamedByStorage) {
    file::createDirectotyAtPath(file::stPersistentStorage, texture_cache::kFolder);
    const char junk[] = "not a property list";
    file::writeData(file::stPersistentStorage, "texcache/" KORVESSA_VERSION "/_history.plist", junk, sizeof(junk), true,
                    false);
    configure(std::string(kEnabled) + "<key>auto_remove_enabled</key><true/>");
    EXPECT_TRUE(texture_cache::hasHistory());
    simple_string<512> p;
    texture_cache::getCachePath(0, "textures/ui/icon.png", p);
    EXPECT_STREQ(p.c_str(), "texcache/" KORVESSA_VERSION "/Data.textures.ui.icon.png");
    LogCapture cap;
    texture_cache::getCachePath(9, "a", p);
    EXPECT_STREQ(p.c_str(), "texcache/" KORVESSA_VERSION "/Unknown.a");
    EXPECT_TRUE(cap.asserted("storage >= 0 && storage < ARR_SZ(kStorageNames)"));
}

}  // namespace
