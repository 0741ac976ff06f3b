#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/NetworkFixture.h"

namespace {

using test::Answer;
using test::NetworkTest;

constexpr const char* kRedirectPing = "proto_gs_api/test/ping";

// A plain TCP listener on 127.0.0.1 that counts connections and closes each at once.
class PlainListener {
public:
    PlainListener() {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (mFd < 0 || bind(mFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(mFd, 16) != 0 ||
            getsockname(mFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        mPort = ntohs(addr.sin_port);
        mThread = std::thread([this] {
            while (!mStop.load()) {
                pollfd p{mFd, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                int c = accept(mFd, nullptr, nullptr);
                if (c < 0) continue;
                mConnections.fetch_add(1);
                close(c);
            }
        });
    }
    ~PlainListener() {
        mStop.store(true);
        if (mThread.joinable()) mThread.join();
        if (mFd >= 0) close(mFd);
    }
    int port() const { return mPort; }
    int connections() const { return mConnections.load(); }

private:
    int mFd = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mConnections{0};
    std::thread mThread;
};

TEST_F(NetworkTest, RedirectToPlainHttpIsRefusedAndSendsNothing) {
    PlainListener plain;
    ASSERT_GT(plain.port(), 0);
    ASSERT_TRUE(startClient());
    Answer answer;
    answer.httpStatus = 302;
    answer.location = "http://127.0.0.1:" + std::to_string(plain.port()) + "/" + kRedirectPing;
    server->setAnswer(kRedirectPing, answer);

    GSRequest* request = make(kRedirectPing);
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_NE(finishedOf(request)->status, sCompleted);
    EXPECT_EQ(server->count(kRedirectPing), 1);
    pumpWorkersIdle();
    EXPECT_EQ(plain.connections(), 0);
}

TEST_F(NetworkTest, RedirectToHttpsIsStillFollowedWithTheSameBody) {
    ASSERT_TRUE(startClient());
    const std::string target = "proto_gs_api/test/moved";
    Answer answer;
    answer.httpStatus = 302;
    answer.location = server->baseUrl() + target;
    server->setAnswer(kRedirectPing, answer);

    GSRequest* request = make(kRedirectPing);
    ASSERT_TRUE(pumpUntilFinished(request));
    auto received = server->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].path, kRedirectPing);
    EXPECT_EQ(received[1].path, target);
    EXPECT_EQ(received[1].envelope, received[0].envelope);
}

}  // namespace
