// The XMPP transport against a real prosody on loopback: states, queues, the stanzas it
// builds (seen by a plain libstrophe connection in the same room), the end of its worker.

#include <gtest/gtest.h>
#include <strophe.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/chat/impl/XMPPImpl_native.h"
#include "network/network_settings.h"
#include "tests/native/network/chat/RawClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProsodyServer.h"
#include "tests/support/Pump.h"

namespace {

test::ProsodyServer* gServer = nullptr;

// Bounded by steps; the pause only lets the worker and the server run.
bool waitFor(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    return test::pumpUntil(done, {.maxSteps = 20000, .pauseMs = 1, .frame = step ? step : test::noFrame});
}

chat::ConnectParams paramsFor(const std::string& user, const std::string& password) {
    chat::ConnectParams p;
    p.userId = user.c_str();
    p.displayName = ("Name of " + user).c_str();
    p.jid = (user + "@localhost").c_str();
    p.systemJid = "system@localhost";
    p.password = password.c_str();
    p.status = "corpId=7,";
    p.port = gServer->port();
    return p;
}

class XmppTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gServer = new test::ProsodyServer();
        for (const char* user : {"u1", "u2", "u3"}) gServer->registerUser(user, std::string("pw-") + user);
    }
    static void TearDownTestSuite() {
        delete gServer;
        gServer = nullptr;
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(gServer && gServer->ok()) << "prosody did not start";
        xmpp_initialize();
        vary::init();
        quv_time::init();
        task::init();
        network_settings::Settings s = network_settings::defaults();
        s.caFile = gServer->caFile().c_str();
        network_settings::set(s);
        mAliveBefore = chat::XMPPImpl_native::getNumAlive();
    }
    void TearDown() override {
        for (chat::XMPPImpl_native* x : mObjects) x->destroySelf();
        EXPECT_TRUE(waitFor([&] { return chat::XMPPImpl_native::getNumAlive() == mAliveBefore; }, task::update))
            << "a worker did not end";
        task::shutdown();
        quv_time::shutdown();
        vary::shutdown();
        network_settings::set(network_settings::defaults());
    }

    chat::XMPPImpl_native* make() {
        mObjects.push_back(new chat::XMPPImpl_native());
        return mObjects.back();
    }
    // The object ends on its own; the test stops tracking it.
    void destroy(chat::XMPPImpl_native* x) {
        std::erase(mObjects, x);
        x->destroySelf();
    }
    static bool reaches(chat::XMPPImpl_native* x, int state) {
        return waitFor([&] { return x->getState() == state; });
    }

    std::vector<chat::XMPPImpl_native*> mObjects;
    int mAliveBefore = 0;
};

}  // namespace

TEST_F(XmppTest, ConnectsDisconnectsAndConnectsAgain) {
    test::LogCapture log;
    chat::XMPPImpl_native* x = make();
    EXPECT_FALSE(x->sendMessage("r@conference.localhost", "text", "a", 1));
    EXPECT_TRUE(log.contains("trying to send a message when chat is not yet ready (state = 0)!"));
    EXPECT_FALSE(x->sendPresence(nullptr, 0));
    EXPECT_TRUE(log.contains("trying to send a presense when chat is not yet ready (state = 0)!"));

    ASSERT_TRUE(x->connect(paramsFor("u1", "pw-u1")));
    ASSERT_TRUE(reaches(x, chat::xsConnected));
    EXPECT_FALSE(x->connect(paramsFor("u1", "pw-u1")));
    EXPECT_TRUE(log.contains("Fail to connect xmpp, because it's already connected!"));

    EXPECT_TRUE(x->disconnect());
    ASSERT_TRUE(reaches(x, chat::xsDisconnected));
    EXPECT_TRUE(x->connect(paramsFor("u1", "pw-u1")));
    EXPECT_TRUE(reaches(x, chat::xsConnected));
    EXPECT_FALSE(log.contains("pw-u1")) << "the password reached the log";
}

TEST_F(XmppTest, AFailedConnectionConnectsAgainWhenAsked) {
    test::LogCapture log;
    chat::XMPPImpl_native* x = make();
    ASSERT_TRUE(x->connect(paramsFor("u2", "wrong")));
    ASSERT_TRUE(reaches(x, chat::xsError));
    // Asked again with the right password, the same object connects.
    EXPECT_TRUE(x->connect(paramsFor("u2", "pw-u2")));
    ASSERT_TRUE(reaches(x, chat::xsConnected));

    // Against a certificate from another CA the connection fails: TLS is always checked.
    chat::XMPPImpl_native* y = make();
    network_settings::Settings s = network_settings::get();
    s.caFile = "/etc/ssl/certs/ca-certificates.crt";
    network_settings::set(s);
    ASSERT_TRUE(y->connect(paramsFor("u3", "pw-u3")));
    ASSERT_TRUE(reaches(y, chat::xsError));
    EXPECT_TRUE(log.contains("XMPP connection error! xmpp code:"));
    // A disconnect in the error state ends in "disconnected", from where it connects.
    EXPECT_TRUE(y->disconnect());
    ASSERT_TRUE(reaches(y, chat::xsDisconnected));
    s.caFile = gServer->caFile().c_str();
    network_settings::set(s);
    EXPECT_TRUE(y->connect(paramsFor("u3", "pw-u3")));
    EXPECT_TRUE(reaches(y, chat::xsConnected));
}

TEST_F(XmppTest, RoomPresenceAndMessagesTravelAsBuilt) {
    test::RawClient observer("u2", "pw-u2", gServer->port(), gServer->caFile());
    ASSERT_TRUE(waitFor([&] { return observer.connected(); }, [&] { observer.step(); }));
    observer.join("talk@conference.localhost/u2");

    chat::XMPPImpl_native* x = make();
    ASSERT_TRUE(x->connect(paramsFor("u1", "pw-u1")));
    ASSERT_TRUE(reaches(x, chat::xsConnected));
    ASSERT_TRUE(x->sendPresence("talk@conference.localhost", 0));
    ASSERT_TRUE(waitFor([&] { return observer.received("from=\"talk@conference.localhost/u1\""); },
                        [&] { observer.step(); }))
        << "the room presence did not go to room jid/user id";

    const char data[] = {'\x01', '\x00', 'b', 'y', 't', 'e', 's'};
    ASSERT_TRUE(x->sendMessage("talk@conference.localhost", "text", data, sizeof(data)));
    std::string seen;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const std::string& s : observer.stanzas)
                if (s.find("<body") != std::string::npos && s.find("groupchat") != std::string::npos) seen = s;
            return !seen.empty();
        },
        [&] { observer.step(); }));
    for (const char* part : {"type=\"groupchat\"", "from=\"talk@conference.localhost/u1\"", "type=\"text\"",
                             "targetJID=\"talk@conference.localhost\"", "userId=\"u1\"", "_userJID=\"u1@localhost\"",
                             "displayName=\"Name of u1\"", "customInfo=\"corpId=7,\"",
                             "displayName_base64=\"TmFtZSBvZiB1MQ==\"", "version=\"1\"", "encode=\"base64\"",
                             ">AQBieXRlcw==</body>"})
        EXPECT_NE(seen.find(part), std::string::npos) << part << " in " << seen;

    // The sender reads its own message back from the room.
    chat::AbstractMessageResponse r;
    ASSERT_TRUE(waitFor([&] { return x->popIncomingMessage(r) && r.type == "text"; }));
    EXPECT_EQ(std::string(r.messageBody.c_str(), r.messageBody.length()), std::string(data, sizeof(data)));
    EXPECT_EQ(r.senderJID, "talk@conference.localhost/u1");
    EXPECT_EQ(r.displayName, "Name of u1");

    ASSERT_TRUE(x->sendPresence("talk@conference.localhost", 1));
    EXPECT_TRUE(waitFor([&] { return observer.received("type=\"unavailable\""); }, [&] { observer.step(); }));
}

TEST_F(XmppTest, AGroupchatStanzaToAUserComesBackAsAnErrorAndIsSkipped) {
    test::LogCapture log;
    chat::XMPPImpl_native* x = make();
    ASSERT_TRUE(x->connect(paramsFor("u1", "pw-u1")));
    ASSERT_TRUE(reaches(x, chat::xsConnected));
    ASSERT_TRUE(x->sendMessage("u3@localhost", "private", "x", 1));
    // The bounce carries no body, so that is the line it gets.
    EXPECT_TRUE(waitFor([&] { return log.contains("Message received but has no 'body' attribute! Skipped..."); }));
    chat::AbstractMessageResponse r;
    EXPECT_FALSE(x->popIncomingMessage(r));
}

TEST_F(XmppTest, DestroyingEndsTheWorkerInEveryState) {
    const int before = chat::XMPPImpl_native::getNumAlive();
    // Never connected: deleted at once.
    chat::XMPPImpl_native* idle = new chat::XMPPImpl_native();
    idle->destroySelf();
    EXPECT_EQ(chat::XMPPImpl_native::getNumAlive(), before);

    // Just started, before the worker made its context.
    chat::XMPPImpl_native* starting = new chat::XMPPImpl_native();
    ASSERT_TRUE(starting->connect(paramsFor("u1", "pw-u1")));
    starting->destroySelf();

    // Connected: through disconnecting to the end.
    chat::XMPPImpl_native* connected = new chat::XMPPImpl_native();
    ASSERT_TRUE(connected->connect(paramsFor("u2", "pw-u2")));
    ASSERT_TRUE(reaches(connected, chat::xsConnected));
    connected->destroySelf();

    // Failed: from the error state.
    chat::XMPPImpl_native* failed = new chat::XMPPImpl_native();
    ASSERT_TRUE(failed->connect(paramsFor("u3", "wrong")));
    ASSERT_TRUE(reaches(failed, chat::xsError));
    failed->destroySelf();

    EXPECT_TRUE(waitFor([&] { return chat::XMPPImpl_native::getNumAlive() == before; }, task::update));
}
