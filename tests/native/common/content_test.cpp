#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/content.h"
#include "common/localization.h"
#include "core/platform_callbacks.h"
#include "core/version.h"
#include "network/stream/network_stream.h"
#include "tests/native/common/config_fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::NetworkTest;
using test::posted;

constexpr const char* kCheckUpdates = "proto_gs_api/static_content/check_updates";
constexpr const char* kConfigCheck = "proto_gs_api/configs/check_updates";
const std::string kStore = "storage/downloadable_content/";

using Entries = std::map<std::string, std::string>;

// A zip archive holding `entries`, as bytes.
std::string zipBytes(const Entries& entries) {
    const char* path = "tmp_build.zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* z = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    std::string out = test::readFile(path);
    std::filesystem::remove(path);
    return out;
}

// The content fingerprint the server announces for an archive.
std::string fingerprint(const std::string& bytes) {
    test::writeFile("tmp_fp.zip", bytes);
    zip* z = file::zipOpen(file::stNone, "tmp_fp.zip");
    EXPECT_NE(z, nullptr);
    simple_string<36> md5;
    EXPECT_TRUE(file::zipGetContentMD5(z, md5));
    file::zipClose(z, false);
    std::filesystem::remove("tmp_fp.zip");
    return md5.c_str();
}

struct Item {
    std::string name;
    std::string type;
    std::string url;
    int size;
    std::string state;
};

std::string answerBody(const std::vector<Item>& items) {
    plist::Element* root = test::newDict();
    plist::Elem info = plist::Elem(root).addArray("info");
    for (const Item& i : items) {
        plist::Elem e = info.addDict(nullptr);
        e.addString("name", i.name.c_str());
        e.addString("type", i.type.c_str());
        e.addString("url", i.url.c_str());
        e.addInt("size", i.size);
        e.addString("state", i.state.c_str());
    }
    return test::binaryPlist(root);
}

// An item for `bytes` at the server's file folder, announcing the fingerprint of the
// archive it makes (`result`, or `bytes` themselves).
Item offer(const std::string& name, const std::string& bytes, const std::string& type = "new",
           const std::string& result = "") {
    return {name, type, "files/" + name + ".zip", static_cast<int>(bytes.size()),
            fingerprint(result.empty() ? bytes : result)};
}

// The content document's package list.
void setupPackages(std::initializer_list<std::pair<const char*, bool>> packages) {
    plist::Element* doc = test::newDict();
    plist::Elem list = plist::Elem(doc).addDict("content");
    for (const auto& [name, required] : packages) {
        plist::Elem info = list.addDict(name);
        if (required) {
            plist::Element* flag = plist::createBool("require", nullptr);
            static_cast<plist::Bool*>(flag)->set(true);
            static_cast<plist::Dict*>(info.element())->addValue(flag);
        }
    }
    content::setup(plist::Elem(doc));
    delete doc;
}

std::string readData(const char* path) {
    uint32_t size = 0;
    char* data = file::readData(file::stData, path, &size);
    std::string out = data ? std::string(data, size) : "<none>";
    free(data);
    return out;
}

int gTextureResets = 0;
uint64_t gFreeSpace = 0;
std::vector<std::string> gContentAlerts;
void (*gAlertRetry)() = nullptr;

class ContentTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        test::initStorages();
        test::startRecording();
        gTextureResets = 0;
        gFreeSpace = 0;
        gContentAlerts.clear();
        gAlertRetry = nullptr;
        ASSERT_TRUE(network_stream::init());
        ASSERT_TRUE(startClient());
        localization::init();
        content::init();
        content::setTextureCacheReset([] { ++gTextureResets; });
        config::init();
    }
    void TearDown() override {
        content::shutdown();
        config::shutdown();
        localization::shutdown();
        content::setTextureCacheReset(nullptr);
        gPlatformCallbacks.getFreeDiskSpace = nullptr;
        gPlatformCallbacks.showAlert = nullptr;
        test::stopRecording();
        NetworkTest::TearDown();
        file::shutdown();
    }

    // Check, answer with `items`, download the batch; false when something hangs.
    bool checkAndDownload(const std::vector<Item>& items) {
        server->setAnswer(kCheckUpdates, {.body = answerBody(items)});
        const size_t checks = posted(33).size();
        content::checkForUpdates();
        if (!pump([&] { return posted(33).size() > checks; })) return false;
        const size_t batches = posted(35).size();
        content::startDownload();
        return pump([&] { return posted(35).size() > batches; });
    }
};

TEST_F(ContentTest, CheckRequestNamesRequiredStoredAndStrayPackages) {
    const std::string stored = zipBytes({{"a.txt", "a"}});
    test::writeFile(kStore + "opt.zip", stored);
    test::writeFile(kStore + "x/pack.zip", zipBytes({{"p.txt", "p"}}));
    setupPackages({{"req", true}, {"opt", false}, {"never", false}});
    EXPECT_FALSE(posted(38).empty());
    content::setPremiumUser(true);

    ASSERT_TRUE(checkAndDownload({}));
    EXPECT_EQ(posted(33).back().value, 0);
    auto requests = server->received();
    ASSERT_FALSE(requests.empty());
    std::map<std::string, std::string> params(requests.back().params.begin(), requests.back().params.end());
    EXPECT_EQ(params["req"], "0");
    EXPECT_EQ(params["opt"], fingerprint(stored));
    EXPECT_EQ(params["pack"], "0");
    EXPECT_EQ(params.count("never"), 0u);
    EXPECT_EQ(params["is_premium"], std::string(1, '\1'));
    EXPECT_EQ(params["static_content_name"], "win32");
    // Nothing to fetch: the batch ends at once, without failures.
    EXPECT_EQ(posted(35).back().value, 1);
}

TEST_F(ContentTest, FullDownloadIsInstalledAndOpensOverTheDataStorage) {
    const std::string pack = zipBytes({{"textures/greeting.txt", "hello"}});
    server->addFile("pack.zip", pack);
    setupPackages({{"pack", true}});
    Item item = offer("pack", pack);

    ASSERT_TRUE(checkAndDownload({item}));
    EXPECT_EQ(posted(35).back().value, 1);
    ASSERT_EQ(posted(36).size(), 1u);
    EXPECT_EQ(posted(36)[0].name, "pack");
    EXPECT_EQ(posted(34).back().value, 10000);
    EXPECT_EQ(test::readFile(kStore + "pack.zip"), pack);
    EXPECT_FALSE(std::filesystem::exists("storage/pack_" + item.state));
    EXPECT_EQ(content::_findContentInfo("pack")->md5Value, item.state.c_str());
    EXPECT_EQ(content::getNumDownloads(), 0);

    EXPECT_TRUE(content::isDownloaded("pack"));
    ASSERT_TRUE(content::open("pack"));
    ASSERT_TRUE(content::open("pack"));
    EXPECT_EQ(readData("textures/greeting.txt"), "hello");
    content::close("pack");
    EXPECT_EQ(readData("textures/greeting.txt"), "hello");
    content::close("pack");
    EXPECT_EQ(readData("textures/greeting.txt"), "<none>");
}

TEST_F(ContentTest, InterruptedDownloadResumesFromItsTemporaryFile) {
    std::string noise(4000, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::string pack = zipBytes({{"big.bin", noise}});
    ASSERT_GT(pack.size(), 300u);
    server->addFile("pack.zip", pack);
    setupPackages({{"pack", true}});
    Item item = offer("pack", pack);

    struct Case {
        std::string partial;
        std::string range;
    };
    // A partial file resumes; one as long as the archive or longer is thrown away.
    for (const Case& c : {Case{pack.substr(0, 300), "bytes=300-"}, Case{pack + "extra", ""}}) {
        std::filesystem::remove(kStore + "pack.zip");
        test::writeFile("storage/pack_" + item.state, c.partial);
        server->reset();
        server->addFile("pack.zip", pack);
        ASSERT_TRUE(checkAndDownload({item}));
        ASSERT_EQ(server->downloads().size(), 1u);
        EXPECT_EQ(server->downloads()[0].range, c.range);
        EXPECT_EQ(test::readFile(kStore + "pack.zip"), pack);
        EXPECT_EQ(posted(35).back().value, 1);
    }
}

bool gCancelAtFirstProgress = false;
void cancelAtFirstProgress(uint8_t, void*) {
    if (!gCancelAtFirstProgress) return;
    gCancelAtFirstProgress = false;
    content::cancelDownloads();
}

TEST_F(ContentTest, TransferCancelledMidwayResumesOnTheNextCheck) {
    std::string noise(3 << 20, '\0');
    uint32_t seed = 777;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::string pack = zipBytes({{"big.bin", noise}});
    server->addFile("pack.zip", pack);
    setupPackages({{"pack", true}});
    const Item item = offer("pack", pack);

    EventManager::instance()->registerCallback(EVENT_CONTENT_DOWNLOAD_PROGRESS, cancelAtFirstProgress);
    gCancelAtFirstProgress = true;
    ASSERT_TRUE(checkAndDownload({item}));
    EventManager::instance()->unregisterListener(EVENT_CONTENT_DOWNLOAD_PROGRESS, nullptr, cancelAtFirstProgress);
    EXPECT_EQ(posted(37).back().name, "pack");
    EXPECT_EQ(posted(35).back().value, 0);
    EXPECT_FALSE(std::filesystem::exists(kStore + "pack.zip"));
    const std::string temp = "storage/pack_" + item.state;
    const uintmax_t kept = std::filesystem::exists(temp) ? std::filesystem::file_size(temp) : 0;
    ASSERT_LT(kept, pack.size());
    EXPECT_EQ(test::readFile(temp), pack.substr(0, kept));

    server->reset();
    server->addFile("pack.zip", pack);
    ASSERT_TRUE(checkAndDownload({item}));
    ASSERT_EQ(server->downloads().size(), 1u);
    EXPECT_EQ(server->downloads()[0].range, kept ? "bytes=" + std::to_string(kept) + "-" : "");
    EXPECT_EQ(posted(35).back().value, 1);
    EXPECT_EQ(test::readFile(kStore + "pack.zip"), pack);
}

TEST_F(ContentTest, PatchIsAppliedToACopyAndReplacesTheArchive) {
    test::writeFile(kStore + "pack.zip", zipBytes({{"a.txt", "old"}, {"b.txt", "gone"}, {"c.txt", "kept"}}));
    const std::string patch = zipBytes({{"a.txt", "new"}, {"delete.txt", "b.txt\r\n"}});
    server->addFile("pack.zip", patch);
    setupPackages({{"pack", false}});
    const Item item = offer("pack", patch, "update", zipBytes({{"a.txt", "new"}, {"c.txt", "kept"}}));
    const std::string expected = item.state;

    ASSERT_TRUE(checkAndDownload({item}));
    EXPECT_EQ(posted(36).size(), 1u);
    EXPECT_EQ(content::_findContentInfo("pack")->md5Value, expected.c_str());
    EXPECT_FALSE(std::filesystem::exists("storage/pack_" + expected));
    EXPECT_FALSE(std::filesystem::exists(kStore + "pack.zip.new"));
    // Replacing an archive resets the texture cache once the batch is over.
    EXPECT_EQ(gTextureResets, 1);
    ASSERT_TRUE(content::open("pack"));
    EXPECT_EQ(readData("a.txt"), "new");
    EXPECT_EQ(readData("b.txt"), "<none>");
    EXPECT_EQ(readData("c.txt"), "kept");
    content::close("pack");
}

TEST_F(ContentTest, BadDownloadNeverReplacesTheWorkingPackage) {
    const std::string old = zipBytes({{"a.txt", "old"}});
    const std::string fresh = zipBytes({{"a.txt", "fresh"}});
    const std::string patch = zipBytes({{"a.txt", "patched"}});
    struct Case {
        const char* what;
        std::string served;
        std::string type;
        std::string result;  // the archive the server announces
        int sizeDelta;
        const char* message;
    };
    const Case cases[] = {
        {"damaged bytes", std::string(fresh.size(), 'x'), "new", fresh, 0, "Fail to validate file"},
        {"another archive", zipBytes({{"a.txt", "evil"}}), "new", fresh, 0, "Fail to validate file"},
        {"patch with another result", patch, "update", fresh, 0, "Fail to validate file"},
        {"short transfer", fresh, "new", fresh, 5, "does not match with actual"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(kStore + "pack.zip", old);
        for (const auto& e : std::filesystem::directory_iterator("storage"))
            if (e.is_regular_file()) std::filesystem::remove(e.path());
        server->reset();
        server->addFile("pack.zip", c.served);
        setupPackages({{"pack", false}});
        Item item = offer("pack", c.served, c.type, c.result);
        item.size += c.sizeDelta;
        test::LogCapture cap;
        ASSERT_TRUE(checkAndDownload({item}));
        EXPECT_TRUE(cap.contains(c.message));
        EXPECT_EQ(posted(37).back().name, "pack");
        EXPECT_EQ(posted(35).back().value, 0);
        EXPECT_EQ(test::readFile(kStore + "pack.zip"), old);
        EXPECT_FALSE(std::filesystem::exists(kStore + "pack.zip.new"));
        ASSERT_TRUE(content::open("pack"));
        EXPECT_EQ(readData("a.txt"), "old");
        content::close("pack");
    }
}

TEST_F(ContentTest, FailedPackageDoesNotStopTheNextAndCanBeRetried) {
    const std::string first = zipBytes({{"1.txt", "1"}});
    const std::string second = zipBytes({{"2.txt", "2"}});
    const std::string wrongFirst = zipBytes({{"1.txt", "9"}});
    ASSERT_EQ(wrongFirst.size(), first.size());
    server->addFile("first.zip", wrongFirst);
    server->addFile("second.zip", second);
    setupPackages({{"first", true}, {"second", true}});
    Item a = offer("first", wrongFirst, "new", first);
    Item b = offer("second", second);

    ASSERT_TRUE(checkAndDownload({a, b}));
    EXPECT_EQ(posted(37).back().name, "first");
    EXPECT_EQ(posted(36).back().name, "second");
    EXPECT_EQ(posted(35).back().value, 0);
    EXPECT_TRUE(content::isDownloaded("second"));
    EXPECT_FALSE(content::isDownloaded("first"));
    // A complete but wrong archive is not kept for resuming.
    EXPECT_FALSE(std::filesystem::exists("storage/first_" + a.state));

    // A failed record of a running batch returns to the queue on retry.
    server->addFile("first.zip", first);
    content::cancelDownloads();
    ASSERT_TRUE(content::addDownload(content::_findContentInfo("first"), a.url.c_str(), a.size, false, a.state.c_str()));
    const_cast<content::Download*>(content::getDownload(0))->state = content::dsFailed;
    test::LogCapture cap;
    EXPECT_FALSE(content::retryDownload("second"));
    EXPECT_TRUE(cap.contains("Couldn't retry download with name 'second', it's not found!"));
    EXPECT_FALSE(content::retryDownload(""));
    const size_t batches = posted(35).size();
    EXPECT_TRUE(content::retryDownload("first"));
    EXPECT_FALSE(content::retryDownload("first"));
    EXPECT_TRUE(cap.contains("Couldn't retry download with name 'first' because it has invalid state! (1)"));
    ASSERT_TRUE(pump([&] { return posted(35).size() > batches; }));
    EXPECT_EQ(posted(35).back().value, 1);
    EXPECT_TRUE(content::isDownloaded("first"));
}

TEST_F(ContentTest, ProgressCountsFinishedPackagesResumedBytesAndTheRunningTransfer) {
    setupPackages({{"a", false}, {"b", false}});
    ASSERT_TRUE(content::addDownload(content::_findContentInfo("a"), "https://h/a", 100, false, "aa"));
    ASSERT_TRUE(content::addDownload(content::_findContentInfo("b"), "https://h/b", 300, false, "bb"));
    EXPECT_FALSE(content::addDownload(content::_findContentInfo("b"), "https://h/b", 300, false, "bb"));
    EXPECT_EQ(content::getPendingSize(), 400u);
    const_cast<content::Download*>(content::getDownload(0))->state = content::dsDone;
    const_cast<content::Download*>(content::getDownload(1))->state = content::dsDownloading;
    bool cancel = false;
    content::onDownloadingProgress("https://h/b", 0, 150, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(posted(34).back().value, 6250);

    // Cancelled: the next progress call stops the stream and fails the package.
    content::cancelDownloads();
    EXPECT_EQ(content::getNumDownloads(), 1);
    EXPECT_EQ(content::getPendingSize(), 0u);
    content::onDownloadingProgress("https://h/b", 0, 160, &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(posted(37).back().name, "b");

    cancel = false;
    test::LogCapture cap;
    content::onDownloadingProgress("https://h/unknown", 0, 1, &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(cap.contains("Downaloding in progress, but no info found!"));
}

TEST_F(ContentTest, DeleteAnswerRemovesOnlyClosedPackages) {
    test::writeFile(kStore + "open.zip", zipBytes({{"o.txt", "o"}}));
    test::writeFile(kStore + "closed.zip", zipBytes({{"c.txt", "c"}}));
    std::filesystem::create_directories("storage/texcache/" KORVESSA_VERSION);
    setupPackages({{"open", false}, {"closed", false}});
    ASSERT_TRUE(content::open("open"));

    const std::string body = answerBody({{"open", "delete", "", 0, ""}, {"closed", "delete", "", 0, ""},
                                         {"unknown", "new", "", 0, ""}});
    plist::Element* answer = plist::load(body.data(), static_cast<uint32_t>(body.size()), nullptr);
    test::LogCapture cap;
    content::applyUpdateResponseInfo(plist::Elem(answer));
    delete answer;
    EXPECT_TRUE(cap.contains("Content with name 'unknown' not registered!"));
    EXPECT_TRUE(std::filesystem::exists(kStore + "open.zip"));
    EXPECT_NE(content::_findContentInfo("open"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(kStore + "closed.zip"));
    EXPECT_EQ(content::_findContentInfo("closed"), nullptr);
    EXPECT_FALSE(std::filesystem::exists("storage/texcache"));
    EXPECT_GE(gTextureResets, 1);
    content::close("open");
}

TEST_F(ContentTest, NamesFromTheServerStayInsideTheStorage) {
    test::LogCapture cap;
    plist::Element* doc = test::newDict();
    plist::Elem list = plist::Elem(doc).addDict("content");
    list.addDict("escape").addString("dir", "../../outside");
    list.addDict("fine").addString("dir", "sub");
    content::setup(plist::Elem(doc));
    delete doc;
    EXPECT_EQ(content::_findContentInfo("escape"), nullptr);
    ASSERT_NE(content::_findContentInfo("fine"), nullptr);
    EXPECT_STREQ(content::_findContentInfo("fine")->zipPath.c_str(), "downloadable_content/sub/fine.zip");
    EXPECT_EQ(content::addContentInfo("../up", plist::Elem()), nullptr);
    EXPECT_EQ(content::addContentInfo(std::string(128, 'n').c_str(), plist::Elem()), nullptr);
    EXPECT_TRUE(cap.contains("is too long (max len is 127)"));

    // The announced fingerprint names the temporary file.
    EXPECT_FALSE(content::addDownload(content::_findContentInfo("fine"), "files/x", 10, false, "x/../../../evil"));
    EXPECT_FALSE(content::addDownload(content::_findContentInfo("fine"), "files/x", 10, false, ""));
    EXPECT_EQ(content::getNumDownloads(), 0);
    EXPECT_TRUE(cap.contains("Refused path"));
    EXPECT_FALSE(content::isDownloaded("../../etc/passwd"));
}

TEST_F(ContentTest, TooLittleFreeSpaceShowsTheAlertAndItsRetryChecksAgain) {
    const std::string pack = zipBytes({{"a.txt", "a"}});
    server->addFile("pack.zip", pack);
    setupPackages({{"pack", true}});
    Item item = offer("pack", pack);
    server->setAnswer(kCheckUpdates, {.body = answerBody({item})});
    content::checkForUpdates();
    ASSERT_TRUE(pump([] { return !posted(33).empty(); }));

    gPlatformCallbacks.getFreeDiskSpace = [](const char*) { return gFreeSpace; };
    gPlatformCallbacks.showAlert = [](const char* title, const char* text, void (*onClose)()) {
        gContentAlerts.push_back(std::string(title) + "|" + text);
        gAlertRetry = onClose;
    };
    gFreeSpace = 10;
    content::startDownload();
    ASSERT_EQ(gContentAlerts.size(), 1u);
    EXPECT_NE(gContentAlerts[0].find("need 0.00 MB, while only 0.00 MB"), std::string::npos) << gContentAlerts[0];
    EXPECT_FALSE(content::isDownloading());

    gFreeSpace = 1ull << 30;
    ASSERT_NE(gAlertRetry, nullptr);
    gAlertRetry();
    ASSERT_TRUE(pump([] { return !posted(35).empty(); }));
    EXPECT_EQ(posted(35).back().value, 1);
    EXPECT_EQ(gContentAlerts.size(), 1u);
}

// From an empty cache: the shipped documents load, the server brings a newer "content"
// document that requires a package, the package downloads, and after a restart both
// come from the cache and the storage.
TEST_F(ContentTest, NewerDocumentAndPackageSurviveARestart) {
    EXPECT_EQ(content::getNumDownloads(), 0);
    EXPECT_TRUE(config::get(1).get("content").getNumElems() == 0);

    plist::Element* doc = test::newDict();
    plist::Elem(doc).addDict("content").addDict("starter").addString("dir", "base");
    plist::Element* configAnswer = test::newDict();
    test::addData(configAnswer, "content", test::binaryPlist(doc));
    server->setAnswer(kConfigCheck, {.body = test::binaryPlist(configAnswer)});
    const std::string pack = zipBytes({{"scripts/hello.lua", "print('hi')"}});
    server->addFile("starter.zip", pack);
    Item item = offer("starter", pack);
    server->setAnswer(kCheckUpdates, {.body = answerBody({item})});

    config::checkForUpdates();
    ASSERT_TRUE(pump([] { return !posted(30).empty(); }));
    config::processDownloaded(config::kAllConfigs);
    ASSERT_NE(content::_findContentInfo("starter"), nullptr);
    // Not required and not stored yet: the package is asked for by name.
    simple_string<128> names[] = {"starter"};
    content::requestUpdate(names, 1);
    ASSERT_TRUE(pump([] { return !posted(33).empty(); }));
    content::startDownload();
    ASSERT_TRUE(pump([] { return !posted(35).empty(); }));
    ASSERT_EQ(posted(35).back().value, 1);

    content::shutdown();
    config::shutdown();
    server->reset();
    test::postedEvents().clear();

    content::init();
    config::init();
    EXPECT_TRUE(std::filesystem::exists("cache/content.plist"));
    EXPECT_EQ(config::get(1).getByPath("content.starter.dir").getString(""), std::string("base"));
    content::ContentInfo* info = content::_findContentInfo("starter");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->md5Value, item.state.c_str());
    EXPECT_TRUE(content::isDownloaded("starter"));
    ASSERT_TRUE(content::open("starter"));
    EXPECT_EQ(readData("scripts/hello.lua"), "print('hi')");
    content::close("starter");
    EXPECT_EQ(server->received().size(), 0u);
}

}  // namespace
