// libcurl is opened when the first transfer needs it. This program never finds it: every
// transfer is refused with one logged error and the client keeps running.
#include <gtest/gtest.h>

#include <string>

#include "core/event.h"
#include "network/stream/curl_library.h"
#include "network/stream/network_stream.h"
#include "network/stream/quv_curl.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

constexpr const char* kAbsent = "libkorvessa-absent-curl.so.4";

TEST(CurlLibrary, RefusesAFileThatIsNotLibcurl) {
    struct Case {
        const char* soname;
        const char* logged;
    };
    const Case cases[] = {
        {kAbsent, "Fail to load CURL library 'libkorvessa-absent-curl.so.4'"},
        // A real library without curl's functions.
        {"libz.so.1", "CURL library 'libz.so.1' has no 'curl_global_init'"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        quv_curl::Library lib;
        EXPECT_FALSE(quv_curl::openLibrary(c.soname, lib)) << c.soname;
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_EQ(lib.easyInit, nullptr);
    }
}

class NoCurlTest : public test::NetworkTest {
public:
    static void SetUpTestSuite() {
        quv_curl::setLibraryName(kAbsent);
        NetworkTest::SetUpTestSuite();
    }
};

int gCompletions = 0;
bool gSuccess = true;
void onCurlComplete(bool success, const char*, int) {
    ++gCompletions;
    gSuccess = success;
}

TEST_F(NoCurlTest, TransfersAreRefusedWithOneLoggedErrorAndStartsStillSucceed) {
    test::LogCapture log;
    // Nothing of libcurl is needed to start.
    ASSERT_TRUE(network_stream::init());
    ASSERT_TRUE(startClient());

    GSRequest* request = make("proto_gs_api/test/ping");
    ASSERT_NE(request, GS_HANDLE_INVALID);
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(finishedOf(request)->status, sCancelled);

    const std::string url = server->baseUrl() + "files/a.bin";
    EXPECT_FALSE(network_stream::startRequestImpl(url.c_str(), onCurlComplete, nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(log.contains("Fail to start 'download stream'")) << log.text();
    EXPECT_EQ(quv_curl::library(), nullptr);
    EXPECT_EQ(quv_curl::obtainHandle(), nullptr);
    EXPECT_EQ(gCompletions, 0);

    // A download held through the first frame is accepted, and ends as failed when it starts.
    network_stream::holdUntilFrameDrawn(true);
    ASSERT_TRUE(network_stream::startRequestImpl(url.c_str(), onCurlComplete, nullptr, nullptr, 0, nullptr));
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_END, nullptr);
    ASSERT_TRUE(pump([] { return gCompletions > 0; }));
    EXPECT_EQ(gCompletions, 1);
    EXPECT_FALSE(gSuccess);
    EXPECT_TRUE(log.contains("Fail to start stream request to url")) << log.text();

    EXPECT_EQ(log.count("Fail to load CURL library"), 1) << log.text();
    EXPECT_TRUE(log.contains("Couldn't start GS request")) << log.text();
    EXPECT_EQ(quv_curl::numActiveHandles(), 0);
    EXPECT_TRUE(server->received().empty());
}

}  // namespace
