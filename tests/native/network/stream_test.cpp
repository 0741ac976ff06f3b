#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/version.h"
#include "network/stream/network_stream.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::GsTestServer;
using test::NetworkTest;

// What one download reported; callbacks are plain functions, so they write here.
struct Outcome {
    bool finished = false;
    bool success = false;
    std::string body;
    int count = -1;
    std::vector<int> percents;
    int chunks = 0;
    bool stopAtFirstChunk = false;
    int callbacksAfterStop = 0;
};
Outcome gOut;

void onMemory(bool success, const char*, void* data, unsigned length, bool* keep) {
    gOut.finished = true;
    gOut.success = success;
    gOut.body.assign(static_cast<const char*>(data), length);
    // Keeping the block makes it ours.
    *keep = true;
    free(data);
}

void onComplete(bool success, const char*, int count) {
    if (gOut.stopAtFirstChunk && gOut.chunks > 0) ++gOut.callbacksAfterStop;
    gOut.finished = true;
    gOut.success = success;
    gOut.count = count;
}

void onProgress(const char*, int percent, int, bool*) {
    if (gOut.stopAtFirstChunk && gOut.chunks > 0) ++gOut.callbacksAfterStop;
    gOut.percents.push_back(percent);
}

unsigned onChunk(const char*, const void* data, unsigned length, bool* stop) {
    if (gOut.stopAtFirstChunk && gOut.chunks > 0) ++gOut.callbacksAfterStop;
    ++gOut.chunks;
    gOut.body.append(static_cast<const char*>(data), length);
    if (gOut.stopAtFirstChunk) *stop = true;
    return length;
}

class StreamTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        gOut = Outcome();
        ASSERT_TRUE(network_stream::init());
    }
    std::string url(const std::string& name) { return server->baseUrl() + "files/" + name; }
    static std::string binary(size_t size) {
        std::string s(size, '\0');
        for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7) % 251);  // zero bytes included
        return s;
    }
};

TEST_F(StreamTest, MemoryModeHandsOverTheWholeBinaryBody) {
    std::string file = binary(300000);
    server->addFile("a.bin", file);
    ASSERT_TRUE(network_stream::startRequestImpl(url("a.bin").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_TRUE(gOut.success);
    EXPECT_EQ(gOut.body, file);
}

TEST_F(StreamTest, NotFoundIsAFailureInBothModes) {
    ASSERT_TRUE(network_stream::startRequestImpl(url("missing").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_FALSE(gOut.success);
    EXPECT_NE(gOut.body.find("404"), std::string::npos);  // the error page still arrives

    gOut = Outcome();
    ASSERT_TRUE(network_stream::startRequestImpl(url("missing").c_str(), onComplete, onProgress, onChunk, 0, nullptr));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_FALSE(gOut.success);
    // Streamed bytes go straight into the caller's file: the error page must not.
    EXPECT_EQ(gOut.chunks, 0);
    EXPECT_EQ(gOut.body, "");
    EXPECT_EQ(gOut.count, 0);
    EXPECT_TRUE(gOut.percents.empty());
}

TEST_F(StreamTest, AddressesOutsideTlsAreNotFetched) {
    namespace fs = std::filesystem;
    // A server answer naming a local file or plain HTTP must not reach either.
    const fs::path local = fs::current_path() / "local.txt";
    std::ofstream(local) << "the device's own file";
    for (const std::string& address : {"file://" + local.string(), std::string("http://127.0.0.1:9/x")}) {
        gOut = Outcome();
        ASSERT_TRUE(network_stream::startRequestImpl(address.c_str(), nullptr, nullptr, nullptr, 0, onMemory));
        ASSERT_TRUE(pump([] { return gOut.finished; })) << address;
        EXPECT_FALSE(gOut.success) << address;
        EXPECT_EQ(gOut.body.find("own file"), std::string::npos) << address;
    }
}

TEST_F(StreamTest, ResumedDownloadSendsRangeAndReceivesTheRest) {
    std::string file = binary(5000);
    server->addFile("r.bin", file);
    ASSERT_TRUE(network_stream::startRequestImpl(url("r.bin").c_str(), onComplete, onProgress, onChunk, 1234, nullptr));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_TRUE(gOut.success);
    EXPECT_EQ(gOut.body, file.substr(1234));
    EXPECT_EQ(gOut.count, static_cast<int>(file.size() - 1234));
    ASSERT_FALSE(gOut.percents.empty());
    EXPECT_EQ(gOut.percents.back(), 100);

    gOut = Outcome();
    ASSERT_TRUE(network_stream::startRequestImpl(url("r.bin").c_str(), onComplete, nullptr, onChunk, 0, nullptr));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    auto downloads = server->downloads();
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].range, "bytes=1234-");
    EXPECT_EQ(downloads[1].range, "");
    EXPECT_EQ(gOut.body, file);
}

TEST_F(StreamTest, PooledHandleCarriesNothingOfItsPreviousUser) {
    // A game request leaves its user agent, headers and time-out on the handle; the
    // download that takes the same handle from the pool must not send them.
    ASSERT_TRUE(startClient());
    GSRequest* request = make("proto_gs_api/test/ping");
    ASSERT_TRUE(pumpUntilFinished(request));
    ASSERT_EQ(quv_curl::numActiveHandles(), 0);
    ASSERT_GE(quv_curl::numFreeHandles(), 1);
    server->addFile("p.bin", "payload");
    ASSERT_TRUE(network_stream::startRequestImpl(url("p.bin").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_TRUE(gOut.success);
    auto downloads = server->downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_NE(downloads[0].userAgent, "quv");
    EXPECT_EQ(downloads[0].contentType, "");
}

TEST_F(StreamTest, StopInChunkCallbackEndsAllCallbacks) {
    server->addFile("big.bin", binary(4 << 20));
    gOut.stopAtFirstChunk = true;
    ASSERT_TRUE(network_stream::startRequestImpl(url("big.bin").c_str(), onComplete, onProgress, onChunk, 0, nullptr));
    ASSERT_TRUE(pump([] { return gOut.chunks > 0; }));
    pumpWorkersIdle();
    for (int i = 0; i < 10; ++i) gDefaultManager->update(0.01f);
    EXPECT_EQ(gOut.chunks, 1);
    EXPECT_EQ(gOut.callbacksAfterStop, 0);
    EXPECT_FALSE(gOut.finished);
}

TEST_F(StreamTest, DownloadWithoutLengthReportsZeroPercent) {
    std::string file = binary(20000);
    server->addFile("u.bin", file, GsTestServer::FileMode::Chunked);
    ASSERT_TRUE(network_stream::startRequestImpl(url("u.bin").c_str(), onComplete, onProgress, onChunk, 0, nullptr));
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_TRUE(gOut.success);
    EXPECT_EQ(gOut.body, file);
    ASSERT_FALSE(gOut.percents.empty());
    for (int p : gOut.percents) EXPECT_EQ(p, 0);
}

TEST_F(StreamTest, SeventeenthStreamIsRefusedAndDestroyingTheApiAbandonsRunningOnes) {
    server->addFile("slow", "x", GsTestServer::FileMode::Stalled);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(network_stream::startRequestImpl(url("slow").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    test::LogCapture cap;
    EXPECT_FALSE(network_stream::startRequestImpl(url("slow").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    EXPECT_TRUE(cap.contains("because max limit reached!"));
    EXPECT_TRUE(cap.contains("Fail to start 'download stream' from url"));
    // The workers are still blocked: they free their streams when they end.
    network_stream::shutdown();
    server->releaseStalls();
    pumpWorkersIdle();
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
    EXPECT_FALSE(gOut.finished);
}

TEST_F(StreamTest, HeldDownloadsStartWithTheUpdateAfterTheFirstDrawnFrame) {
    std::string file = binary(5000);
    server->addFile("h.bin", file);
    network_stream::holdUntilFrameDrawn(true);
    ASSERT_TRUE(network_stream::startRequestImpl(url("h.bin").c_str(), onComplete, onProgress, onChunk, 1234, nullptr));
    for (int i = 0; i < 20; ++i) gDefaultManager->update(0.01f);
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
    // The frame is drawn but not yet shown: the start waits for the next update.
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_END, nullptr);
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
    EXPECT_TRUE(server->downloads().empty());
    EXPECT_FALSE(gOut.finished);

    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_TRUE(gOut.success);
    EXPECT_EQ(gOut.body, file.substr(1234));
    auto downloads = server->downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].range, "bytes=1234-");
    // Lifted once: later downloads start at once.
    gOut = Outcome();
    ASSERT_TRUE(network_stream::startRequestImpl(url("h.bin").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    EXPECT_EQ(quv_curl::numActiveHandles(), 1);
    ASSERT_TRUE(pump([] { return gOut.finished; }));
}

TEST_F(StreamTest, HeldDownloadsGoWithTheApiWithoutACallback) {
    network_stream::holdUntilFrameDrawn(true);
    ASSERT_TRUE(network_stream::startRequestImpl(url("a").c_str(), onComplete, nullptr, nullptr, 0, nullptr));
    network_stream::shutdown();
    // No stream is left to start and the hold's listener is gone with it.
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_END, nullptr);
    for (int i = 0; i < 5; ++i) gDefaultManager->update(0.01f);
    EXPECT_FALSE(gOut.finished);
    EXPECT_TRUE(server->downloads().empty());
}

TEST_F(StreamTest, AHoldAskedBeforeTheStartHoldsItsDownloadsUntilLifted) {
    network_stream::shutdown();
    network_stream::holdUntilFrameDrawn(true);
    ASSERT_TRUE(network_stream::init());
    server->addFile("b.bin", "body");
    ASSERT_TRUE(network_stream::startRequestImpl(url("b.bin").c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    for (int i = 0; i < 5; ++i) gDefaultManager->update(0.01f);
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
    // Lifted by hand (a start without a renderer draws no frame).
    network_stream::holdUntilFrameDrawn(false);
    ASSERT_TRUE(pump([] { return gOut.finished; }));
    EXPECT_EQ(gOut.body, "body");
}

TEST_F(StreamTest, BadStartsAreRefused) {
    test::LogCapture cap;
    EXPECT_FALSE(network_stream::startRequestImpl("", onComplete, nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(cap.contains("Fail to start 'download stream', because url is invalid!"));
    network_stream::shutdown();
    EXPECT_FALSE(network_stream::startRequestImpl(url("a").c_str(), onComplete, nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(cap.contains("because API is invalid!"));

    // The definitions request names the player; its log line must not.
    cap.clear();
    const std::string named =
        server->baseUrl() + "api/get/acct-0123456789?version=" KORVESSA_VERSION "&device_uid=uid-ABCDEFGH";
    EXPECT_FALSE(network_stream::startRequestImpl(named.c_str(), nullptr, nullptr, nullptr, 0, onMemory));
    EXPECT_FALSE(cap.contains("acct-0123456789")) << cap.text();
    EXPECT_FALSE(cap.contains("uid-ABCDEFGH")) << cap.text();
    const std::string version = std::string(KORVESSA_VERSION).substr(0, 4);
    EXPECT_TRUE(cap.contains("api/get/acct\xE2\x80\xA6?version=" + version + "\xE2\x80\xA6&device_uid=uid-\xE2\x80\xA6"))
        << cap.text();
}

TEST(StreamLog, AddressesShowTheirLastSegmentAndQueryValuesMasked) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://h.net/api/get/no_adv_id?env=win32", "https://h.net/api/get/no_a\xE2\x80\xA6?env=win3\xE2\x80\xA6"},
        {"https://h.net/files/a.zip", "https://h.net/files/a.zi\xE2\x80\xA6"},
        {"https://h.net/x/ab?flag&k=", "https://h.net/x/ab\xE2\x80\xA6?flag&k="},
        {"https://h.net/", "https://h.net/"},
        {"https://h.net", "https://h.net"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(network_stream::urlForLog(c.url).c_str(), c.shown) << c.url;
}

}  // namespace
