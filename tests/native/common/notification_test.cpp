// The notification queue and its reports: messages back to back in one buffer, the
// configuration check when the queue runs empty, availability events, and push
// registrations told to the local HTTPS game server.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/localization.h"
#include "common/notification.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/platform_callbacks.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

std::vector<std::pair<int, intptr_t>> gEvents;
void record(uint8_t id, void* data) {
    // Event 30 carries a pointer to its result; the others the value itself.
    gEvents.emplace_back(id, id == EVENT_CONFIG_CHECK_FINISHED ? 0 : reinterpret_cast<intptr_t>(data));
}
constexpr uint8_t kRecorded[] = {EVENT_NOTIFICATIONS_AVAILABILITY, EVENT_PUSH_REGISTERED, EVENT_CONFIG_CHECK_FINISHED};

int count(int id) {
    int n = 0;
    for (auto& e : gEvents) n += e.first == id;
    return n;
}

class NotificationTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        gEvents.clear();
        for (uint8_t id : kRecorded) EventManager::instance()->registerCallback(id, record);
        notification::init();
    }
    void TearDown() override {
        notification::shutdown();
        for (uint8_t id : kRecorded) EventManager::instance()->unregisterListener(id, nullptr, record);
        NetworkTest::TearDown();
    }
    static std::string buffer(uint32_t from, uint32_t n) { return std::string(Notification::messagesBuffer + from, n); }
};

TEST_F(NotificationTest, PoppingMovesTheRestToTheFrontAndAnEmptyQueueStartsAConfigurationCheck) {
    EXPECT_EQ(notification::peekMessage(), nullptr);
    EXPECT_FALSE(notification::popMessage());
    EXPECT_EQ(count(EVENT_CONFIG_CHECK_FINISHED), 0) << "an empty queue changes nothing";

    ASSERT_TRUE(notification::_appendMessage("abc"));     // 4 bytes at 0
    ASSERT_TRUE(notification::_appendMessage("defg"));    // 5 bytes at 4
    ASSERT_TRUE(notification::_appendMessage("hijkl"));   // 6 bytes at 9
    ASSERT_TRUE(notification::_appendMessage("m"));
    EXPECT_FALSE(notification::_appendMessage("full")) << "at most four messages";
    EXPECT_STREQ(notification::peekMessage(), "abc");
    const std::string tail = buffer(4, Notification::kBufferSize - 4);

    EXPECT_TRUE(notification::popMessage());
    auto& q = notification::_getQueue();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].msgStartPos, 0u);
    EXPECT_EQ(q[1].msgStartPos, 5u);
    EXPECT_STREQ(notification::peekMessage(), "defg");
    EXPECT_EQ(buffer(0, Notification::kBufferSize - 4), tail);
    EXPECT_TRUE(notification::popMessage());
    EXPECT_TRUE(notification::popMessage());
    EXPECT_STREQ(notification::peekMessage(), "m");
    EXPECT_EQ(count(EVENT_CONFIG_CHECK_FINISHED), 0);
    EXPECT_FALSE(notification::popMessage());
    EXPECT_EQ(count(EVENT_CONFIG_CHECK_FINISHED), 1);
    EXPECT_EQ(notification::peekMessage(), nullptr);
}

TEST_F(NotificationTest, TextsThatDoNotFitAreRefused) {
    std::string big(Notification::kBufferSize - 1, 'x');
    ASSERT_TRUE(notification::_appendMessage(big.c_str()));
    EXPECT_FALSE(notification::_appendMessage("y"));
    EXPECT_FALSE(notification::popMessage());
    std::string tooBig(Notification::kBufferSize, 'x');
    EXPECT_FALSE(notification::_appendMessage(tooBig.c_str()));
    EXPECT_FALSE(notification::_appendMessage(nullptr));
}

TEST_F(NotificationTest, AnEntryReachingPastTheBufferIsDroppedWithoutMovingBytes) {
    ASSERT_TRUE(notification::_appendMessage("keep"));
    auto& q = notification::_getQueue();
    // What a faulty platform layer could leave behind.
    q[0].msgLen = Notification::kBufferSize + 100;
    q.add(Notification{5, 3});
    memcpy(Notification::messagesBuffer + 5, "ok", 3);
    test::LogCapture cap;
    EXPECT_TRUE(notification::popMessage());
    EXPECT_TRUE(cap.asserted("n.msgStartPos+n.msgLen < ARR_SZ(Notification::messagesBuffer)"));
    EXPECT_STREQ(Notification::messagesBuffer, "keep") << "no bytes moved";
    EXPECT_EQ(q.size(), 1u);
}

TEST_F(NotificationTest, AvailabilityChangesArePostedOnce) {
    EXPECT_EQ(notification::isAvailable(), 1);
    notification::_onAvailabilityChanged(1);
    EXPECT_EQ(count(EVENT_NOTIFICATIONS_AVAILABILITY), 0);
    notification::_onAvailabilityChanged(0);
    notification::_onAvailabilityChanged(0);
    notification::_onAvailabilityChanged(1);
    ASSERT_EQ(count(EVENT_NOTIFICATIONS_AVAILABILITY), 2);
    EXPECT_EQ(gEvents[0].second, 0);
    EXPECT_EQ(gEvents[1].second, 1);

    // init hands the platform its callback when it takes one.
    static void (*given)(uint8_t) = nullptr;
    gPlatformCallbacks.setNotificationsAvailabilityCallback = [](void (*cb)(uint8_t)) { given = cb; };
    notification::init();
    gPlatformCallbacks.setNotificationsAvailabilityCallback = nullptr;
    EXPECT_EQ(given, &notification::_onAvailabilityChanged);
}

TEST_F(NotificationTest, RegistrationResultsReachTheServer) {
    ASSERT_TRUE(startClient());
    server->setAnswer("proto_gs_api/push_notifications/register", {});
    server->setAnswer("proto_gs_api/push_notifications/register_failed", {});
    localization::init();
    localization::setLanguageSupported(localization::lGerman, true);
    ASSERT_TRUE(localization::_setLanguageImpl(localization::lGerman, false));

    test::LogCapture cap;
    notification::_onPushRegisterResult(true, "token-abcdef123456");
    EXPECT_FALSE(cap.contains("token-abcdef123456")) << "the token is masked in the log";
    notification::_onPushRegisterResult(false, "no permission");
    ASSERT_TRUE(pump([&] { return server->received().size() == 2; }));
    const auto got = server->received();
    const auto param = [](const test::ReceivedRequest& r, const std::string& key) -> std::string {
        for (auto& [k, v] : r.params)
            if (k == key) return v;
        return "<none>";
    };
    EXPECT_EQ(got[0].path, "proto_gs_api/push_notifications/register");
    EXPECT_EQ(param(got[0], "token"), "token-abcdef123456");
    EXPECT_EQ(param(got[0], "bundle_id"), "no_bundle");
    EXPECT_EQ(param(got[0], "language"), localization::getLanguageName(localization::lGerman));
    EXPECT_EQ(param(got[0], "timezone"), "<none>") << "the platform gives no parameter 4";
    EXPECT_EQ(got[1].path, "proto_gs_api/push_notifications/register_failed");
    EXPECT_EQ(param(got[1], "error"), "no permission");
    ASSERT_EQ(count(EVENT_PUSH_REGISTERED), 2);
    EXPECT_EQ(gEvents[0].second, 1);
    EXPECT_EQ(gEvents[1].second, 0);

    // Without a bundle the text is empty; a time zone goes along when the platform has one.
    gPlatformCallbacks.getParam = [](int number, char* out, unsigned size) {
        if (number != 4) return false;
        snprintf(out, size, "+0200");
        return true;
    };
    notification::_onPushRegisterResult(true, "token-2");
    ASSERT_TRUE(pump([&] { return server->received().size() == 3; }));
    EXPECT_EQ(param(server->received()[2], "bundle_id"), "");
    EXPECT_EQ(param(server->received()[2], "timezone"), "+0200");

    // No token or error text: nothing is sent and nothing posted.
    cap.clear();
    notification::_onPushRegisterResult(true, "");
    notification::_onPushRegisterResult(false, nullptr);
    EXPECT_EQ(cap.assertions().size(), 2u);
    EXPECT_EQ(count(EVENT_PUSH_REGISTERED), 3);
    localization::shutdown();
}

}  // namespace
