#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/localization.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "network/stream/network_stream.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "special_offers.pb.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using image_loader::ImageInfos;
using test::GsTestServer;

constexpr int64_t kNow = 1700000000;
int64_t fixedNow() { return kNow; }

std::vector<std::pair<std::string, std::string>> gAnalytics;
int gIdleEvents = 0;
void countIdle(uint8_t, void*) { ++gIdleEvents; }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Enough of a PNG for the loader: the signature, then anything.
std::string pngBytes(char fill) { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, fill); }

std::string zipBytes(const std::string& name, const std::string& bytes) {
    const char* path = "tmp_image.zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* z = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    std::string out = readFile(path);
    std::filesystem::remove(path);
    return out;
}

// What each callback saw, in call order.
struct Calls {
    std::vector<std::string> seen;  // "<tag>:<url or null>"
    bool inside = false;            // set while loadImage runs
    bool calledInside = false;
    // The requesters' own references: the loader holds only weak ones.
    std::vector<image_loader::CallbackPtr> held;

    image_loader::CallbackPtr make(const std::string& tag, bool keep = true) {
        auto cb = std::make_shared<image_loader::Callback>([this, tag](const ImageInfos::ImageInfo* info) {
            if (inside) calledInside = true;
            seen.push_back(tag + ":" + (info ? info->url.c_str() : "null"));
        });
        if (keep) held.push_back(cb);
        return cb;
    }
    bool load(const ImageInfos& infos, const image_loader::CallbackPtr& cb) {
        inside = true;
        const bool ok = image_loader::loadImage(infos, cb);
        inside = false;
        return ok;
    }
};

void writeIndex(const std::filesystem::path& documents,
                const std::vector<std::pair<std::string, std::string>>& urlsAndFormats, int64_t lastUse) {
    plist::Element* root = plist::createArray("", nullptr);
    for (const auto& [u, format] : urlsAndFormats) {
        const plist::Elem d = plist::Elem(root).addDict("");
        d.addString("url", u.c_str());
        d.addString("ext", format.c_str());
        d.addInt("w", 4);
        d.addInt("h", 4);
        d.addInt("lang", 0);
        d.addInt("last_use", static_cast<int>(lastUse));
    }
    std::filesystem::create_directories(documents / "ild");
    EXPECT_TRUE(tools::savePlistToFile(image_loader::kIndexPath, file::stDocuments, root, true));
    delete root;
}

// Configuration document 0 with the platforms' switch of format variants.
void setOptimisation(bool on) {
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") +
                             "<dict><key>image_optimization</key><dict><key>platforms</key><dict><key>win32</key>" +
                             (on ? "<true/>" : "<false/>") + "</dict></dict></dict></plist>\n";
    plist::Element* root = plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    ASSERT_NE(root, nullptr);
    config::set(config::ctConfig, root, "");
}

class ImageLoaderTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        mDocuments = test::startGameFiles(KORVESSA_DATA_DIR).documents;
        ASSERT_TRUE(network_stream::init());
        gAnalytics.clear();
        gIdleEvents = 0;
        gPlatformCallbacks.analyticsEvent = [](int, const char* name, const char* param) {
            gAnalytics.emplace_back(name, param);
        };
        EventManager::instance()->registerCallback(EVENT_IMAGE_WORKER_IDLE, countIdle);
        image_loader::setClock(fixedNow);
    }
    void TearDown() override {
        // Let a running worker end its turn, so that no thread outlives the test.
        pump([] { return !image_loader::isWorkerRunning(); });
        image_loader::shutdown();
        image_loader::setClock(nullptr);
        EventManager::instance()->unregisterListener(EVENT_IMAGE_WORKER_IDLE, nullptr, countIdle);
        gPlatformCallbacks.analyticsEvent = nullptr;
        config::shutdown();
        NetworkTest::TearDown();
        file::shutdown();
    }

    std::string url(const std::string& name) const { return server->baseUrl() + "files/" + name; }
    std::filesystem::path onDisk(const ImageInfos& infos) const { return mDocuments / infos.at(0).picturePath(); }
    int downloadsOf(const std::string& name) const {
        int n = 0;
        for (const auto& d : server->downloads())
            if (d.path == name) ++n;
        return n;
    }
    bool ready(const std::string& u) {
        return pump([&] { return image_loader::getState(u.c_str()) == image_loader::sReady; });
    }

    std::filesystem::path mDocuments;
    Calls mCalls;
};

TEST_F(ImageLoaderTest, TwoRequestsForOnePictureGiveOneDownloadAndTwoCallbacksInOrder) {
    image_loader::init();
    server->addFile("a.png", pngBytes('a'));
    const ImageInfos infos = image_loader::makeImageInfos(url("a.png").c_str());
    ASSERT_EQ(infos.size(), 1u);
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("first")));
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("second")));
    EXPECT_TRUE(mCalls.seen.empty());
    ASSERT_TRUE(pump([&] { return mCalls.seen.size() == 2; }));
    const std::string u = url("a.png");
    EXPECT_EQ(mCalls.seen, (std::vector<std::string>{"first:" + u, "second:" + u}));
    EXPECT_FALSE(mCalls.calledInside);
    EXPECT_EQ(downloadsOf("a.png"), 1);
    EXPECT_EQ(image_loader::getState(u.c_str()), image_loader::sReady);
    EXPECT_EQ(readFile(onDisk(infos)), pngBytes('a'));
    EXPECT_EQ(std::string(infos.at(0).filePath.c_str()).rfind("ild/", 0), 0u);
    EXPECT_EQ(infos.at(0).filePath.length(), 4u + 32u + 4u);

    // Ready: a new request calls back from the hand-back on a later frame, a dropped
    // callback is skipped, and nothing is downloaded again.
    mCalls.seen.clear();
    auto dropped = mCalls.make("dropped", false);
    ASSERT_TRUE(mCalls.load(infos, dropped));
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("third")));
    dropped.reset();
    EXPECT_TRUE(mCalls.seen.empty());
    ASSERT_TRUE(pump([&] { return !mCalls.seen.empty(); }));
    EXPECT_EQ(mCalls.seen, (std::vector<std::string>{"third:" + u}));
    EXPECT_FALSE(mCalls.calledInside);
    EXPECT_EQ(downloadsOf("a.png"), 1);
    ASSERT_TRUE(pump([] { return !image_loader::isWorkerRunning(); }));
    EXPECT_GT(gIdleEvents, 0);
}

TEST_F(ImageLoaderTest, AThirdPictureWaitsUntilOneOfTwoDownloadsEnds) {
    image_loader::init();
    server->addFile("s1.png", pngBytes('1'), GsTestServer::FileMode::Stalled);
    server->addFile("s2.png", pngBytes('2'), GsTestServer::FileMode::Stalled);
    server->addFile("s3.png", pngBytes('3'));
    const std::string u1 = url("s1.png"), u2 = url("s2.png"), u3 = url("s3.png");
    for (const std::string& u : {u1, u2, u3})
        ASSERT_TRUE(mCalls.load(image_loader::makeImageInfos(u.c_str()), mCalls.make(u)));
    EXPECT_EQ(image_loader::getState(u1.c_str()), image_loader::sDownloading);
    EXPECT_EQ(image_loader::getState(u2.c_str()), image_loader::sDownloading);
    EXPECT_EQ(image_loader::getState(u3.c_str()), image_loader::sQueued);
    ASSERT_TRUE(pump([&] { return downloadsOf("s1.png") + downloadsOf("s2.png") == 2; }));
    EXPECT_EQ(downloadsOf("s3.png"), 0);
    EXPECT_EQ(image_loader::getState(u3.c_str()), image_loader::sQueued);

    server->releaseStalls();
    ASSERT_TRUE(ready(u1) && ready(u2) && ready(u3));
    EXPECT_EQ(downloadsOf("s3.png"), 1);
    ASSERT_TRUE(pump([&] { return mCalls.seen.size() == 3; }));
}

// A failed download or bytes that are no picture never become the cached picture: no
// file, state none, null to the callbacks, and a later request downloads again.
TEST_F(ImageLoaderTest, FailedOrBrokenDownloadsLeaveNoFileAndAreTriedAgain) {
    image_loader::init();
    struct Case {
        const char* name;
        std::string body;  // empty: not on the server (404)
        const char* analytics;
    };
    const Case cases[] = {
        {"missing.png", "", "image_loader_error"},
        {"page.png", "<html><body>Not here</body></html>", "image_loader_invalid_image"},
        {"broken.zip", std::string("PK\x03\x04", 4) + "cut short", "image_loader_invalid_image"},
        {"nopicture.zip", zipBytes("x.dds", "<html>error</html>"), "image_loader_invalid_image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mCalls.seen.clear();
        gAnalytics.clear();
        if (!c.body.empty()) server->addFile(c.name, c.body);
        const std::string u = url(c.name);
        ImageInfos infos;
        ASSERT_TRUE(infos.add(u.c_str(), 0, 4, 4, ".dds"));
        ASSERT_TRUE(mCalls.load(infos, mCalls.make("cb")));
        ASSERT_TRUE(pump([&] { return !mCalls.seen.empty(); }));
        EXPECT_EQ(mCalls.seen, (std::vector<std::string>{"cb:null"}));
        EXPECT_EQ(image_loader::getState(u.c_str()), image_loader::sNone);
        EXPECT_FALSE(std::filesystem::exists(mDocuments / infos.at(0).filePath.c_str()));
        EXPECT_FALSE(std::filesystem::exists(onDisk(infos)));
        ASSERT_EQ(gAnalytics.size(), 1u);
        EXPECT_EQ(gAnalytics[0].first, c.analytics);
        EXPECT_EQ(gAnalytics[0].second, "url|" + u);
    }

    // The missing picture appears on the server: the next request fetches it.
    mCalls.seen.clear();
    server->addFile("missing.png", pngBytes('m'));
    const ImageInfos infos = image_loader::makeImageInfos(url("missing.png").c_str());
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("again")));
    ASSERT_TRUE(pump([&] { return !mCalls.seen.empty(); }));
    EXPECT_EQ(mCalls.seen, (std::vector<std::string>{"again:" + url("missing.png")}));
    EXPECT_EQ(downloadsOf("missing.png"), 2);
    EXPECT_EQ(readFile(onDisk(infos)), pngBytes('m'));
}

TEST_F(ImageLoaderTest, ZippedPictureIsUnpackedBesideItsArchive) {
    image_loader::init();
    const std::string dds = std::string("DDS ", 4) + std::string(124, '\0');
    server->addFile("pic.zip", zipBytes("pic.dds", dds));
    ImageInfos infos;
    ASSERT_TRUE(infos.add(url("pic.zip").c_str(), 0, 100, 50, ".dds"));
    const auto& info = infos.at(0);
    EXPECT_TRUE(info.zipped);
    EXPECT_EQ(std::string(info.unpackedPath.c_str()), std::string(info.filePath.c_str()) + ".dds");
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("cb")));
    ASSERT_TRUE(ready(url("pic.zip")));
    EXPECT_EQ(readFile(mDocuments / info.unpackedPath.c_str()), dds);
    EXPECT_FALSE(std::filesystem::exists(mDocuments / info.filePath.c_str()));
}

// The index keeps what was used within 30 days: one second more and the entry goes
// with its file.
TEST_F(ImageLoaderTest, IndexDropsEntriesUnusedForThirtyDaysWithTheirFiles) {
    struct Entry {
        std::string url;
        int64_t lastUse;
        bool kept;
    };
    const std::vector<Entry> entries = {
        {"https://h/old.png", kNow - image_loader::kMaxUnusedSeconds, false},
        {"https://h/recent.png", kNow - image_loader::kMaxUnusedSeconds + 1, true},
        {"https://h/future.png", kNow + 100, true},
    };
    plist::Element* root = plist::createArray("", nullptr);
    for (const Entry& e : entries) {
        const plist::Elem d = plist::Elem(root).addDict("");
        d.addString("url", e.url.c_str());
        d.addString("ext", "");
        d.addInt("w", 0);
        d.addInt("h", 0);
        d.addInt("lang", 0);
        d.addInt("last_use", static_cast<int>(e.lastUse));
        writeFile(mDocuments / image_loader::makeImageInfos(e.url.c_str()).at(0).filePath.c_str(), pngBytes('x'));
    }
    std::filesystem::create_directories(mDocuments / "ild");
    ASSERT_TRUE(tools::savePlistToFile(image_loader::kIndexPath, file::stDocuments, root, true));
    delete root;

    image_loader::init();
    EXPECT_EQ(image_loader::getNumCached(), 2);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.url);
        const auto path = mDocuments / image_loader::makeImageInfos(e.url.c_str()).at(0).filePath.c_str();
        EXPECT_EQ(std::filesystem::exists(path), e.kept);
        EXPECT_EQ(image_loader::getState(e.url.c_str()), e.kept ? image_loader::sReady : -1);
    }
    // The index was written again without the dropped entry.
    std::vector<image_loader::IndexEntry> saved;
    const std::string bytes = readFile(mDocuments / image_loader::kIndexPath);
    ASSERT_TRUE(image_loader::parseIndex(bytes.data(), static_cast<uint32_t>(bytes.size()), saved));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0].info.url.c_str(), "https://h/recent.png");
    EXPECT_EQ(saved[0].lastUse, entries[1].lastUse);

    // A request refreshes the last use, which the next save keeps.
    Calls calls;
    ASSERT_TRUE(calls.load(image_loader::makeImageInfos("https://h/recent.png"), calls.make("cb")));
    EXPECT_EQ(image_loader::getLastUse("https://h/recent.png"), kNow);
    ASSERT_TRUE(pump([&] { return !calls.seen.empty(); }));
    image_loader::saveIndex();
    saved.clear();
    const std::string again = readFile(mDocuments / image_loader::kIndexPath);
    ASSERT_TRUE(image_loader::parseIndex(again.data(), static_cast<uint32_t>(again.size()), saved));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].lastUse, kNow);
}

TEST_F(ImageLoaderTest, NamesThatWouldLeaveTheCacheFolderAreRefused) {
    test::LogCapture log;
    ImageInfos infos;
    // Dots only in folder names: the "extension" would hold a slash.
    EXPECT_FALSE(infos.add("https://h/a.b/c", 0, 0, 0, ""));
    EXPECT_FALSE(infos.add("https://h/pic.png", 0, 0, 0, "/../../x"));
    EXPECT_FALSE(infos.add("https://h/pic.zip", 0, 4, 4, ".dds/../../../evil"));
    EXPECT_TRUE(infos.empty());
    EXPECT_TRUE(log.contains("Refused image url"));
    EXPECT_FALSE(infos.add("", 0, 0, 0, ""));
    EXPECT_TRUE(log.asserted("false"));
    EXPECT_FALSE(infos.add("https://h/noextension", 0, 0, 0, ""));
    EXPECT_TRUE(infos.empty());

    // Loading nothing, or without a callback, is refused.
    image_loader::init();
    EXPECT_FALSE(image_loader::loadImage(infos, mCalls.make("cb")));
    EXPECT_FALSE(image_loader::loadImage(image_loader::makeImageInfos("https://h/a.png"), nullptr));
    EXPECT_EQ(image_loader::getNumCached(), 0);
}

TEST_F(ImageLoaderTest, CurrentLanguageVariantIsChosenWithEnglishAsTheFallback) {
    const int before = localization::getCurrentLanguage();
    localization::setLanguageSupported(localization::lRussian, true);
    localization::setLanguageSupported(localization::lGerman, true);
    image_loader::init();
    server->addFile("en.png", pngBytes('e'));
    server->addFile("de.png", pngBytes('d'));
    ImageInfos infos;
    ASSERT_TRUE(infos.add(url("de.png").c_str(), localization::lGerman, 0, 0, ""));
    ASSERT_TRUE(infos.add(url("en.png").c_str(), localization::lEnglish, 0, 0, ""));

    ASSERT_TRUE(localization::setLanguage(localization::lRussian, false));
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("ru")));
    ASSERT_TRUE(localization::setLanguage(localization::lGerman, false));
    ASSERT_TRUE(mCalls.load(infos, mCalls.make("de")));
    ASSERT_TRUE(pump([&] { return mCalls.seen.size() == 2; }));
    // Two pictures download side by side: either may finish first.
    std::sort(mCalls.seen.begin(), mCalls.seen.end());
    EXPECT_EQ(mCalls.seen, (std::vector<std::string>{"de:" + url("de.png"), "ru:" + url("en.png")}));
    localization::_setLanguageImpl(before, false);
}

TEST_F(ImageLoaderTest, FormatVariantsFollowTheConfiguration) {
    TextureLoader::setDeviceTextureExtension(".dds");
    setOptimisation(false);
    const std::string plain = "https://h/plain.png", packed = "https://h/tex.zip";
    writeIndex(mDocuments, {{plain, ""}, {packed, ".dds"}}, kNow);
    ImageInfos packedInfos;
    ASSERT_TRUE(packedInfos.add(packed.c_str(), 0, 4, 4, ".dds"));
    writeFile(mDocuments / packedInfos.at(0).unpackedPath.c_str(), "DDS picture");
    writeFile(mDocuments / image_loader::makeImageInfos(plain.c_str()).at(0).filePath.c_str(), pngBytes('p'));

    // Off: an entry of a format variant is dropped with its file.
    image_loader::init();
    EXPECT_EQ(image_loader::getState(plain.c_str()), image_loader::sReady);
    EXPECT_EQ(image_loader::getState(packed.c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(mDocuments / packedInfos.at(0).unpackedPath.c_str()));

    game_logic::special_offers::ResourceUrl message;
    auto* hd = message.add_hd_urls();
    hd->set_format("png");
    hd->set_url("https://h/hd.png");
    message.mutable_dds_url()->set_format("dds");
    message.mutable_dds_url()->set_url(packed);
    message.set_width(4);
    message.set_height(4);
    simple_string<512> chosen;
    simple_string<256> format;
    image_loader::selectResourceUrl(message, chosen, format);
    EXPECT_STREQ(chosen.c_str(), "https://h/hd.png");
    EXPECT_STREQ(format.c_str(), "");

    // The configuration changes: the device's variant is taken.
    setOptimisation(true);
    uint64_t mask = 1;
    quv_sendEvent(EVENT_CONFIGS_UPDATED, &mask);
    image_loader::selectResourceUrl(message, chosen, format);
    EXPECT_EQ(std::string(chosen.c_str()), packed);
    EXPECT_STREQ(format.c_str(), ".dds");

    game_logic::special_offers::LocalisedBackground background;
    *background.mutable_url() = message;
    background.set_language(game_logic::special_offers::GERMAN);
    const ImageInfos fromBackground = image_loader::makeImageInfosFromLocalisedBackground(background);
    ASSERT_EQ(fromBackground.size(), 1u);
    EXPECT_EQ(fromBackground.at(0).lang, localization::lGerman);
    EXPECT_TRUE(fromBackground.at(0).zipped);
    EXPECT_EQ(fromBackground.at(0).width, 4u);

    // An entry present with an empty address gives no picture.
    message.mutable_dds_url()->set_url("");
    EXPECT_TRUE(image_loader::makeImageInfosFromResourceUrl(message).empty());
}

int gTasksEnded = 0;
void countTaskEnd(uint8_t, void*) { ++gTasksEnded; }

// Shutdown while the worker's thread runs leaves the worker to that thread, which frees it
// with its pending work and calls nobody.
TEST_F(ImageLoaderTest, ShutdownWithTheWorkerRunningCallsNobody) {
    image_loader::init();
    std::vector<ImageInfos> all;
    for (int i = 0; i < 4; ++i) {
        const std::string u = "https://h/ready" + std::to_string(i) + ".png";
        all.push_back(image_loader::makeImageInfos(u.c_str()));
        writeFile(mDocuments / all.back().at(0).filePath.c_str(), pngBytes('r'));
        ASSERT_TRUE(mCalls.load(all.back(), mCalls.make(u)));
    }
    ASSERT_TRUE(image_loader::isWorkerRunning());
    gTasksEnded = 0;
    EventManager::instance()->registerCallback(EVENT_TASK_FINISHED, countTaskEnd);
    image_loader::shutdown();
    EXPECT_FALSE(image_loader::isWorkerRunning());
    EXPECT_EQ(image_loader::getNumCached(), 0);
    ASSERT_TRUE(pump([] { return gTasksEnded > 0; }));
    EventManager::instance()->unregisterListener(EVENT_TASK_FINISHED, nullptr, countTaskEnd);
    EXPECT_TRUE(mCalls.seen.empty());
    // The index kept what was asked for.
    std::vector<image_loader::IndexEntry> saved;
    const std::string bytes = readFile(mDocuments / image_loader::kIndexPath);
    ASSERT_TRUE(image_loader::parseIndex(bytes.data(), static_cast<uint32_t>(bytes.size()), saved));
    EXPECT_EQ(saved.size(), 4u);
}

TEST_F(ImageLoaderTest, EnglishAndLanguageLessVariantsGoToTheFront) {
    ImageInfos infos;
    ASSERT_TRUE(infos.add("https://h/de.png", 2, 0, 0, ""));
    ASSERT_TRUE(infos.add("https://h/en.png", 0, 0, 0, ""));
    ASSERT_TRUE(infos.add("https://h/fr.png", 3, 0, 0, ""));
    ASSERT_TRUE(infos.add("https://h/none.png", 18, 0, 0, ""));
    const char* order[] = {"https://h/none.png", "https://h/en.png", "https://h/de.png", "https://h/fr.png"};
    ASSERT_EQ(infos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(infos.at(i).url.c_str(), order[i]);
}

}  // namespace
