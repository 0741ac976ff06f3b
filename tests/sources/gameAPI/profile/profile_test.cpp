// The profile module's start and stop: the game-API request queue and update queue 10,
// and the actions a stop sends, which must reach the server before the next session's
// requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Vary.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "user_actions.pb.h"

namespace {

namespace profile = gameAPI::profile;
namespace protocol = gameAPI::protocol;
using gameAPI::StarBaseModes;

constexpr const char* kUrl = "proto_gs_api/star_base/owner/apply_actions";

class ProfileTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        QueueParams root;
        root.capacity = 16;
        root.name = "VARY_ROOT_QUEUE";
        gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
    }
    void TearDown() override {
        profile::shutdown();
        // A queue the stop kept goes with the client.
        pump([] { return true; });
        NetworkTest::TearDown();
    }

    // The action names of every batch the server received, in order.
    std::vector<std::string> sentActions() const {
        std::vector<std::string> names;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kUrl) continue;
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction a;
                names.push_back(a.ParseFromString(value) ? a.name() : "(undecodable)");
            }
        }
        return names;
    }
};

TEST_F(ProfileTest, StartMakesTheGameApiQueuesAndStopTakesThemBack) {
    profile::init();
    GSQueue* queue = protocol::getGameAPIQueue();
    ASSERT_TRUE(GSProtocol::hasQueue(queue));
    EXPECT_EQ(queue->capacity, 32u);
    EXPECT_EQ(queue->timeout, 45);
    EXPECT_EQ(queue->maxAttempts, 4);
    EXPECT_EQ(queue->maxRunningTime, 5);
    EXPECT_FALSE(queue->parallel);
    const VaryManager::Queue* update = gDefaultManager->getQueue(VARY_GAME_API_QUEUE);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->params.capacity, 4);
    EXPECT_EQ(update->params.minTime, 1.0f);
    EXPECT_EQ(update->params.maxStep, 1.0f);
    EXPECT_STREQ(update->params.name.c_str(), "VARY_GAME_API_QUEUE");

    {
        test::LogCapture log;
        profile::init();
        EXPECT_TRUE(log.asserted("!gInited"));
        EXPECT_EQ(protocol::getGameAPIQueue(), queue);
    }

    profile::shutdown();
    EXPECT_FALSE(profile::isInited());
    EXPECT_EQ(protocol::getGameAPIQueue(), nullptr);
    EXPECT_TRUE(queue->removed);
    EXPECT_FALSE(gDefaultManager->hasQueue(VARY_GAME_API_QUEUE));
    profile::shutdown();  // nothing more
}

TEST_F(ProfileTest, ActionsSentByTheStopGoFirstAfterARestart) {
    profile::init();
    GSQueue* queue = protocol::getGameAPIQueue();
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addAction("last_of_the_session");
    profile::shutdown();
    EXPECT_EQ(protocol::getMode(), StarBaseModes::numModes);

    profile::init();
    EXPECT_EQ(protocol::getGameAPIQueue(), queue);  // the same line of requests
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addAction("first_of_the_next");
    protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return sentActions().size() == 2; }));
    EXPECT_EQ(sentActions(), (std::vector<std::string>{"last_of_the_session", "first_of_the_next"}));
}

TEST_F(ProfileTest, AKeptQueueIsRemovedOnceItHasCarriedItsActions) {
    profile::init();
    GSQueue* queue = protocol::getGameAPIQueue();
    protocol::init(StarBaseModes::modeOwn, false, kUrl, 1000, 0);
    protocol::addAction("last_of_the_session");
    profile::shutdown();
    ASSERT_TRUE(pump([&] { return !GSProtocol::hasQueue(queue); }));
    EXPECT_EQ(sentActions(), std::vector<std::string>{"last_of_the_session"});

    profile::init();
    EXPECT_TRUE(GSProtocol::hasQueue(protocol::getGameAPIQueue()));
}

}  // namespace
