#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "tests/native/common/config_fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tools/tools.h"

namespace {

using test::NetworkTest;
using test::posted;

constexpr uint64_t kAll63 = (1ull << 63) - 1;
constexpr const char* kCheck = "proto_gs_api/configs/check_updates";

std::string md5(const std::string& bytes) {
    simple_string<33> out;
    tools::md5Hex(bytes.data(), static_cast<int>(bytes.size()), out);
    return out.c_str();
}

std::string shipped(const char* name) { return test::readFile(std::string(KORVESSA_DATA_DIR) + "/configs/" + name); }

std::string marker(uint32_t index) { return config::get(index).get("marker").getString(""); }

class ConfigTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        test::initStorages();
        test::startRecording();
    }
    void TearDown() override {
        config::shutdown();
        test::stopRecording();
        file::shutdown();
        NetworkTest::TearDown();
    }
    // An update answer naming each config with its document bytes.
    static plist::Element* answerWith(std::initializer_list<std::pair<const char*, std::string>> docs) {
        plist::Element* root = test::newDict();
        for (const auto& [name, bytes] : docs) test::addData(root, name, bytes);
        return root;
    }
    static void apply(plist::Element* answer) {
        config::applyUpdateResponseInfo(plist::Elem(answer));
        delete answer;
    }
};

TEST_F(ConfigTest, FirstStartLoadsEveryShippedDocumentAndASecondLoadParsesNothing) {
    test::LogCapture cap;
    config::init();
    ASSERT_EQ(config::getNum(), 63u);
    for (uint32_t i = 0; i < config::getNum(); ++i) EXPECT_FALSE(config::get(i).isNull()) << config::getName(i);
    EXPECT_TRUE(config::get(config::ctConfig).getByPath("languages.english").getBool(false));
    EXPECT_EQ(config::getDataHash(0), md5(shipped("config.plist")));
    EXPECT_EQ(config::getDataHash(12), md5(shipped("logic/units.plist")));
    EXPECT_FALSE(cap.contains("has been updated"));
    ASSERT_EQ(posted(31).size(), 1u);
    EXPECT_EQ(static_cast<uint64_t>(posted(31)[0].value), kAll63);
    // Shipped copies are not written to the cache.
    EXPECT_TRUE(std::filesystem::is_empty("cache"));

    config::loadFromCache();
    config::processDownloaded(config::kAllConfigs);
    ASSERT_EQ(posted(31).size(), 2u);
    EXPECT_EQ(posted(31)[1].value, 0);
}

TEST_F(ConfigTest, AccessorsOutOfRangeAssertAndGiveEmptyValues) {
    config::init();
    test::LogCapture cap;
    EXPECT_TRUE(config::get(63).isNull());
    EXPECT_TRUE(cap.asserted("index < gNumConfigs"));
    EXPECT_EQ(config::getName(63), nullptr);
    EXPECT_EQ(config::getDataHash(63), nullptr);
    EXPECT_FALSE(config::needsUpdateCheck(63));
    EXPECT_FALSE(config::set(63, test::newDict(), ""));
    EXPECT_TRUE(config::needsUpdateCheck(3));
    EXPECT_FALSE(config::needsUpdateCheck(4));
}

TEST_F(ConfigTest, ReceivedDocumentStaysPendingUntilMadeLiveThenIsCached) {
    config::init();
    test::LogCapture cap;
    const std::string doc = test::markerDocument("new sounds");
    apply(answerWith({{"sounds", doc}}));
    EXPECT_TRUE(cap.contains("(name is 'sounds', size is " + std::to_string(doc.size()) + ")"));
    EXPECT_EQ(marker(2), "");
    EXPECT_EQ(config::getDataHash(2), md5(doc));

    config::processDownloaded(1ull << 2);
    EXPECT_TRUE(cap.contains("Config with name 'sounds' has been updated"));
    EXPECT_EQ(marker(2), "new sounds");
    EXPECT_EQ(posted(31).back().value, 4);
    ASSERT_TRUE(std::filesystem::exists("cache/sounds.plist"));
    EXPECT_EQ(test::readFile("cache/sounds.plist").substr(0, 8), "REV3_PBH");

    // An entry that is no data element throws the pending copy away.
    apply(answerWith({{"content", test::markerDocument("x")}}));
    plist::Element* notData = test::newDict();
    plist::Elem(notData).addInt("content", 5);
    apply(notData);
    EXPECT_TRUE(cap.contains("(name is 'content', size is 0)"));
    config::processDownloaded(1ull << 1);
    EXPECT_EQ(posted(31).back().value, 0);
    EXPECT_EQ(marker(1), "");
}

TEST_F(ConfigTest, DeliveredDocumentIsCachedWithAHashThatReloadingFindsUnchanged) {
    config::init();
    plist::Element* root = test::newDict();
    plist::Elem(root).addString("marker", "delivered");
    ASSERT_TRUE(config::set(12, root, ""));
    EXPECT_EQ(marker(12), "delivered");
    ASSERT_TRUE(std::filesystem::exists("cache/units.plist"));
    EXPECT_EQ(config::getDataHash(12), md5(test::readFile("cache/units.plist")));

    config::loadFromCache();
    config::processDownloaded(config::kAllConfigs);
    EXPECT_EQ(posted(31).back().value, 0);
    EXPECT_EQ(marker(12), "delivered");

    // A given hash is kept as it is.
    ASSERT_TRUE(config::set(13, test::newDict(), "0123456789abcdef0123456789abcdef"));
    EXPECT_STREQ(config::getDataHash(13), "0123456789abcdef0123456789abcdef");
}

TEST_F(ConfigTest, TheRevisionMovesWhenALiveDocumentChangesAndOnlyThen) {
    config::init();
    const uint64_t loaded = config::getRevision();
    ASSERT_TRUE(config::set(12, test::newDict(), ""));
    const uint64_t delivered = config::getRevision();
    EXPECT_NE(delivered, loaded);
    // The same bytes again change nothing.
    config::loadFromCache();
    config::processDownloaded(config::kAllConfigs);
    EXPECT_EQ(config::getRevision(), delivered);
    // Other bytes are pending until they are made live.
    test::writeFile("cache/units.plist", "<plist><dict><key>marker</key><string>cached</string></dict></plist>");
    config::loadFromCache();
    EXPECT_EQ(config::getRevision(), delivered);
    config::processDownloaded(config::kAllConfigs);
    EXPECT_EQ(marker(12), "cached");
    EXPECT_NE(config::getRevision(), delivered);
}

TEST_F(ConfigTest, DamagedCachedDocumentFallsBackToTheShippedOne) {
    test::writeFile("cache/config.plist", "REV3_PBH\x10\0\0\0garbage that is no element");
    test::LogCapture cap;
    config::init();
    EXPECT_TRUE(cap.contains("Cached config 'config' is damaged"));
    EXPECT_TRUE(config::get(0).getByPath("languages.russian").getBool(false));
    EXPECT_EQ(config::getDataHash(0), md5(shipped("config.plist")));

    config::loadFromCache();
    config::processDownloaded(config::kAllConfigs);
    EXPECT_EQ(posted(31).back().value, 0);
    EXPECT_FALSE(config::get(0).isNull());
}

TEST_F(ConfigTest, CacheFolderSwitchReloadsTheCopiesOfThatFolder) {
    config::init();
    plist::Element* own = test::newDict();
    plist::Elem(own).addString("marker", "own");
    config::set(4, own, "");

    config::setCacheFolder("event");
    EXPECT_TRUE(std::filesystem::is_directory("cache/event"));
    // Without a copy of its own the event folder reads the top-level one.
    EXPECT_EQ(marker(4), "own");
    plist::Element* event = test::newDict();
    plist::Elem(event).addString("marker", "event");
    config::set(4, event, "");
    EXPECT_TRUE(std::filesystem::exists("cache/event/buildings.plist"));

    config::setCacheFolder("");
    EXPECT_EQ(marker(4), "own");
    EXPECT_EQ(posted(31).back().value, 1 << 4);
    const size_t before = posted(31).size();
    config::setCacheFolder("");
    EXPECT_EQ(posted(31).size(), before);

    config::setCacheFolder("event");
    EXPECT_EQ(marker(4), "event");

    test::LogCapture cap;
    config::setCacheFolder("../outside");
    EXPECT_TRUE(cap.contains("Refused path"));
    EXPECT_FALSE(std::filesystem::exists("outside"));
}

TEST_F(ConfigTest, FailedCacheWriteIsWrittenAgainWhenDocumentsAreNextMadeLive) {
    config::init();
    // A folder where the cached copy should go makes the write fail.
    std::filesystem::create_directories("cache/sounds.plist/blocker");
    apply(answerWith({{"sounds", test::markerDocument("retry")}}));
    config::processDownloaded(1ull << 2);
    EXPECT_EQ(marker(2), "retry");
    EXPECT_TRUE(std::filesystem::is_directory("cache/sounds.plist"));

    std::filesystem::remove_all("cache/sounds.plist");
    config::processDownloaded(1ull << 2);
    ASSERT_TRUE(std::filesystem::is_regular_file("cache/sounds.plist"));
    EXPECT_EQ(posted(31).back().value, 0);
}

TEST_F(ConfigTest, UpdateCheckSendsTheCheckedConfigsAndTakesTheNewDocument) {
    ASSERT_TRUE(startClient());
    const std::string doc = test::markerDocument("from server");
    server->setAnswer(kCheck, {.body = test::binaryPlist(answerWith({{"sounds", doc}}))});
    config::init();
    config::checkForUpdates();
    ASSERT_TRUE(pump([] { return !posted(30).empty(); }));
    EXPECT_EQ(posted(30)[0].value, 0);

    auto requests = server->received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].valid) << requests[0].problem;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"config", md5(shipped("config.plist"))},
        {"content", md5(shipped("content.plist"))},
        {"sounds", md5(shipped("sounds.plist"))},
        {"purchases", md5(shipped("purchases.plist"))},
    };
    EXPECT_EQ(requests[0].params, expected);

    EXPECT_EQ(marker(2), "");
    config::processDownloaded(config::kAllConfigs);
    EXPECT_EQ(posted(31).back().value, 4);
    EXPECT_EQ(marker(2), "from server");
}

TEST_F(ConfigTest, FailedOrRepeatedCheckLeavesTheDocumentsAndAllowsTheNextCheck) {
    ASSERT_TRUE(startClient());
    // Nothing shipped: the four names go out with empty hashes.
    std::filesystem::create_directories("nodata");
    file::shutdown();
    test::initStorages("nodata");
    config::init();
    server->pushBehaviour(kCheck, test::Behaviour::Status503);
    test::LogCapture cap;
    config::checkForUpdates();
    config::checkForUpdates();
    EXPECT_TRUE(cap.contains("Fail to start update request, because it's already started!"));
    ASSERT_TRUE(pump([] { return !posted(30).empty(); }));
    EXPECT_NE(posted(30)[0].value, 0);
    EXPECT_TRUE(cap.contains("Config update request was failed with error code"));
    ASSERT_EQ(server->count(kCheck), 1);
    const std::vector<std::pair<std::string, std::string>> empty = {
        {"config", ""}, {"content", ""}, {"sounds", ""}, {"purchases", ""}};
    EXPECT_EQ(server->received()[0].params, empty);

    server->setAnswer(kCheck, {.body = test::binaryPlist(test::newDict())});
    config::checkForUpdates();
    ASSERT_TRUE(pump([] { return posted(30).size() == 2; }));
    EXPECT_EQ(posted(30)[1].value, 0);
    EXPECT_TRUE(config::get(0).isNull());
}

TEST_F(ConfigTest, ActivationChecksOnlyAfterInitialLoadingAndAppStartAnswerIsApplied) {
    ASSERT_TRUE(startClient());
    server->setAnswer(kCheck, {.body = test::binaryPlist(test::newDict())});
    config::init();
    EventManager::instance()->sendEvent(EVENT_APP_ACTIVATED, nullptr);
    EXPECT_EQ(server->count(kCheck), 0);
    EventManager::instance()->sendEvent(EVENT_INITIAL_LOADING_COMPLETE, nullptr);
    EventManager::instance()->sendEvent(EVENT_APP_ACTIVATED, nullptr);
    ASSERT_TRUE(pump([] { return !posted(30).empty(); }));
    EXPECT_EQ(server->count(kCheck), 1);

    plist::Element* startAnswer = answerWith({{"purchases", test::markerDocument("at start")}});
    plist::Elem elem(startAnswer);
    EventManager::instance()->sendEvent(EVENT_CONFIGS_APP_START_ANSWER, &elem);
    delete startAnswer;
    EXPECT_EQ(posted(30).back().value, 0);
    config::processDownloaded(1ull << 3);
    EXPECT_EQ(marker(3), "at start");

    plist::Element* failed = test::newDict();
    plist::Elem error = plist::Elem(failed).addDict("error");
    error.addInt("code", 7);
    error.addString("message", "busy");
    plist::Elem failedElem(failed);
    test::LogCapture cap;
    EventManager::instance()->sendEvent(EVENT_CONFIGS_APP_START_ANSWER, &failedElem);
    delete failed;
    EXPECT_EQ(posted(30).back().value, 7);
    EXPECT_TRUE(cap.contains("error code '7' and msg is 'busy'"));
}

}  // namespace
