// The chat module against the real peers: credentials and histories from the local
// HTTPS game server, rooms and messages through prosody on loopback, other players as
// a second transport or as plain libstrophe clients.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/event.h"
#include "core/plist/plist.h"
#include "network/chat/chat.h"
#include "network/chat/impl/XMPPImpl_native.h"
#include "network/chat/private/chat_private.h"
#include "network/network_settings.h"
#include "tests/native/network/chat/RawClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ProsodyServer.h"
#include "tools/encoding/base64.h"

namespace {

constexpr const char* kRoom = "lobby@conference.localhost";
constexpr const char* kCorpRoom = "corp7@conference.localhost";
constexpr const char* kCredentials = "proto_gs_api/chat/get_credentials";
constexpr const char* kHistory = "proto_gs_api/chat/get_chat_history";

test::ProsodyServer* gXmpp = nullptr;

struct ChatEvent {
    uint8_t id = 0;
    chat::AbstractMessageResponse message;
    intptr_t room = -1;
    std::string text() const { return std::string(message.messageBody.c_str(), message.messageBody.length()); }
};
std::vector<ChatEvent> gEvents;

void recordChatEvent(uint8_t id, void* data) {
    ChatEvent e;
    e.id = id;
    if (id == EVENT_CHAT_MESSAGE) e.message = *static_cast<chat::AbstractMessageResponse*>(data);
    if (id == EVENT_CHAT_ROOM_HISTORY) e.room = reinterpret_cast<intptr_t>(data);
    gEvents.push_back(e);
}

int countEvents(uint8_t id) {
    int n = 0;
    for (const ChatEvent& e : gEvents) n += e.id == id;
    return n;
}

const ChatEvent* messageWithText(const std::string& text) {
    for (const ChatEvent& e : gEvents)
        if (e.id == EVENT_CHAT_MESSAGE && e.text() == text) return &e;
    return nullptr;
}

std::unique_ptr<plist::Element> gConfig;

// Short timers, so that reconnections happen within a few hundred frames.
plist::Elem testConfig() {
    if (!gConfig) {
        const std::string doc =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>network</key><dict>"
            "<key>chat_lifetime_in_bg</key><integer>0</integer>"
            "<key>chat_reconnect_on_disconnected_in_background_timeout</key><real>0.5</real>"
            "<key>chat_reconnect_on_error_timeout</key><integer>1</integer>"
            "</dict></dict></plist>\n";
        gConfig.reset(plist::load(doc.c_str(), static_cast<uint32_t>(doc.size()), nullptr));
    }
    return plist::Elem(gConfig.get());
}

std::unique_ptr<plist::Element> parseSwearing(const std::string& replacement) {
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>words</key><array><string>bad</string></array>"
                            "<key>replaceWith</key><string>" + replacement + "</string></dict></plist>\n";
    return std::unique_ptr<plist::Element>(plist::load(doc.c_str(), static_cast<uint32_t>(doc.size()), nullptr));
}

std::string base64(const std::string& bytes) {
    std::string out(base64_encoded_len(static_cast<uint32_t>(bytes.size())), '\0');
    base64_encode(bytes.data(), static_cast<uint32_t>(bytes.size()), out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

// The body text a client following the rules sends for this sender.
std::string sealedFor(const char* userId, const char* jid, const char* name, const char* text) {
    uint32_t length = 0;
    char* payload = chat::_encryptFor(userId, jid, name, text, &length);
    std::string bytes(payload, length);
    free(payload);
    return base64(bytes);
}

// A message stanza written by hand: `claimedUser` is who the body says it is from.
std::string stanza(const std::string& type, const std::string& to, const std::string& bodyType,
                   const std::string& claimedUser, const std::string& version, const std::string& text) {
    const std::string jid = claimedUser + "@localhost";
    return "<message type='" + type + "' to='" + to + "'><body type='" + bodyType + "' targetJID='" + to +
           "' userId='" + claimedUser + "' _userJID='" + jid + "' displayName='" + claimedUser +
           "' customInfo='' version='" + version + "' encode='base64'>" +
           sealedFor(claimedUser.c_str(), jid.c_str(), claimedUser.c_str(), text.c_str()) + "</body></message>";
}

class ChatModuleTest : public test::NetworkTest {
public:
    static void SetUpTestSuite() {
        NetworkTest::SetUpTestSuite();
        gXmpp = new test::ProsodyServer();
        for (const char* user : {"u1", "u2", "u3", "system"}) gXmpp->registerUser(user, std::string("pw-") + user);
    }
    static void TearDownTestSuite() {
        delete gXmpp;
        gXmpp = nullptr;
        gConfig.reset();
        NetworkTest::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_TRUE(gXmpp && gXmpp->start()) << "prosody did not start";
        // One bundle trusts both local servers: curl and libstrophe read the same setting.
        {
            std::ofstream bundle("ca_bundle.pem");
            bundle << std::ifstream(server->caFile()).rdbuf() << std::ifstream(gXmpp->caFile()).rdbuf();
        }
        network_settings::Settings s = network_settings::get();
        s.caFile = "ca_bundle.pem";
        network_settings::set(s);
        ASSERT_TRUE(startClient());
        mAliveBefore = chat::XMPPImpl_native::getNumAlive();
        chat::setConfigSource(testConfig);
        gEvents.clear();
        for (uint8_t id = EVENT_CHAT_MESSAGE; id <= EVENT_CHAT_ROOM_HISTORY; ++id)
            EventManager::instance()->registerCallback(id, recordChatEvent);
        answerCredentials();
    }

    // The server hands out u1's credentials.
    static void answerCredentials() {
        test::ChatCredentials c;
        c.jid = "u1@localhost";
        c.password = "pw-u1";
        c.port = gXmpp->port();
        c.globalChat = kRoom;
        c.runtimeTimeout = 5;
        server->answerChatCredentials(c);
    }

    void TearDown() override {
        mPeers.clear();
        for (chat::XMPPImpl_native* x : mTransports) x->destroySelf();
        chat::shutdown();
        EXPECT_TRUE(pump([&] { return chat::XMPPImpl_native::getNumAlive() == mAliveBefore; }))
            << "a chat worker did not end";
        for (uint8_t id = EVENT_CHAT_MESSAGE; id <= EVENT_CHAT_ROOM_HISTORY; ++id)
            EventManager::instance()->unregisterListener(id, nullptr, recordChatEvent);
        chat::setConfigSource(nullptr);
        app::setActive(true);
        app::setBackground(false);
        NetworkTest::TearDown();
    }

    // Frames, with every hand-driven peer stepped too.
    bool until(const std::function<bool()>& done) {
        return pump([&] {
            for (auto& p : mPeers) p->step();
            return done();
        });
    }

    test::RawClient& peer(const std::string& user) {
        mPeers.push_back(std::make_unique<test::RawClient>(user, "pw-" + user, gXmpp->port(), gXmpp->caFile()));
        test::RawClient& p = *mPeers.back();
        EXPECT_TRUE(until([&] { return p.connected(); })) << user << " did not connect";
        return p;
    }

    // Another player's game: the same transport, driven directly.
    chat::XMPPImpl_native* transport(const std::string& user) {
        chat::ConnectParams params;
        params.userId = user.c_str();
        params.displayName = ("Player " + user).c_str();
        params.jid = (user + "@localhost").c_str();
        params.password = ("pw-" + user).c_str();
        params.port = gXmpp->port();
        mTransports.push_back(new chat::XMPPImpl_native());
        chat::XMPPImpl_native* x = mTransports.back();
        EXPECT_TRUE(x->connect(params));
        EXPECT_TRUE(until([&] { return x->getState() == chat::xsConnected; }));
        return x;
    }

    // init, one room, connect: up to the room's history and presence.
    void connectWithRoom(const char* room = kRoom) {
        chat::init("u1", "Bob");
        ASSERT_TRUE(chat::setChatRoom(room, chat::rGlobal, true));
        ASSERT_TRUE(chat::connect("GB"));
        ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rGlobal); }));
    }

    std::vector<std::unique_ptr<test::RawClient>> mPeers;
    std::vector<chat::XMPPImpl_native*> mTransports;
    int mAliveBefore = 0;
};

}  // namespace

TEST_F(ChatModuleTest, ConnectsWithCredentialsLoadsHistoryAndEntersTheRoom) {
    test::LogCapture log;
    EXPECT_FALSE(chat::connect("GB")) << "no module yet";
    test::RawClient& watcher = peer("u3");
    watcher.join(std::string(kRoom) + "/u3");

    const std::string sealed = sealedFor("u2", "u2@localhost", "Ann", "from the history");
    server->setChatHistory(kRoom, {{{{"type", "text"},
                                     {"userId", "u2"},
                                     {"_userJID", "u2@localhost"},
                                     {"displayName", "Ann"},
                                     {"targetJID", kRoom},
                                     {"version", "1"},
                                     {"encode", "base64"},
                                     {"utc_timestamp", "1600000000"}},
                                    sealed}});
    connectWithRoom();

    std::vector<test::ReceivedRequest> requests = server->received();
    ASSERT_EQ(server->count(kCredentials), 1);
    bool countrySent = false, roomAsked = false;
    for (const test::ReceivedRequest& r : requests)
        for (const auto& [k, v] : r.params) {
            countrySent |= r.path == kCredentials && k == "country" && v == "GB";
            roomAsked |= r.path == kHistory && k == "chat_jid" && v == kRoom;
        }
    EXPECT_TRUE(countrySent);
    EXPECT_TRUE(roomAsked);
    EXPECT_TRUE(chat::isConnected());
    EXPECT_EQ(countEvents(EVENT_CHAT_CONNECTION), 1);
    EXPECT_STREQ(chat::getUserJID(), "u1@localhost");
    EXPECT_STREQ(chat::getGlobalChatJID(), kRoom);
    EXPECT_STREQ(chat::getGroupChatDomain(), "conference.localhost");

    const ChatEvent* history = messageWithText("from the history");
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->message.history);
    EXPECT_EQ(history->message.roomIndex, chat::rGlobal);
    EXPECT_EQ(history->message.time, 1600000000);
    ASSERT_EQ(countEvents(EVENT_CHAT_ROOM_HISTORY), 1);
    for (const ChatEvent& e : gEvents)
        if (e.id == EVENT_CHAT_ROOM_HISTORY) EXPECT_EQ(e.room, chat::rGlobal);

    // The room was entered under the player's id.
    EXPECT_TRUE(until([&] { return watcher.received("from=\"lobby@conference.localhost/u1\""); }));
    EXPECT_TRUE(chat::isChatRoomAvailable(chat::rGlobal));
    EXPECT_FALSE(chat::isBusy());
    EXPECT_TRUE(chat::connect(nullptr)) << "connected already";
    EXPECT_TRUE(log.contains("is already connected (1) or in connecting (0)!"));
    EXPECT_FALSE(log.contains("pw-u1")) << "the password reached the log";
}

TEST_F(ChatModuleTest, ShutdownForgetsTheCredentialsRequestInFlight) {
    chat::init("u1", "Bob");
    ASSERT_TRUE(chat::connect("GB"));
    EXPECT_TRUE(chat::isConnecting());
    chat::shutdown();
    EXPECT_FALSE(chat::isConnecting());
    test::LogCapture log;
    EXPECT_FALSE(chat::connect("GB")) << "no module after the shutdown";
    EXPECT_FALSE(log.contains("or in connecting"));
    // The request was not cancelled: its answer finds no listener.
    EXPECT_TRUE(pump([&] {
        for (const test::FinishedEvent& e : events(EVENT_GS_REQUEST_FINISHED))
            if (e.url.find(kCredentials) != std::string::npos) return true;
        return false;
    }));
    EXPECT_FALSE(chat::isConnecting());
}

TEST_F(ChatModuleTest, RoomMessagesOfOtherPlayersArriveWithTheirRoom) {
    connectWithRoom();
    chat::setChatRoom(kCorpRoom, chat::rCorporation, true);
    ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rCorporation); }));

    chat::XMPPImpl_native* other = transport("u2");
    other->sendPresence(kCorpRoom, 0);
    uint32_t length = 0;
    char* payload = chat::_encryptFor("u2", "u2@localhost", "Player u2", "hello corp", &length);
    ASSERT_TRUE(until([&] { return other->sendMessage(kCorpRoom, "text", payload, length); }));
    free(payload);
    ASSERT_TRUE(until([] { return messageWithText("hello corp") != nullptr; }));
    const ChatEvent* e = messageWithText("hello corp");
    EXPECT_EQ(e->message.roomIndex, chat::rCorporation);
    EXPECT_EQ(e->message.userId, "u2");
    EXPECT_EQ(e->message.displayName, "Player u2");
    EXPECT_FALSE(e->message.history);

    // The own room message comes back through the room, filtered.
    test::LogCapture log;
    auto stars = parseSwearing("*");
    chat::loadSwearingConfig(plist::Elem(stars.get()));
    EXPECT_TRUE(chat::sendRoomMessage(chat::rGlobal, "text", "Bad, sad"));
    ASSERT_TRUE(until([] { return messageWithText("***, sad") != nullptr; }));
    EXPECT_EQ(messageWithText("***, sad")->message.roomIndex, chat::rGlobal);
    auto removal = parseSwearing("");
    chat::loadSwearingConfig(plist::Elem(removal.get()));
    EXPECT_TRUE(chat::sendRoomMessage(chat::rGlobal, "text", "bad")) << "empty after the filter: nothing to send";
    EXPECT_TRUE(chat::sendRoomMessage(chat::rGlobal, "text", "marker"));
    ASSERT_TRUE(until([] { return messageWithText("marker") != nullptr; }));
    EXPECT_FALSE(log.contains("Invalid length!")) << "an empty text went out";
    chat::loadSwearingConfig(plist::Elem());
}

TEST_F(ChatModuleTest, LiveMessagesCountOnlyFromTheirClaimedSender) {
    test::LogCapture log;
    connectWithRoom();
    test::RawClient& u2 = peer("u2");
    test::RawClient& u3 = peer("u3");
    test::RawClient& system = peer("system");
    u2.join(std::string(kRoom) + "/u2");
    u3.join(std::string(kRoom) + "/u3");
    ASSERT_TRUE(until([&] { return u2.received("lobby@conference.localhost/u1") && u3.received("/u2"); }));

    const struct {
        test::RawClient* from;
        std::string xml;
        const char* text;
        bool accepted;
        const char* log;
    } cases[] = {
        {&u2, stanza("groupchat", kRoom, "text", "u2", "1", "room, honest"), "room, honest", true, nullptr},
        {&u3, stanza("groupchat", kRoom, "text", "u2", "1", "room, forged"), "room, forged", false,
         "that claims to come from 'u2@localhost'"},
        {&u2, stanza("groupchat", kRoom, "text", "u2", "2", "room, version 2"), "room, version 2", false,
         "incoming message version: '2'"},
        {&u2, stanza("chat", "u1@localhost", "private", "u2", "1", "private, honest"), "private, honest", true,
         nullptr},
        {&u3, stanza("chat", "u1@localhost", "private", "u2", "1", "private, forged"), "private, forged", false,
         "from 'u3@localhost/"},
        {&system, "<message type='chat' to='u1@localhost'><body type='system' version='1'>system, honest</body></message>",
         "system, honest", true, nullptr},
        {&u3, "<message type='groupchat' to='lobby@conference.localhost'><body type='system' version='1'>"
              "system, from an occupant</body></message>",
         "system, from an occupant", false, "got system message from non-system jid! sender jid is: "
                                           "'lobby@conference.localhost/u3'"},
    };
    for (const auto& c : cases) c.from->sendRaw(c.xml);
    for (const auto& c : cases) {
        if (c.accepted) {
            EXPECT_TRUE(until([&] { return messageWithText(c.text) != nullptr; })) << c.text;
        } else {
            EXPECT_TRUE(until([&] { return log.contains(c.log); })) << c.text;
            EXPECT_FALSE(messageWithText(c.text)) << c.text;
        }
    }
    EXPECT_EQ(messageWithText("room, honest")->message.roomIndex, chat::rGlobal);
    EXPECT_EQ(messageWithText("private, honest")->message.roomIndex, -1);
    EXPECT_EQ(messageWithText("system, honest")->message.userJID, "system@localhost");
}

TEST_F(ChatModuleTest, PrivateMessagesAreEchoedLocally) {
    test::LogCapture log;
    // No room: the only stanza without a body will be the bounce.
    chat::init("u1", "Bob");
    ASSERT_TRUE(chat::connect(nullptr));
    ASSERT_TRUE(until([] { return chat::isConnected(); }));
    chat::setStatusParam("corpId", "7");
    EXPECT_TRUE(chat::sendPrivateMessage("u2@localhost", "private", "just for you"));
    const ChatEvent* echo = messageWithText("just for you");
    ASSERT_TRUE(echo) << "the own private message is shown at once";
    EXPECT_EQ(echo->message.targetJID, "u2@localhost");
    EXPECT_EQ(echo->message.userJID, "u1@localhost");
    EXPECT_EQ(echo->message.roomIndex, -1);
    EXPECT_EQ(echo->message.customInfo, "corpId=7,");
    // A groupchat stanza to a user comes back as an error, which is skipped.
    EXPECT_TRUE(until([&] { return log.contains("Message received but has no 'body' attribute! Skipped..."); }));
    EXPECT_EQ(countEvents(EVENT_CHAT_MESSAGE), 1);
}

TEST_F(ChatModuleTest, StatusParamsReplaceTheirEntry) {
    chat::init("u1", "Bob");
    chat::setStatusParam("corpId", "7");
    chat::setStatusParam("goldName", "true");
    EXPECT_STREQ(chat::_getStatus(), "corpId=7,goldName=true,");
    chat::setStatusParam("corpId", "12");
    EXPECT_STREQ(chat::_getStatus(), "goldName=true,corpId=12,");
    chat::setStatusParam("goldName", "");
    EXPECT_STREQ(chat::_getStatus(), "corpId=12,");
}

TEST_F(ChatModuleTest, WantedDisconnectPostsItsEventAndCredentialsAreReused) {
    connectWithRoom();
    ASSERT_TRUE(chat::disconnect());
    ASSERT_TRUE(until([] { return countEvents(EVENT_CHAT_DISCONNECTED) == 1; }));
    EXPECT_FALSE(chat::isConnected());
    EXPECT_FALSE(chat::isChatRoomAvailable(chat::rGlobal));

    // Same country: the stored credentials connect again without asking the server.
    ASSERT_TRUE(chat::connect("GB"));
    ASSERT_TRUE(until([] { return countEvents(EVENT_CHAT_CONNECTION) == 2; }));
    EXPECT_EQ(server->count(kCredentials), 1);
    ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rGlobal); }));

    // Another country asks again.
    ASSERT_TRUE(chat::disconnect());
    ASSERT_TRUE(until([] { return countEvents(EVENT_CHAT_DISCONNECTED) == 2; }));
    ASSERT_TRUE(chat::connect("FR"));
    ASSERT_TRUE(until([] { return chat::isConnected(); }));
    EXPECT_EQ(server->count(kCredentials), 2);
}

TEST_F(ChatModuleTest, AServerRestartRejoinsTheRoomsSilently) {
    connectWithRoom();
    const int connectionEvents = countEvents(EVENT_CHAT_CONNECTION);
    const int historyEvents = countEvents(EVENT_CHAT_ROOM_HISTORY);
    const int historyRequests = server->count(kHistory);

    // The application waits in front of an inactive window while the server restarts,
    // so that no reconnection is tried in between.
    app::setActive(false);
    ASSERT_TRUE(gXmpp->stop());
    ASSERT_TRUE(until([] { return !chat::isConnected(); }));
    ASSERT_TRUE(gXmpp->start());
    app::setActive(true);

    test::RawClient& watcher = peer("u3");
    watcher.join(std::string(kRoom) + "/u3");
    ASSERT_TRUE(until([&] { return chat::isConnected() && watcher.received("from=\"lobby@conference.localhost/u1\""); }));
    EXPECT_EQ(countEvents(EVENT_CHAT_CONNECTION), connectionEvents);
    EXPECT_EQ(countEvents(EVENT_CHAT_ROOM_HISTORY), historyEvents);
    EXPECT_EQ(server->count(kHistory), historyRequests);
    EXPECT_EQ(server->count(kCredentials), 1);
}

TEST_F(ChatModuleTest, AFailedConnectionConnectsAgainByItsTimer) {
    ASSERT_TRUE(gXmpp->stop());
    chat::init("u1", "Bob");
    ASSERT_TRUE(chat::setChatRoom(kRoom, chat::rGlobal, true));
    ASSERT_TRUE(chat::connect(nullptr));
    ASSERT_TRUE(until([] { return chat::hasConnectionError(); }));
    EXPECT_EQ(countEvents(EVENT_CHAT_CONNECTION), 1);
    EXPECT_FALSE(chat::isConnected());

    ASSERT_TRUE(gXmpp->start());
    ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rGlobal); }));
    EXPECT_FALSE(chat::hasConnectionError());
    EXPECT_EQ(server->count(kCredentials), 1);
}

TEST(ChatReconnect, PausesDoubleAfterEachFailureUpToFiveMinutes) {
    struct Case {
        float base;
        int failures;
        float delay;
    };
    for (const Case c : {Case{3, 1, 3}, Case{3, 2, 6}, Case{3, 4, 24}, Case{3, 7, 192}, Case{3, 8, 300},
                         Case{3, 100000, 300}, Case{1, 3, 4}, Case{600, 5, 600}, Case{0, 4, 0}}) {
        SCOPED_TRACE(std::to_string(c.base) + " s, failure " + std::to_string(c.failures));
        EXPECT_FLOAT_EQ(chat::reconnectDelay(c.base, c.failures), c.delay);
    }
}

// The stand-in game server refuses the credentials: each attempt waits twice as long as
// the one before, the run of failures is logged once, and a connection that comes up
// ends it with its count.
TEST_F(ChatModuleTest, RefusedCredentialsAreAskedForAfterGrowingPausesAndLoggedOnce) {
    test::LogCapture log;
    test::Answer refused;
    refused.success = false;
    refused.errorCode = 503;
    refused.errorTitle = "CHAT_UNAVAILABLE";
    server->setAnswer(kCredentials, refused);
    chat::init("u1", "Bob");
    ASSERT_TRUE(chat::setChatRoom(kRoom, chat::rGlobal, true));
    ASSERT_TRUE(chat::connect(nullptr));

    // Frames of 10 ms; the configured pause is 1 s.
    std::vector<int> requestFrames;
    int frame = 0;
    ASSERT_TRUE(until([&] {
        ++frame;
        if (server->count(kCredentials) > int(requestFrames.size())) requestFrames.push_back(frame);
        return requestFrames.size() == 4 && chat::getFailuresInARow() == 4;
    }));
    EXPECT_EQ(countEvents(EVENT_CHAT_CONNECTION), 4);
    // Each pause is the delay plus the refusal's round trip, which a loaded machine makes long.
    const std::vector<int> expected = {100, 200, 400};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_GE(requestFrames[i + 1] - requestFrames[i], expected[i]) << "pause " << i;
    EXPECT_EQ(log.count("Chat: cannot connect"), 1);

    answerCredentials();
    ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rGlobal); }));
    EXPECT_EQ(chat::getFailuresInARow(), 0);
    EXPECT_EQ(log.count("Chat: connected after 4 failed attempts"), 1);
    EXPECT_EQ(log.count("Chat: cannot connect"), 1);
}

TEST_F(ChatModuleTest, FailedHistoriesAreAskedAgain) {
    server->pushBehaviour(kHistory, test::Behaviour::Status503);
    chat::init("u1", "Bob");
    ASSERT_TRUE(chat::setChatRoom(kRoom, chat::rGlobal, true));
    ASSERT_TRUE(chat::connect(nullptr));
    ASSERT_TRUE(until([] { return chat::isConnected(); }));
    ASSERT_TRUE(until([&] { return server->count(kHistory) == 1 && !chat::getRoom(chat::rGlobal).historyRequest; }));
    EXPECT_EQ(countEvents(EVENT_CHAT_ROOM_HISTORY), 0);
    EXPECT_TRUE(chat::isBusy());
    ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rGlobal); }));
    EXPECT_EQ(server->count(kHistory), 2);
    EXPECT_EQ(countEvents(EVENT_CHAT_ROOM_HISTORY), 1);
}

TEST_F(ChatModuleTest, RoomsAreSetLeftAndEnteredOnRequest) {
    test::LogCapture log;
    connectWithRoom();
    test::RawClient& watcher = peer("u3");
    watcher.join(std::string(kCorpRoom) + "/u3");
    EXPECT_TRUE(chat::setChatRoom(kRoom, chat::rGlobal, true)) << "the same jid changes nothing";

    // Without auto history, the room waits for setRoomAvailable.
    ASSERT_TRUE(chat::setChatRoom(kCorpRoom, chat::rCorporation, false));
    EXPECT_FALSE(chat::isChatRoomAvailable(chat::rCorporation));
    chat::setRoomAvailable(chat::rCorporation, true);
    ASSERT_TRUE(until([&] { return watcher.received("from=\"corp7@conference.localhost/u1\""); }));
    ASSERT_TRUE(until([] { return chat::isRoomReady(chat::rCorporation); }));

    // A new jid while connected leaves the old room first.
    ASSERT_TRUE(chat::setChatRoom("other@conference.localhost", chat::rCorporation, true));
    ASSERT_TRUE(until([&] { return watcher.received("type=\"unavailable\""); }));

    EXPECT_FALSE(chat::setChatRoom(kRoom, 4, true));
    EXPECT_TRUE(log.asserted("index >= 0 && index < gChatRooms.size()"));
    EXPECT_FALSE(chat::isRoomReady(-1));
    EXPECT_EQ(chat::getChatRoom(9), nullptr);
}

TEST_F(ChatModuleTest, TheBackgroundDisconnectsAndTheForegroundConnectsAgain) {
    connectWithRoom();
    app::setActive(false);
    app::setBackground(true);
    EventManager::instance()->sendEvent(EVENT_APP_BACKGROUND, nullptr);
    ASSERT_TRUE(until([] { return countEvents(EVENT_CHAT_DISCONNECTED) == 1; }));
    app::setBackground(false);
    app::setActive(true);
    ASSERT_TRUE(until([] { return countEvents(EVENT_CHAT_CONNECTION) == 2 && chat::isRoomReady(chat::rGlobal); }));
}
