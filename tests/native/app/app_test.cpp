// The application's start and stop order, the loading chain up to event 5, generations
// and input records.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "common/account.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tests/support/gl/GLContext.h"
#include "tools/gs_server/GsTestServer.h"
#include "ui/page_manager.h"

namespace {

// The renderer starts inside app::init and needs a current GL context; the loading chain
// needs a game server, reached through the network settings that app::init reads.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        mContext = new test::GLContext();
        ASSERT_TRUE(mContext->ok());
        gServer = new test::GsTestServer();
        ASSERT_TRUE(gServer->ok());
        setenv("KORVESSA_GS_URL", gServer->baseUrl().c_str(), 1);
        setenv("KORVESSA_DEFINITIONS_URL", gServer->baseUrl().c_str(), 1);
        setenv("KORVESSA_CA_FILE", gServer->caFile().c_str(), 1);
    }
    void TearDown() override {
        delete gServer;
        gServer = nullptr;
        delete mContext;
    }
    static test::GsTestServer* gServer;

private:
    test::GLContext* mContext = nullptr;
};
test::GsTestServer* Environment::gServer = nullptr;
const auto* const gEnv = ::testing::AddGlobalTestEnvironment(new Environment);

test::GsTestServer& server() { return *Environment::gServer; }

std::vector<uint8_t> gEvents;
void record(uint8_t id, void*) { gEvents.push_back(id); }
int gHideSplash = 0;
void hideSplash() { ++gHideSplash; }

// Start-up record and platform hooks (app::shutdown clears the hooks).
app::InitInfo testInfo() {
    gPlatformCallbacks.getParam = &test::deviceParam;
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

constexpr uint8_t kRecorded[] = {EVENT_ACCOUNT_AUTHENTICATED, EVENT_CONFIG_CHECK_FINISHED,
                                 EVENT_CONTENT_REQUEST_COMPLETE, EVENT_CONTENT_DOWNLOAD_COMPLETE,
                                 EVENT_INITIAL_LOADING_COMPLETE, EVENT_APP_SHUTDOWN};

const char* const kGenerate = "proto_gs_api/credentials/init/generate";
const char* const kConfigCheck = "proto_gs_api/configs/check_updates";

// A server that knows the start-up requests; a fresh device has no account file yet.
void prepareStart(bool freshDevice = true) {
    if (freshDevice) unlink("documents/z");
    server().reset();
    server().answerStartUp("acct-1234567");
    gEvents.clear();
    gHideSplash = 0;
    // Events are switched on by init itself; register before it to see the chain.
    for (uint8_t id : kRecorded) EventManager::instance()->registerCallback(id, &record);
}

void stopRecording() {
    for (uint8_t id : kRecorded) EventManager::instance()->unregisterListener(id, nullptr, &record);
}

// A failed expectation must not leave the engine running into the next test.
class AppTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (app::isInited()) app::shutdown();
        stopRecording();
    }
};

bool seen(uint8_t id) { return std::find(gEvents.begin(), gEvents.end(), id) != gEvents.end(); }

// Frames until `done` holds; false after a generous number of them (a hang guard).
bool pump(const std::function<bool()>& done) {
    return test::pumpUntil(done, {.maxSteps = 15000, .frameSeconds = 0.02f, .pauseMs = 2});
}

// The chain's steps in order, each once (the account may announce itself more than once).
std::vector<uint8_t> chainSteps() {
    std::vector<uint8_t> steps;
    for (uint8_t id : gEvents) {
        if (id != EVENT_INITIAL_LOADING_COMPLETE && id != EVENT_APP_SHUTDOWN &&
            std::find(steps.begin(), steps.end(), id) == steps.end())
            steps.push_back(id);
    }
    return steps;
}

TEST_F(AppTest, LoadingChainRunsAgainstTheServerAndPostsEventFiveOnceOneUpdateLater) {
    prepareStart();
    gPlatformCallbacks.hideSplash = &hideSplash;
    test::LogCapture cap;
    ASSERT_TRUE(app::init(testInfo()));
    EXPECT_TRUE(app::isInited());
    EXPECT_TRUE(cap.contains("Hello world!"));
    EXPECT_TRUE(cap.contains("LUA init"));
    EXPECT_TRUE(page_manager::isInited());
    ASSERT_NE(gDefaultManager, nullptr);
    const VaryManager::Queue* q0 = gDefaultManager->getQueue(ENGINE_VARY_APP_QUEUE);
    ASSERT_NE(q0, nullptr);
    EXPECT_STREQ(q0->params.name.c_str(), "ENGINE_VARY_APP_QUEUE");
    EXPECT_EQ(q0->params.capacity, 24);

    ASSERT_TRUE(pump([] { return seen(EVENT_CONTENT_DOWNLOAD_COMPLETE); })) << cap.text();
    EXPECT_EQ(chainSteps(), (std::vector<uint8_t>{116, 30, 33, 35}));
    EXPECT_FALSE(seen(EVENT_INITIAL_LOADING_COMPLETE)) << "event 5 waits for the next update";
    EXPECT_FALSE(app::isInitialLoadingComplete());
    EXPECT_EQ(server().count(kGenerate), 1);
    EXPECT_EQ(server().count(kConfigCheck), 1);
    for (const test::ReceivedRequest& r : server().received()) EXPECT_TRUE(r.valid) << r.path << ": " << r.problem;
    EXPECT_STREQ(account::getId(), "acct-1234567");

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
    stopRecording();

    // The next start knows the account: it is announced without a new generate request.
    prepareStart(false);
    ASSERT_TRUE(app::init(testInfo()));
    ASSERT_TRUE(pump([] { return app::isInitialLoadingComplete(); }));
    EXPECT_EQ(server().count(kGenerate), 0);
    EXPECT_EQ(chainSteps(), (std::vector<uint8_t>{116, 30, 33, 35}));
    app::shutdown();
    stopRecording();
}

struct Alert {
    std::string title, text;
    void (*onClose)() = nullptr;
};
std::vector<Alert> gAlerts;
void keepAlert(const char* title, const char* text, void (*onClose)()) { gAlerts.push_back({title, text, onClose}); }

// A server that fails the account request leaves the player at the network alert, with
// the chain waiting and no assertion; closing the alert asks again and loading goes on.
TEST_F(AppTest, FailedAuthenticationWaitsAtTheAlertAndClosingItRetries) {
    struct Case {
        const char* name;
        bool reachable;
        const char* text;
    };
    const Case cases[] = {
        {"server error", true, "Couldn't connect to server. Please try again later."},
        {"no server", false, "Couldn't connect to server. Please check your internet connection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepareStart();
        gAlerts.clear();
        test::LogCapture cap;
        if (c.reachable) {
            test::Answer refused;
            refused.success = false;
            refused.httpStatus = 500;
            refused.errorCode = 1;
            refused.errorTitle = "Error";
            refused.errorMessage = "generation refused";
            server().setAnswer(kGenerate, refused);
        } else {
            // A port that nothing listens on: the connection is refused at once.
            test::GsTestServer gone;
            setenv("KORVESSA_GS_URL", gone.baseUrl().c_str(), 1);
        }
        gPlatformCallbacks.showAlert = &keepAlert;
        ASSERT_TRUE(app::init(testInfo()));
        ASSERT_TRUE(pump([] { return !gAlerts.empty(); })) << cap.text();
        EXPECT_EQ(gAlerts[0].title, "Network error");
        EXPECT_EQ(gAlerts[0].text, c.text);
        for (int i = 0; i < 20; ++i) gDefaultManager->update(0.02f);
        EXPECT_FALSE(seen(EVENT_CONFIG_CHECK_FINISHED)) << "the chain waits for an account";
        EXPECT_EQ(gAlerts.size(), 1u) << "nothing is retried before the alert closes";
        EXPECT_TRUE(cap.assertions().empty()) << cap.text();

        setenv("KORVESSA_GS_URL", server().baseUrl().c_str(), 1);
        if (!c.reachable) {
            // Still no server: closing asks again and ends at the same alert.
            gAlerts[0].onClose();
            ASSERT_TRUE(pump([] { return gAlerts.size() == 2; })) << cap.text();
            EXPECT_EQ(gAlerts[1].text, c.text);
            EXPECT_TRUE(cap.assertions().empty()) << cap.text();
        } else {
            server().answerStartUp("acct-7654321");
            gAlerts[0].onClose();
            ASSERT_TRUE(pump([] { return app::isInitialLoadingComplete(); })) << cap.text();
            EXPECT_EQ(chainSteps(), (std::vector<uint8_t>{116, 30, 33, 35}));
            EXPECT_STREQ(account::getId(), "acct-7654321");
            EXPECT_TRUE(cap.assertions().empty()) << cap.text();
        }
        app::shutdown();
        stopRecording();
    }
}

TEST_F(AppTest, GenerationsAreNeverReused) {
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

TEST_F(AppTest, PointsAreScaledScrollAndKeysAreNot) {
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
