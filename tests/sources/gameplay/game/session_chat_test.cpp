// The session's chat against the stand-in game server and prosody: the credentials request
// is made only for the own base outside its event mode, a chat still connecting when the
// session starts gets a room refresh instead of a second connection, and the connected
// chat gets the global room and the corporation's two rooms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "network/chat/chat.h"
#include "network/chat/impl/XMPPImpl_native.h"
#include "network/network_settings.h"
#include "player_info.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameplay/game/game.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelSides.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ProsodyServer.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr const char* kConnecting = "Warn: chat is in connecting state on game::init";

constexpr const char* kGlobalRoom = "lobby@conference.localhost";

// A base of `serverMode` (1 own, 2 guest, 7 the own base's event) with its player, a gold
// nick on place 3 of the strongest top when `gold`.
std::unique_ptr<gameAPI::StarBase> makeBase(int serverMode, const char* corporation = "", bool gold = false) {
    game_logic::profile_data::ProfileData p;
    p.set_player_id("player-1");
    auto* info = p.mutable_player_info();
    info->set_name("Pilot");
    info->set_exp(0);
    info->set_rank(1);
    info->set_trophies(0);
    info->set_is_tutorial(false);
    if (gold) {
        info->mutable_rating()->set_is_gold(true);
        info->mutable_rating()->set_strongest_top_position(3);
    }
    p.mutable_star_base()->set_last_uid(1);
    p.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(serverMode));
    if (*corporation) {
        auto* corp = p.mutable_corporation_info();
        corp->set_id(corporation);
        corp->set_name("Corp");
        corp->set_level(1);
        corp->set_trophies(0);
        corp->set_player_position("member");
    }
    return std::make_unique<gameAPI::StarBase>(p);
}

class SessionChatTest : public test::NetworkTest {
protected:
    // The own player's chat presence goes through the profile's side, as the root installs it.
    test_support::InstalledRequests<gameAPI::profile::Requests> mRequests;

    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        mRoot = test::scratchFolder().string();
        mData = mRoot + "/data";
        mCache = mRoot + "/cache";
        std::filesystem::create_directories(mData);
        std::filesystem::create_directories(mCache);
        file::Roots roots;
        roots.data = mData.c_str();
        roots.cache = mCache.c_str();
        file::init(roots);
        config::init();
        mLog = std::make_unique<test::LogCapture>();
    }
    void TearDown() override {
        game::shutdown();
        resetChat();
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        mLog.reset();
        config::shutdown();
        file::shutdown();
        NetworkTest::TearDown();
    }

    // The chat's shutdown keeps a credentials request it started; a fresh init forgets it.
    static void resetChat() {
        chat::init("", "");
        chat::shutdown();
    }

    void start(int serverMode, const char* corporation = "", bool gold = false) {
        mBase = makeBase(serverMode, corporation, gold);
        gameAPI::gStarBase = mBase.get();
        game::init(mBase->getMode());
        ASSERT_TRUE(game::isStarted());
    }

    std::string mRoot;
    std::string mData;
    std::string mCache;
    std::unique_ptr<gameAPI::StarBase> mBase;
    std::unique_ptr<test::LogCapture> mLog;
};

TEST_F(SessionChatTest, TheOwnBaseConnectsTheChatOthersDoNot) {
    struct Case {
        int serverMode;
        bool connects;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{7, false}}) {
        SCOPED_TRACE(c.serverMode);
        resetChat();
        start(c.serverMode);
        EXPECT_EQ(chat::isConnecting(), c.connects);
        EXPECT_FALSE(mLog->contains(kConnecting));
        game::shutdown();
    }
}

TEST_F(SessionChatTest, AChatStillConnectingIsRefreshedNotConnectedAgain) {
    resetChat();
    chat::init("player-1", "Pilot");
    ASSERT_TRUE(chat::connect(""));
    ASSERT_TRUE(chat::isConnecting());
    start(1);
    EXPECT_TRUE(mLog->contains(kConnecting));
    // The request in flight is the first one: a second init would have dropped it.
    EXPECT_TRUE(chat::isConnecting());
    EXPECT_EQ(mLog->count("is already connected"), 0);
}

test::ProsodyServer* gXmpp = nullptr;

class SessionChatRoomsTest : public SessionChatTest {
public:
    static void SetUpTestSuite() {
        SessionChatTest::SetUpTestSuite();
        gXmpp = new test::ProsodyServer();
        gXmpp->registerUser("u1", "pw-u1");
    }
    static void TearDownTestSuite() {
        delete gXmpp;
        gXmpp = nullptr;
        SessionChatTest::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        SessionChatTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(gXmpp && gXmpp->start()) << "prosody did not start";
        // One bundle trusts both local servers.
        {
            std::ofstream bundle("session_ca_bundle.pem");
            bundle << std::ifstream(server->caFile()).rdbuf() << std::ifstream(gXmpp->caFile()).rdbuf();
        }
        network_settings::Settings settings = network_settings::get();
        settings.caFile = "session_ca_bundle.pem";
        network_settings::set(settings);
        mAliveBefore = chat::XMPPImpl_native::getNumAlive();
        test::ChatCredentials credentials;
        credentials.jid = "u1@localhost";
        credentials.password = "pw-u1";
        credentials.port = gXmpp->port();
        credentials.globalChat = kGlobalRoom;
        server->answerChatCredentials(credentials);
    }
    void TearDown() override {
        game::shutdown();
        chat::shutdown();
        EXPECT_TRUE(pump([&] { return chat::XMPPImpl_native::getNumAlive() == mAliveBefore; }))
            << "a chat worker did not end";
        SessionChatTest::TearDown();
    }

    int mAliveBefore = 0;
};

TEST_F(SessionChatRoomsTest, TheConnectedChatGetsTheGlobalRoomAndTheCorporationsRooms) {
    struct Case {
        const char* corporation;
        const char* room;
        const char* donate;
    };
    for (const Case c : {Case{"corp7", "corp7@conference.localhost", "donate_corp7@conference.localhost"},
                         Case{"", "", ""}}) {
        SCOPED_TRACE(c.corporation);
        resetChat();
        start(1, c.corporation);
        ASSERT_TRUE(pump([] { return chat::isConnected() && *chat::getChatRoom(chat::rGlobal); }));
        EXPECT_STREQ(chat::getChatRoom(chat::rGlobal), kGlobalRoom);
        EXPECT_STREQ(chat::getChatRoom(chat::rCorporation), c.room);
        EXPECT_STREQ(chat::getChatRoom(chat::rCorporationDonate), c.donate);
        game::shutdown();
        chat::shutdown();
        ASSERT_TRUE(pump([&] { return chat::XMPPImpl_native::getNumAlive() == mAliveBefore; }));
    }
}

std::vector<std::string> gRoomPresence;

void recordRoomMessage(uint8_t, void* data) {
    const auto* message = static_cast<const chat::AbstractMessageResponse*>(data);
    if (message->roomIndex == chat::rGlobal) gRoomPresence.emplace_back(message->customInfo.c_str());
}

// The rank record loads with the base, before the session starts the chat: its presence
// reaches prosody's room with the player's message. A match log's rank is not ours.
TEST_F(SessionChatRoomsTest, TheOwnRanksPresenceTravelsWithTheMessages) {
    gRoomPresence.clear();
    EventManager::instance()->registerCallback(EVENT_CHAT_MESSAGE, recordRoomMessage);
    server->setChatHistory(kGlobalRoom, {});
    resetChat();
    start(1, "", true);
    gameAPI::PlayerInfo other(nullptr);
    game_logic::player_info::PlayerInfo otherRecord;
    otherRecord.set_name("Other");
    otherRecord.mutable_rating()->set_strongest_top_position(9);
    ASSERT_TRUE(other.load(otherRecord));
    ASSERT_TRUE(pump([] { return chat::isConnected() && *chat::getChatRoom(chat::rGlobal); }));
    // The screens ask for the room's history; then the room is entered.
    ASSERT_TRUE(chat::getChatRoomHistory(chat::rGlobal));
    ASSERT_TRUE(pump([] { return chat::isRoomReady(chat::rGlobal); }));
    EXPECT_TRUE(chat::sendRoomMessage(chat::rGlobal, "text", "presence"));
    EXPECT_TRUE(pump([] { return !gRoomPresence.empty(); }));
    EventManager::instance()->unregisterListener(EVENT_CHAT_MESSAGE, nullptr, recordRoomMessage);
    ASSERT_EQ(gRoomPresence.size(), 1u);
    EXPECT_EQ(gRoomPresence[0], "goldName=true,strongestTopPlace=3,");
}

}  // namespace
