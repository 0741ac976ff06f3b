// The application's start and stop order, the loading chain up to event 5, generations
// and input records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "GLContext.h"
#include "LogCapture.h"
#include "Vary.h"
#include "app.h"
#include "event.h"
#include "page_manager.h"
#include "platform_callbacks.h"

namespace {

// The renderer starts inside app::init and needs a current GL context.
class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        mContext = new test::GLContext();
        ASSERT_TRUE(mContext->ok());
    }
    void TearDown() override { delete mContext; }

private:
    test::GLContext* mContext = nullptr;
};
const auto* const gGL = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

std::vector<uint8_t> gEvents;
void record(uint8_t id, void*) { gEvents.push_back(id); }
int gHideSplash = 0;
void hideSplash() { ++gHideSplash; }

app::InitInfo testInfo() {
    for (const char* folder : {"documents", "cache", "public_documents", "storage"}) mkdir(folder, 0755);
    app::InitInfo info;
    strcpy(info.basePath, KORVESSA_DATA_DIR);
    strcpy(info.documentsPath, "documents");
    strcpy(info.publicDocumentsPath, "public_documents");
    strcpy(info.storagePath, "storage");
    strcpy(info.cachePath, "cache");
    strcpy(info.deviceId, "0123456789abcdef");
    info.inputScale = 2.0f;
    return info;
}

TEST(AppLifecycle, LoadingChainPostsEventFiveOnceOneUpdateLater) {
    gEvents.clear();
    gHideSplash = 0;
    gPlatformCallbacks.hideSplash = &hideSplash;
    test::LogCapture cap;
    // Events are switched on by init itself; register before it to see the chain.
    for (uint8_t id : {EVENT_ACCOUNT_AUTHENTICATED, EVENT_CONFIG_CHECK_FINISHED, EVENT_CONTENT_REQUEST_COMPLETE,
                       EVENT_CONTENT_DOWNLOAD_COMPLETE, EVENT_INITIAL_LOADING_COMPLETE, EVENT_APP_SHUTDOWN})
        EventManager::instance()->registerCallback(id, &record);
    ASSERT_TRUE(app::init(testInfo()));
    EXPECT_TRUE(app::isInited());
    EXPECT_TRUE(cap.contains("Hello world!"));
    EXPECT_TRUE(cap.contains("LUA init"));
    EXPECT_TRUE(page_manager::isInited());
    // The account may announce itself more than once; the chain steps once per event.
    gEvents.erase(std::unique(gEvents.begin(), gEvents.end()), gEvents.end());
    EXPECT_EQ(gEvents, (std::vector<uint8_t>{116, 30, 33, 35})) << "chain registered before authenticating";
    EXPECT_FALSE(app::isInitialLoadingComplete());
    ASSERT_NE(gDefaultManager, nullptr);
    const VaryManager::Queue* q0 = gDefaultManager->getQueue(ENGINE_VARY_APP_QUEUE);
    ASSERT_NE(q0, nullptr);
    EXPECT_STREQ(q0->params.name.c_str(), "ENGINE_VARY_APP_QUEUE");
    EXPECT_EQ(q0->params.capacity, 24);

    gDefaultManager->update(0.02f);
    EXPECT_TRUE(app::isInitialLoadingComplete());
    EXPECT_EQ(gHideSplash, 1);
    gDefaultManager->update(0.02f);
    gDefaultManager->update(0.02f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), EVENT_INITIAL_LOADING_COMPLETE), 1);

    app::shutdown();
    EXPECT_FALSE(app::isInited());
    EXPECT_EQ(gEvents.back(), EVENT_APP_SHUTDOWN);
    EXPECT_TRUE(cap.contains("Shutdowning..."));
    EXPECT_TRUE(cap.contains("Good bye..."));
    EXPECT_FALSE(page_manager::isInited());
    EXPECT_FALSE(cap.contains("Video subsystem is already shutdowned!")) << "video was started";
    EXPECT_EQ(gPlatformCallbacks.hideSplash, nullptr) << "hooks cleared";
    EXPECT_EQ(gDefaultManager, nullptr);
    EXPECT_FALSE(EventManager::instance()->isEnabled());
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
    for (uint8_t id : {116, 30, 33, 35, 5, 15}) EventManager::instance()->unregisterListener(id, nullptr, &record);
}

TEST(AppLifecycle, GenerationsAreNeverReused) {
    ASSERT_TRUE(app::init(testInfo()));
    const uint32_t first = app::getGeneration();
    EXPECT_GT(first, 0u);
    app::shutdown();
    EXPECT_EQ(app::getGeneration(), 0u);
    ASSERT_TRUE(app::init(testInfo()));
    EXPECT_EQ(app::getGeneration(), first + 1);
    {
        // A second start is reported and refused: nothing starts twice.
        test::LogCapture cap;
        EXPECT_FALSE(app::init(testInfo()));
        EXPECT_EQ(cap.assertions().size(), 1u);
        EXPECT_TRUE(cap.asserted("gIsInited == false"));
        EXPECT_EQ(app::getGeneration(), first + 1);
    }
    app::shutdown();
    test::LogCapture cap;
    app::shutdown();  // reported, nothing stopped twice
    EXPECT_EQ(cap.assertions().size(), 1u);
    EXPECT_TRUE(cap.asserted("gIsInited == true"));
    EXPECT_FALSE(cap.contains("Good bye..."));
}

struct Seen {
    app::InputEvent e;
    int count = 0;
};
Seen gSeen;
void onInput(uint8_t, void* data) {
    gSeen.e = *static_cast<app::InputEvent*>(data);
    ++gSeen.count;
}

TEST(AppInput, PointsAreScaledScrollAndKeysAreNot) {
    ASSERT_TRUE(app::init(testInfo()));
    EventManager::instance()->registerCallback(EVENT_INPUT, &onInput);
    app::InputEvent press;
    press.kind = app::ikPressBegan;
    press.points[0] = {10, 20};
    press.previousPoints[0] = {1, 2};
    press.numPoints = 1;
    press.allPoints[0] = {10, 20};
    press.numAllPoints = 1;
    press.points[1] = {7, 7};  // beyond numPoints: untouched
    app::postInputEvent(press);
    EXPECT_EQ(gSeen.count, 1);
    EXPECT_FLOAT_EQ(gSeen.e.points[0].x, 20);
    EXPECT_FLOAT_EQ(gSeen.e.points[0].y, 40);
    EXPECT_FLOAT_EQ(gSeen.e.previousPoints[0].y, 4);
    EXPECT_FLOAT_EQ(gSeen.e.allPoints[0].x, 20);
    EXPECT_FLOAT_EQ(gSeen.e.points[1].x, 7);
    EXPECT_FLOAT_EQ(press.points[0].x, 10) << "the caller's record is copied";

    app::InputEvent scroll;
    scroll.kind = app::ikScroll;
    scroll.scrollPosition = {30, 40};
    scroll.scrollDelta[0] = scroll.scrollDelta[1] = -12;
    app::postInputEvent(scroll);
    EXPECT_FLOAT_EQ(gSeen.e.scrollPosition.x, 30);
    EXPECT_FLOAT_EQ(gSeen.e.scrollDelta[0], -12);
    EventManager::instance()->unregisterListener(EVENT_INPUT, nullptr, &onInput);
    app::shutdown();
}

TEST(AppLoading, TimeRankIsInTenthsOfASecond) {
    char text[128];
    app::formatLoadingTimeRank(12340, text, sizeof(text));
    EXPECT_STREQ(text, "time_rank|123");
    app::formatLoadingTimeRank(99, text, sizeof(text));
    EXPECT_STREQ(text, "time_rank|0");
}

}  // namespace
