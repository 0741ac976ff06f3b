// The performance tier: the levels the device test gives, the zip names, and the content
// state machine driven by the content module's events.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::pair<uint8_t, intptr_t>> gPosted;
void record(uint8_t id, void* data) {
    intptr_t value = reinterpret_cast<intptr_t>(data);
    if (id == EVENT_CONTENT_DOWNLOAD_FINISHED) value = data ? (*static_cast<bool*>(data) ? 1 : 0) : -1;
    gPosted.emplace_back(id, value);
}
constexpr uint8_t kPosted[] = {EVENT_CONTENT_QUERY_FINISHED, EVENT_CONTENT_DOWNLOAD_FINISHED,
                               EVENT_CONTENT_PROGRESS_CHANGED, EVENT_CONTENT_DOWNLOAD_SIZE};

uint32_t gMemoryKB = 0;
int32_t gMhz = 0;

class PerfManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventManager::instance()->setEnabled(true);
        test::startTestFiles(KORVESSA_DATA_DIR, test::tfStorage | test::tfCache);
        config::init();
        TextureLoader::setDeviceTextureExtension(".dds");
        gPlatformCallbacks.getTotalMemoryKB = [] { return gMemoryKB; };
        gPlatformCallbacks.getCpuFrequency = [](int32_t* mhz) {
            *mhz = gMhz;
            return true;
        };
        gPosted.clear();
        for (uint8_t id : kPosted) EventManager::instance()->registerCallback(id, record);
    }
    void TearDown() override {
        perf_manager::shutdown();
        for (uint8_t id : kPosted) EventManager::instance()->unregisterListener(id, nullptr, record);
        gPlatformCallbacks.getTotalMemoryKB = nullptr;
        gPlatformCallbacks.getCpuFrequency = nullptr;
        gPlatformCallbacks.getNetworkType = nullptr;
        TextureLoader::set16BitConversion(false, nullptr);
        config::shutdown();
        file::shutdown();
    }

    // Document 0 with the device test's bounds: memory 512..2048 MB, clock 1000..3000 MHz.
    void useDeviceTest(const char* levelFor16bit = nullptr) {
        plist::Element* root = plist::createDict("", nullptr);
        plist::Elem win32 = plist::Elem(root).addDict("performance_test").addDict("win32");
        plist::Elem cpu = win32.addDict("cpu");
        cpu.addInt("freqMin", 1000);
        cpu.addInt("freqMax", 3000);
        plist::Elem memory = win32.addDict("memory");
        plist::Elem dds = memory.addDict(".dds");
        dds.addInt("limitLow", 512);
        dds.addInt("limitHigh", 2048);
        if (levelFor16bit) memory.addString("levelFor16bit", levelFor16bit);
        ASSERT_TRUE(config::set(config::ctConfig, root, simple_string<33>()));
    }

    int posted(uint8_t id) const {
        int n = 0;
        for (const auto& p : gPosted) n += p.first == id;
        return n;
    }

    void send(uint8_t id, void* data) { EventManager::instance()->sendEvent(id, data); }
};

TEST_F(PerfManagerTest, ScoresGiveLevelsAtTheirBounds) {
    struct Case {
        float score;
        int32_t memory;
        int32_t performance;
    };
    const Case cases[] = {
        {0.39f, 0, 0}, {0.4f, 1, 0}, {0.8f, 1, 1}, {1.2f, 1, 1}, {1.21f, 2, 1}, {1.5f, 2, 1}, {1.51f, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(perf_manager::levelOfScore(c.score, 0.4f, 1.2f), c.memory);
        EXPECT_EQ(perf_manager::levelOfScore(c.score, 0.8f, 1.5f), c.performance);
    }
}

TEST_F(PerfManagerTest, TheDeviceTestRatesMemoryAndProcessor) {
    useDeviceTest();
    // (1536 - 512) / 1536 is med; a clock at the top of its range (score 1.0) is med too.
    gMemoryKB = 1572864;
    gMhz = 3000;
    perf_manager::init();
    EXPECT_EQ(perf_manager::getPerfLevel(), perf_manager::med);
    EXPECT_EQ(perf_manager::getMemLevel(), perf_manager::med);
    perf_manager::shutdown();

    // The smaller of the two levels: plenty of memory on a slow processor is low.
    gMemoryKB = 8u * 1024 * 1024;
    gMhz = 1000;
    perf_manager::init();
    EXPECT_EQ(perf_manager::getPerfLevel(), perf_manager::low);
    EXPECT_EQ(perf_manager::getMemLevel(), perf_manager::low);
    perf_manager::shutdown();
    EXPECT_EQ(perf_manager::getPerfLevel(), perf_manager::numLevels);
    EXPECT_EQ(perf_manager::getState(), perf_manager::csShutDown);
}

TEST_F(PerfManagerTest, ASecondStartMeasuresAgainAndHandlesEachEventOnce) {
    useDeviceTest();
    gMemoryKB = 1572864;
    gMhz = 3000;
    perf_manager::init();
    EXPECT_TRUE(perf_manager::wantZip("pack_a"));
    test::LogCapture cap;
    gMhz = 1000;
    perf_manager::init();  // the game's start, without a stop before it
    EXPECT_TRUE(cap.assertions().empty());
    EXPECT_EQ(perf_manager::getPerfLevel(), perf_manager::low);
    EXPECT_EQ(perf_manager::getNumWantedZips(), 1);
    perf_manager::setState(perf_manager::csQuerying);
    int32_t ok = 0;
    send(EVENT_CONTENT_REQUEST_COMPLETE, &ok);
    EXPECT_EQ(posted(EVENT_CONTENT_QUERY_FINISHED), 1);
}

TEST_F(PerfManagerTest, LevelNamesAndZipNames) {
    EXPECT_EQ(perf_manager::getLevelByName("high"), 2);
    for (const char* other : {"", "High", "medium", "lowest"}) EXPECT_EQ(perf_manager::getLevelByName(other), 3) << other;
    EXPECT_EQ(perf_manager::getLevelByName(nullptr), 3);
    EXPECT_STREQ(perf_manager::getNameByLevel(1), "med");
    EXPECT_EQ(perf_manager::getNameByLevel(3), nullptr);
    EXPECT_EQ(perf_manager::getNameByLevel(-1), nullptr);

    useDeviceTest();
    gMemoryKB = 100u * 1024;  // below the low bound
    gMhz = 3000;
    perf_manager::init();
    perf_manager::ZipName name;
    ASSERT_TRUE(perf_manager::getZipNameForCurrentConfiguration("units", name));
    EXPECT_STREQ(name.c_str(), "win32_low_dds_units");
    ASSERT_TRUE(perf_manager::getZipNameForCommonConfiguration("units", name));
    EXPECT_STREQ(name.c_str(), "win32_common_units");
    EXPECT_FALSE(perf_manager::getZipNameForCommonConfiguration(std::string(120, 'x').c_str(), name));
}

TEST_F(PerfManagerTest, WantedZipsAreKeptOnceAndQueriedWithTheirOutcome) {
    useDeviceTest();
    perf_manager::init();
    EXPECT_TRUE(perf_manager::wantZip("pack_a"));
    EXPECT_TRUE(perf_manager::wantZip("pack_a"));
    EXPECT_EQ(perf_manager::getNumWantedZips(), 1);
    EXPECT_TRUE(perf_manager::needDownload());

    // Without a request client the content module answers at once that it failed.
    ASSERT_TRUE(perf_manager::queryContent());
    EXPECT_EQ(perf_manager::getState(), perf_manager::csQueryFailed);
    EXPECT_EQ(posted(EVENT_CONTENT_QUERY_FINISHED), 1);
    EXPECT_FALSE(perf_manager::queryContent());  // not from "failed"
    perf_manager::setState(perf_manager::csQuerying);
    int32_t ok = 0;
    send(EVENT_CONTENT_REQUEST_COMPLETE, &ok);
    EXPECT_EQ(perf_manager::getState(), perf_manager::csUpdateAvailable);
    EXPECT_EQ(posted(EVENT_CONTENT_QUERY_FINISHED), 2);
    EXPECT_FALSE(perf_manager::queryContent());  // not from "update available"

    // Downloading: progress is reported per whole percent only.
    perf_manager::setState(perf_manager::csDownloading);
    for (intptr_t hundredths : {150, 199, 200, 250, 300})
        send(EVENT_CONTENT_DOWNLOAD_PROGRESS, reinterpret_cast<void*>(hundredths));
    EXPECT_EQ(posted(EVENT_CONTENT_PROGRESS_CHANGED), 3);
    EXPECT_EQ(perf_manager::getProgress(), 3);

    // A finished download whose package cannot be opened: done, no starter, list emptied.
    send(EVENT_CONTENT_DOWNLOAD_COMPLETE, reinterpret_cast<void*>(1));
    EXPECT_EQ(perf_manager::getState(), perf_manager::csDownloaded);
    ASSERT_EQ(gPosted.back().first, EVENT_CONTENT_DOWNLOAD_FINISHED);
    EXPECT_EQ(gPosted.back().second, 0);
    EXPECT_FALSE(perf_manager::needDownload());
}

TEST_F(PerfManagerTest, CancelsFailuresAndServerErrorsEndTheContentFlow) {
    useDeviceTest();
    perf_manager::init();
    int32_t failed = -1;

    perf_manager::wantZip("pack_a");
    ASSERT_TRUE(perf_manager::queryContent());
    send(EVENT_CONTENT_REQUEST_COMPLETE, &failed);
    EXPECT_EQ(perf_manager::getState(), perf_manager::csQueryFailed);

    perf_manager::setState(perf_manager::csQuerying);
    perf_manager::requestCancel();
    send(EVENT_CONTENT_REQUEST_COMPLETE, &failed);
    EXPECT_EQ(perf_manager::getState(), perf_manager::csCancelled);
    EXPECT_FALSE(perf_manager::isCancelRequested());

    // A failed package without a network connection ends the download at once.
    gPlatformCallbacks.getNetworkType = [] { return int32_t(0); };
    perf_manager::setState(perf_manager::csDownloading);
    send(EVENT_CONTENT_PACKAGE_FAILED, const_cast<char*>("pack_a"));
    EXPECT_EQ(perf_manager::getState(), perf_manager::csDownloadFailed);
    ASSERT_EQ(gPosted.back().first, EVENT_CONTENT_DOWNLOAD_FINISHED);
    EXPECT_EQ(gPosted.back().second, -1);
    EXPECT_FALSE(perf_manager::needDownload());

    // Events outside querying and downloading change nothing.
    const size_t before = gPosted.size();
    send(EVENT_CONTENT_DOWNLOAD_COMPLETE, reinterpret_cast<void*>(1));
    EXPECT_EQ(gPosted.size(), before);

    perf_manager::setState(perf_manager::csDownloading);
    send(EVENT_SERVER_ERROR, nullptr);
    EXPECT_EQ(perf_manager::getState(), perf_manager::csIdle);

    // A size query without names answers at once without a size.
    EXPECT_FALSE(perf_manager::queryContentSize());
    ASSERT_EQ(gPosted.back().first, EVENT_CONTENT_DOWNLOAD_SIZE);
    EXPECT_EQ(gPosted.back().second, 0);
}

TEST_F(PerfManagerTest, ANameListHoldsAtMost512) {
    perf_manager::init();
    for (int i = 0; i < 512; ++i) ASSERT_TRUE(perf_manager::wantZip(("zip_" + std::to_string(i)).c_str()));
    test::LogCapture log;
    perf_manager::wantZip("zip_512");
    EXPECT_TRUE(log.asserted("canAdd()"));
    EXPECT_EQ(perf_manager::getNumWantedZips(), 512);
}

}  // namespace
