// The test server's quests side answers the content check only while it lives: a check that
// comes after it is gone gets the server's plain answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "network/GSProtocol/GSProtocol.h"
#include "tests/support/NetworkFixture.h"
#include "tools/gs_server/QuestsServer.h"

namespace {

using test::NetworkTest;

TEST_F(NetworkTest, TheQuestsSideAnswersTheContentCheckOnlyWhileItLives) {
    ASSERT_TRUE(startClient());
    // The body of a check naming the pack, or nothing when the request did not complete.
    auto check = [this]() -> std::optional<std::string> {
        gs_protocol::KeyValues params;
        gs_protocol::add(params, "quest_q2", "1");
        GSRequest* request = make(test::QuestsServer::kCheckPath, params);
        if (!pumpUntilFinished(request)) return std::nullopt;
        const test::FinishedEvent* finished = finishedOf(request);
        if (!finished || finished->status != sCompleted) return std::nullopt;
        return finished->data;
    };
    {
        test::QuestsServer quests(*server);
        quests.offer("quest_q2", "zip bytes", "print");
        const std::optional<std::string> listed = check();
        ASSERT_TRUE(listed);
        EXPECT_NE(listed->find("<string>quest_q2</string>"), std::string::npos) << *listed;
    }
    const std::optional<std::string> after = check();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->find("quest_q2"), std::string::npos) << *after;
    EXPECT_EQ(server->count(test::QuestsServer::kCheckPath), 2);
}

}  // namespace
