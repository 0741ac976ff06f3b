// The request client and the server's kept-alive connections: a request sent after the
// server has let an idle connection go goes out on a fresh one, once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/event.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::NetworkTest;

constexpr const char* kPing = "proto_gs_api/test/ping";

TEST_F(NetworkTest, RequestsSpacedPastTheServersKeepAliveGoOutOnce) {
    ASSERT_TRUE(startClient());
    for (int i = 0; i < 2; ++i) {
        // The connection of the request before has been idle past the server's keep-alive.
        if (i > 0) std::this_thread::sleep_for(std::chrono::seconds(test::kServerKeepAliveSeconds) + std::chrono::milliseconds(500));
        GSRequest* request = make(kPing);  // one attempt: an aborted send would fail it
        ASSERT_TRUE(pumpUntilFinished(request));
        EXPECT_EQ(finishedOf(request)->status, sCompleted) << "curl code " << finishedOf(request)->networkCode;
    }
    EXPECT_EQ(server->count(kPing), 2);
    EXPECT_TRUE(events(EVENT_GS_REQUEST_RETRIED).empty());
}

}  // namespace
