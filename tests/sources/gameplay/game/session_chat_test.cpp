// The session's chat start against the stand-in game server: the credentials request is
// made only for the own base outside its event mode, and a chat still connecting when the
// session starts gets a room refresh instead of a second connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/config.h"
#include "core/Vary.h"
#include "core/file/file.h"
#include "network/chat/chat.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/game/game.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr const char* kConnecting = "Warn: chat is in connecting state on game::init";

// A base of `serverMode` (1 own, 2 guest, 7 the own base's event) with its player.
std::unique_ptr<gameAPI::StarBase> makeBase(int serverMode) {
    game_logic::profile_data::ProfileData p;
    p.set_player_id("player-1");
    auto* info = p.mutable_player_info();
    info->set_name("Pilot");
    info->set_exp(0);
    info->set_rank(1);
    info->set_trophies(0);
    info->set_is_tutorial(false);
    p.mutable_star_base()->set_last_uid(1);
    p.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(serverMode));
    return std::make_unique<gameAPI::StarBase>(p);
}

class SessionChatTest : public test::NetworkTest {
protected:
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

    void start(int serverMode) {
        mBase = makeBase(serverMode);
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

}  // namespace
