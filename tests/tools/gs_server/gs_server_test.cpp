// The test server's own rules: its working folder (certificates and keys) in TMPDIR, gone
// with the server; an action batch sent again after it was applied is answered with an
// empty success whatever behaviour was queued for its path, and a new batch still meets it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/NetworkFixture.h"
#include "tests/support/ScratchFolder.h"
#include "user_actions.pb.h"

namespace fs = std::filesystem;

namespace {

using test::NetworkTest;

constexpr const char* kBatchPath = "proto_gs_api/star_base/owner/apply_actions";

TEST(GsTestServerFolder, MadeInTmpdirNamedWithTheProcessAndRemovedWithTheServer) {
    const fs::path scratch = test::scratchFolder();
    ASSERT_FALSE(scratch.empty());
    std::optional<std::string> was;
    if (const char* tmpdir = std::getenv("TMPDIR")) was = tmpdir;
    setenv("TMPDIR", scratch.c_str(), 1);
    std::optional<test::GsTestServer> server;
    server.emplace();
    if (was) setenv("TMPDIR", was->c_str(), 1);
    else unsetenv("TMPDIR");

    ASSERT_TRUE(server->ok());
    const fs::path folder = fs::path(server->caFile()).parent_path();
    EXPECT_EQ(folder.parent_path(), scratch);
    EXPECT_TRUE(folder.filename().string().starts_with("korvessa_gs_" + std::to_string(getpid()) + "_")) << folder;
    EXPECT_TRUE(fs::exists(server->caFile()));
    server.reset();
    EXPECT_TRUE(fs::is_empty(scratch));
}

class RepeatedBatchTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        accountId = "account-1";
        server->setResponder(kBatchPath, [this](const test::ReceivedRequest& r) {
            std::lock_guard<std::mutex> lock(mMutex);
            for (const auto& [key, value] : r.params) {
                game_logic::user_actions::StarBaseUserAction action;
                if (key == "action" && action.ParseFromString(value)) mApplied.push_back(action.action_index());
            }
            return test::Answer{.body = "applied"};
        });
        ASSERT_TRUE(startClient());
    }

    // One batch of actions with these numbers, sent once; its finished event.
    test::FinishedEvent send(std::initializer_list<uint32_t> numbers) {
        gs_protocol::KeyValues batch;
        for (uint32_t n : numbers) {
            game_logic::user_actions::StarBaseUserAction action;
            action.set_name("ui_action");
            action.set_time(1);
            action.set_action_index(n);
            const std::string bytes = action.SerializeAsString();
            gs_protocol::add(batch, "action", 6, bytes.data(), unsigned(bytes.size()));
        }
        GSRequest* request = make(kBatchPath, batch);
        EXPECT_TRUE(pumpUntilFinished(request));
        const test::FinishedEvent* finished = finishedOf(request);
        return finished ? *finished : test::FinishedEvent{};
    }

    std::vector<uint32_t> applied() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mApplied;
    }

    std::mutex mMutex;
    std::vector<uint32_t> mApplied;
};

TEST_F(RepeatedBatchTest, IsAnsweredWithAnEmptySuccessWhateverWasQueued) {
    ASSERT_EQ(send({1, 2}).data, "applied");
    uint32_t next = 3;
    for (const test::Behaviour queued : {test::Behaviour::Status503, test::Behaviour::Garbage}) {
        SCOPED_TRACE(int(queued));
        server->pushBehaviour(kBatchPath, queued);
        const int before = server->count(kBatchPath);
        const test::FinishedEvent again = send({1, 2});
        EXPECT_EQ(again.status, sCompleted) << again.errorTitle;
        EXPECT_EQ(again.data, "");
        EXPECT_EQ(server->count(kBatchPath), before + 1) << "the repeat was answered with a fault and sent again";
        EXPECT_TRUE(server->received().back().repeated);
        // The queued behaviour went with the repeat: the next batch is answered as usual.
        EXPECT_EQ(send({next}).data, "applied");
        ++next;
    }
    EXPECT_EQ(applied(), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(RepeatedBatchTest, ANewBatchStillMeetsTheQueuedFaultAndIsAppliedWithItsResend) {
    ASSERT_EQ(send({1}).data, "applied");
    server->pushBehaviour(kBatchPath, test::Behaviour::Garbage);
    const test::FinishedEvent faulted = send({1, 2});
    EXPECT_NE(faulted.status, sCompleted);
    EXPECT_FALSE(server->received().back().repeated);
    EXPECT_EQ(applied(), std::vector<uint32_t>{1});
    EXPECT_EQ(send({1, 2}).data, "applied");
    EXPECT_EQ(applied(), (std::vector<uint32_t>{1, 2}));
}

}  // namespace
