// One-of-a-kind server requests against the stand-in game server: the path under the
// star base's request path, pending actions forced out first, raw parameters on the
// wire, one pending request per kind, the answer matched by its handle, and a refused
// start that leaves the kind free.

#include "sources/gameAPI/protocol/request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/ActionQueueFixture.h"
#include "tests/support/LogCapture.h"

namespace {

namespace protocol = gameAPI::protocol;
using gameAPI::protocol::Request;

constexpr const char* kActions = "proto_gs_api/star_base/owner/apply_actions";

class RequestTest : public test::ActionQueueTest {
protected:
    void SetUp() override {
        ActionQueueTest::SetUp();
        if (HasFatalFailure()) return;
        protocol::init(gameAPI::StarBaseModes::modeOwn, false, kActions, 1000, 1);
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const test::ReceivedRequest& r : server->received()) out.push_back(r.path);
        return out;
    }
};

TEST_F(RequestTest, TheRequestFollowsThePendingActionsWithItsRawParameters) {
    server->setAnswer("proto_gs_api/star_base/owner/buy_module", {.body = "bought"});
    protocol::addAction("hero_upgrade", {protocol::Param("hero_type", 1)});

    Request request("mBuyModuleHandle");
    std::vector<std::string> answers;
    gs_protocol::KeyValues params;
    gs_protocol::addBool(params, "is_free", true);
    gs_protocol::addInt32(params, "count", 0x01020304);
    gs_protocol::addInt32(params, "safe_id", -2);
    gs_protocol::add(params, "name", "text");
    const auto onAnswer = [&](const GSResponseInfo& info) {
        answers.emplace_back(reinterpret_cast<const char*>(info.data), info.dataSize);
    };
    ASSERT_TRUE(request.start(protocol::starBaseRequestPath("buy_module"), params, onAnswer));
    EXPECT_TRUE(request.isPending());
    EXPECT_FALSE(request.start(protocol::starBaseRequestPath("buy_module"), params, onAnswer));

    ASSERT_TRUE(pumpClient([&] { return !request.isPending(); }));
    EXPECT_EQ(answers.size(), 1u);  // the action batch's own event 80 is not this answer
    EXPECT_EQ(paths(), (std::vector<std::string>{kActions, "proto_gs_api/star_base/owner/buy_module"}));
    const test::ReceivedRequest buy = server->received().back();
    EXPECT_TRUE(buy.valid) << buy.problem;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"is_free", std::string(1, '\x01')},
        {"count", std::string("\x04\x03\x02\x01", 4)},
        {"safe_id", std::string("\xFE\xFF\xFF\xFF", 4)},
        {"name", "text"},
    };
    EXPECT_EQ(buy.params, expected);

    // The kind is free again.
    ASSERT_TRUE(request.start(protocol::starBaseRequestPath("buy_module"), {}, onAnswer));
    ASSERT_TRUE(pumpClient([&] { return !request.isPending(); }));
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(RequestTest, ARefusedStartIsAssertedAndLeavesTheKindFree) {
    test::LogCapture log;
    // A queue of one, already full.
    GSQueue* full = GSProtocol::createQueue(1, 5, 1);
    GSRequest* first = make("proto_gs_api/other", {}, full);
    ASSERT_NE(first, GS_HANDLE_INVALID);
    Request request("mResetHandle");
    EXPECT_FALSE(request.start(protocol::starBaseRequestPath("reset_artifacts"), {}, nullptr, full));
    EXPECT_TRUE(log.asserted("mResetHandle != GS_HANDLE_INVALID")) << log.text();
    EXPECT_FALSE(request.isPending());
    EXPECT_TRUE(request.start(protocol::starBaseRequestPath("reset_artifacts"), {}, nullptr));
    ASSERT_TRUE(pumpClient([&] { return !request.isPending() && finishedOf(first); }));

    // Without a name the refusal is the caller's to report: the request neither asserts nor logs it.
    GSRequest* second = make("proto_gs_api/other", {}, full);
    ASSERT_NE(second, GS_HANDLE_INVALID);
    test::LogCapture quiet;
    Request nameless(nullptr);
    EXPECT_FALSE(nameless.start("proto_gs_api/pvp_duel/state", {}, nullptr, full));
    EXPECT_FALSE(nameless.isPending());
    EXPECT_FALSE(quiet.contains("GS_HANDLE_INVALID")) << quiet.text();
    EXPECT_FALSE(quiet.contains("could not be started")) << quiet.text();
    ASSERT_TRUE(pumpClient([&] { return finishedOf(second) != nullptr; }));
}

TEST_F(RequestTest, ARequestThatDoesNotForceTheActionsLeavesThemPending) {
    server->setAnswer("proto_gs_api/pvp_duel/history", {.body = "history"});
    protocol::addAction("hero_upgrade", {protocol::Param("hero_type", 1)});
    Request request(nullptr, false);
    std::string body;
    ASSERT_TRUE(request.start("proto_gs_api/pvp_duel/history", {}, [&](const GSResponseInfo& info) {
        body.assign(reinterpret_cast<const char*>(info.data), info.dataSize);
    }));
    ASSERT_TRUE(pumpClient([&] { return !request.isPending(); }));
    EXPECT_EQ(body, "history");
    EXPECT_EQ(paths(), (std::vector<std::string>{"proto_gs_api/pvp_duel/history"}));
}

TEST_F(RequestTest, ThePathFollowsTheBaseTheActionsGoTo) {
    EXPECT_EQ(protocol::starBaseRequestPath("player_modules"), "proto_gs_api/star_base/owner/player_modules");
    protocol::setActionsUrl("proto_gs_api/star_base/event_owner/apply_actions");
    EXPECT_EQ(protocol::starBaseRequestPath("player_modules"), "proto_gs_api/star_base/event_owner/player_modules");
}

}  // namespace
