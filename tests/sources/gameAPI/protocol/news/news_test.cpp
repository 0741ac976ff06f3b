#include "sources/gameAPI/protocol/news/news.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "lua/luaQuv.h"
#include "network/stream/network_stream.h"
#include "news.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

namespace news = gameAPI::news;
using game_logic::news::NewsServiceResponse;

constexpr const char* kStatePath = "proto_gs_api/news/state";
constexpr int64_t kNow = 1'700'000'000;  // inside hour 472222

int64_t gLocal = kNow;
int64_t gServer = kNow;
int gWaitingEvents = 0;
std::vector<std::string> gOpened;

void countWaiting(uint8_t, void*) { ++gWaitingEvents; }

// A picture the module takes: the PNG signature and a few bytes.
std::string png(const std::string& tag) { return std::string("\x89PNG\r\n\x1a\n", 8) + "body-" + tag; }

class NewsTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        const test::TestFiles files = test::startTestFiles(".");
        mFolder = files.folder;
        mDocuments = files.documents.string();
        TextureLoader::setNeed2x(false);
        accountId = "acc-news";
        ASSERT_TRUE(startClient());
        ASSERT_TRUE(network_stream::init());
        gLocal = kNow;
        gServer = kNow;
        news::setClock({[] { return gLocal; }, [] { return gServer; }});
        gWaitingEvents = 0;
        gOpened.clear();
        gPlatformCallbacks.openURL = [](const char* url) { gOpened.emplace_back(url); };
        EventManager::instance()->registerCallback(EVENT_NEWS_WAITING, &countWaiting);
        registerNewsExports();
        luaQuv::create();
        L = gLuaState;
        mLog = std::make_unique<test::LogCapture>();
    }
    void TearDown() override {
        mLog.reset();
        news::shutdown();
        news::setClock({});
        luaQuv::close();
        EventManager::instance()->unregisterListener(EVENT_NEWS_WAITING, nullptr, &countWaiting);
        gPlatformCallbacks.openURL = nullptr;
        file::shutdown();
        NetworkTest::TearDown();
    }

    std::string url(const std::string& name) { return server->baseUrl() + "files/" + name; }

    game_logic::news::News& addItem(NewsServiceResponse& answer, const std::string& name, int64_t start,
                                    const std::string& picture) {
        auto* n = answer.add_news();
        n->set_name(name);
        n->set_start_timestamp(static_cast<uint32_t>(start));
        n->set_end_timestamp(static_cast<uint32_t>(kNow + 86400));
        n->mutable_title()->set_text("title " + name);
        n->mutable_message()->set_text("text " + name);
        auto* big = n->add_images();
        big->set_scale(game_logic::news::SCALE_2X);
        big->set_url(url("big-" + picture));
        auto* small = n->add_images();
        small->set_scale(game_logic::news::SCALE_1X);
        small->set_url(url(picture));
        return *n;
    }
    void answerWith(const NewsServiceResponse& answer) {
        server->setAnswer(kStatePath, {.body = answer.SerializeAsString()});
    }
    // Starts the module and waits for its state answer and the pictures it started.
    void startAndSettle() {
        news::init();
        settle();
    }
    void settle() {
        ASSERT_TRUE(pump([] { return !news::isRequesting(); }));
        pumpDownloads();
    }
    void pumpDownloads() { ASSERT_TRUE(pump([] { return news::getNumPictureDownloads() == 0; })); }
    int stateRequests() { return server->count(kStatePath); }
    std::vector<test::ReceivedRequest> requests(const std::string& path) {
        std::vector<test::ReceivedRequest> out;
        for (const auto& r : server->received())
            if (r.path == path) out.push_back(r);
        return out;
    }
    static std::string param(const test::ReceivedRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.params)
            if (k == key) return v;
        return "<none>";
    }
    bool picture(const char* name) { return std::filesystem::exists(mFolder / "documents" / "news" / name); }
    std::string eval(const std::string& expr) {
        const std::string code = "return tostring(" + expr + ")";
        if (luaL_dostring(L, code.c_str()) != 0) return "error";
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }

    std::filesystem::path mFolder;
    std::string mDocuments;
    std::unique_ptr<test::LogCapture> mLog;
    lua_State* L = nullptr;
};

TEST_F(NewsTest, TheStateIsAskedOncePerLocalHourUnlessAuthenticationForcesIt) {
    answerWith(NewsServiceResponse());
    startAndSettle();
    ASSERT_EQ(stateRequests(), 1);
    EXPECT_EQ(param(requests(kStatePath)[0], "is_debug"), std::string(1, '\0'));  // one raw byte
    EXPECT_EQ(news::getLastRequestHour(), kNow / 3600);
    EXPECT_TRUE(std::filesystem::exists(mFolder / "documents" / "news" / "last.data"));

    EventManager::instance()->sendEvent(EVENT_APP_FOREGROUND, nullptr);
    EXPECT_FALSE(news::isRequesting());
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    EXPECT_TRUE(news::isRequesting());
    settle();
    EXPECT_EQ(stateRequests(), 2);

    // A failed answer records no hour: the next trigger of the next hour asks, and so
    // does the one after it.
    gLocal += 3600;
    server->pushBehaviour(kStatePath, test::Behaviour::Status503);
    EventManager::instance()->sendEvent(EVENT_APP_FOREGROUND, nullptr);
    settle();
    EXPECT_EQ(news::getLastRequestHour(), kNow / 3600);
    EventManager::instance()->sendEvent(EVENT_APP_FOREGROUND, nullptr);
    settle();
    EXPECT_EQ(stateRequests(), 4);
    EXPECT_EQ(news::getLastRequestHour(), gLocal / 3600);
}

TEST_F(NewsTest, TheOwnBaseNamesThePlayerAndTheDebugFlagOnce) {
    game_logic::profile_data::ProfileData profile;
    profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(1));
    profile.add_access_roles(static_cast<game_logic::profile_data::AccessRole>(1));
    profile.mutable_player_info()->set_name("Rook");
    auto base = std::make_unique<gameAPI::StarBase>(profile);
    ASSERT_EQ(base->getMode(), gameAPI::StarBase::modeOwn);

    NewsServiceResponse answer;
    auto* m = answer.add_private_messages();
    m->set_message_id("pm1");
    m->set_value_2(0);
    m->mutable_title()->set_text("hello");
    m->mutable_message()->set_text("Dear %player_name%");
    auto* english = m->add_messages();
    english->set_text("Dear %player_name%, yes %player_name%!");
    english->set_language("english");
    auto* unknown = m->add_messages();
    unknown->set_text("ignored");
    unknown->set_language("klingon");
    answerWith(answer);

    news::init();
    settle();
    // Before the base the name is unknown: every text keeps the placeholder.
    ASSERT_NE(news::getPrivateMessage(), nullptr);
    EXPECT_STREQ(news::getPrivateMessage()->descriptions[0].c_str(), "Dear %player_name%, yes %player_name%!");

    EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, base.get());
    EXPECT_STREQ(news::getPlayerName(), "Rook");
    EXPECT_TRUE(news::isDebugRequest());
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    settle();
    const auto states = requests(kStatePath);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(param(states[1], "is_debug"), std::string(1, '\1'));
    const news::PrivateMessageInfo* message = news::getPrivateMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->descriptions[0].c_str(), "Dear Rook, yes Rook!");
    EXPECT_STREQ(message->descriptions[1].c_str(), "Dear %player_name%");  // the default is copied as it is
    EXPECT_EQ(gWaitingEvents, 2);  // a waiting private message posts at each answer
    base.reset();
}

TEST_F(NewsTest, AnItemBecomesActiveWithItsPictureAndTheLaterOfEqualStartsComesFirst) {
    server->addFile("a.png", png("a"), test::GsTestServer::FileMode::Stalled);
    server->addFile("b.png", png("b"), test::GsTestServer::FileMode::Stalled);
    NewsServiceResponse answer;
    addItem(answer, "a", kNow - 100, "a.png");
    addItem(answer, "b", kNow - 100, "b.png");
    addItem(answer, "c", kNow - 50, "missing.png").set_player_see(true);  // in its window, never a picture
    answerWith(answer);

    news::init();
    ASSERT_TRUE(pump([] { return !news::isRequesting(); }));
    // Nothing is active before its picture arrives.
    EXPECT_EQ(eval("news_hasNewNews()"), "false");
    EXPECT_EQ(eval("news_getNumNews()"), "0");
    // Both held pictures are asked for before they are let go.
    ASSERT_TRUE(pump([&] {
        int held = 0;
        for (const auto& d : server->downloads()) held += d.path == "a.png" || d.path == "b.png";
        return held == 2;
    }));
    server->releaseStalls();
    ASSERT_TRUE(pump([] { return news::getNumActiveNews() == 2; }));
    pumpDownloads();
    EXPECT_EQ(eval("news_getNewsName(0)"), "b");
    EXPECT_EQ(eval("news_getNewsName(1)"), "a");
    EXPECT_EQ(eval("news_hasNewNews()"), "true");
    EXPECT_EQ(gWaitingEvents, 0);  // c, in its window, lacks its picture
    EXPECT_TRUE(picture("a.png"));
    EXPECT_FALSE(picture("c.png"));
    EXPECT_EQ(eval("news_getNewsTitle('a', 0)"), "title a");
    EXPECT_EQ(eval("news_getNewsStartTime('a')"), std::to_string(kNow - 100));
}

TEST_F(NewsTest, AnOutOfWindowItemWithoutPictureHoldsBackTheEvent) {
    server->addFile("a.png", png("a"));
    NewsServiceResponse answer;
    addItem(answer, "a", kNow - 100, "a.png");
    addItem(answer, "old", kNow - 100, "missing.png").set_end_timestamp(static_cast<uint32_t>(kNow - 10));
    answerWith(answer);
    startAndSettle();
    EXPECT_EQ(news::getNumActiveNews(), 1);
    EXPECT_EQ(eval("news_hasNewNews()"), "true");
    EXPECT_EQ(gWaitingEvents, 0);
    EXPECT_FALSE(picture("old.png"));  // a 404 leaves no file

    // A waiting private message posts it anyway.
    auto* m = answer.add_private_messages();
    m->set_message_id("pm1");
    m->set_value_2(0);
    m->mutable_title()->set_text("t");
    m->mutable_message()->set_text("d");
    answerWith(answer);
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    settle();
    EXPECT_GE(gWaitingEvents, 1);
}

TEST_F(NewsTest, AVoteIsSentOnceAndSeenIsSentEachTime) {
    server->addFile("a.png", png("a"));
    NewsServiceResponse answer;
    addItem(answer, "a", kNow - 100, "a.png").set_like_count(4);
    answerWith(answer);
    startAndSettle();
    ASSERT_EQ(news::getNumActiveNews(), 1);
    EXPECT_GE(gWaitingEvents, 1);  // its picture arrived: an unseen item waits

    EXPECT_EQ(eval("news_isNewsVoted('a')"), "false");
    EXPECT_EQ(eval("news_newsVote('a', true)"), "true");
    EXPECT_EQ(eval("news_newsVote('a', false)"), "false");
    EXPECT_EQ(eval("news_getNewsLikeCount('a')"), "5");
    EXPECT_EQ(eval("news_getNewsDisikeCount('a')"), "0");
    EXPECT_EQ(eval("news_isNewsVoted('a')"), "true");

    EXPECT_EQ(eval("news_hasNewNews()"), "true");
    EXPECT_EQ(eval("news_setNewsPlayerSee('a')"), "true");
    EXPECT_EQ(eval("news_hasNewNews()"), "false");
    EXPECT_EQ(eval("news_setNewsPlayerSee('a')"), "true");
    EXPECT_EQ(eval("news_openNewsForum('a')"), "true");
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0].rfind("https://", 0), 0u);  // no thread of its own: the community page

    ASSERT_TRUE(pump([&] {
        return requests("proto_gs_api/news/news_view").size() == 2 &&
               requests("proto_gs_api/news/news_click_forum_thread").size() == 1;
    }));
    for (const auto& view : requests("proto_gs_api/news/news_view")) EXPECT_EQ(param(view, "news_id"), "a");
    const auto votes = requests("proto_gs_api/news/news_vote");
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_EQ(param(votes[0], "news_id"), "a");
    EXPECT_EQ(param(votes[0], "vote"), "like");
}

TEST_F(NewsTest, TheNextAnswerDropsTheRemovedItemsPicturesAndKeepsTheOthers) {
    server->addFile("a.png", png("a"));
    server->addFile("b.png", png("b"));
    NewsServiceResponse first;
    addItem(first, "a", kNow - 100, "a.png");
    addItem(first, "b", kNow - 100, "b.png");
    answerWith(first);
    startAndSettle();
    ASSERT_TRUE(picture("a.png") && picture("b.png"));
    const size_t downloads = server->downloads().size();

    NewsServiceResponse second;
    addItem(second, "a", kNow - 100, "a.png");
    answerWith(second);
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    settle();
    EXPECT_TRUE(picture("a.png"));
    EXPECT_FALSE(picture("b.png"));
    EXPECT_EQ(server->downloads().size(), downloads);  // a's picture was at hand
    EXPECT_EQ(news::getNumActiveNews(), 1);

    // The next start shows the cached answer with its picture before any answer.
    news::shutdown();
    server->pushBehaviour(kStatePath, test::Behaviour::Stall);
    news::init();
    EXPECT_EQ(news::getNumActiveNews(), 1);
    EXPECT_EQ(server->downloads().size(), downloads);
}

TEST_F(NewsTest, PicturesThatAreNoPictureOrNamesThatLeaveTheFolderAreRefused) {
    server->addFile("page.png", "<html>error</html>");
    server->addFile("ok.png", png("ok"));
    NewsServiceResponse answer;
    addItem(answer, "page", kNow - 100, "page.png");
    addItem(answer, "../escape", kNow - 100, "ok.png");
    addItem(answer, "sub/escape", kNow - 100, "ok.png");
    addItem(answer, "local", kNow - 100, "ok.png").mutable_images(1)->set_url("file:///etc/hostname");
    answerWith(answer);
    startAndSettle();
    EXPECT_TRUE(mLog->contains("not a PNG picture"));
    EXPECT_TRUE(mLog->contains("News item name '../escape' is refused"));
    EXPECT_TRUE(mLog->contains("News item name 'sub/escape' is refused"));
    EXPECT_TRUE(mLog->contains("News item 'local': its picture URL is refused"));
    EXPECT_EQ(news::getNumNews(), 2);
    EXPECT_FALSE(picture("page.png"));
    EXPECT_FALSE(std::filesystem::exists(mFolder / "documents" / "escape.png"));
    EXPECT_EQ(news::getNumActiveNews(), 0);

    // A later answer tries the picture again.
    server->addFile("page.png", png("page"));
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    settle();
    EXPECT_TRUE(picture("page.png"));
    EXPECT_EQ(news::getNumActiveNews(), 1);
}

TEST_F(NewsTest, PrivateMessagesAreShownOneAtATimeAndEachActionDismissesOne) {
    NewsServiceResponse answer;
    for (const char* id : {"pm1", "pm2"}) {
        auto* m = answer.add_private_messages();
        m->set_message_id(id);
        m->set_value_2(0);
        m->mutable_title()->set_text(std::string("title ") + id);
        m->mutable_message()->set_text("d");
        m->set_forum_url(std::string("https://forum.example/") + id);
    }
    answerWith(answer);
    startAndSettle();
    static int mails = 0;
    mails = 0;
    news::setSupportMailSender([] { ++mails; });

    EXPECT_EQ(eval("news_getPrivateMessageTitle(0)"), "title pm1");
    mLog->clear();
    EXPECT_EQ(eval("news_getPrivateMessageTitle(18)"), "");
    EXPECT_TRUE(mLog->asserted("language < numLanguages"));
    EXPECT_EQ(eval("news_getPrivateMessageForumURL()"), "https://forum.example/pm1");
    EXPECT_EQ(eval("news_openPrivateMessageForumAndPop()"), "true");
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0], "https://forum.example/pm1");
    EXPECT_EQ(eval("news_getPrivateMessageTitle(0)"), "title pm2");
    EXPECT_EQ(eval("news_openPrivateMessageSupportAndPop()"), "true");
    EXPECT_EQ(mails, 1);
    EXPECT_EQ(eval("news_hasPrivateMessage()"), "false");
    EXPECT_EQ(eval("news_popPrivateMessage()"), "false");
    news::setSupportMailSender(nullptr);

    ASSERT_TRUE(pump([&] { return requests("proto_gs_api/news/private_message_view").size() == 2; }));
    EXPECT_EQ(param(requests("proto_gs_api/news/private_message_click_forum_thread").at(0), "message_id"), "pm1");
    EXPECT_EQ(param(requests("proto_gs_api/news/private_message_click_support").at(0), "message_id"), "pm2");
    const auto views = requests("proto_gs_api/news/private_message_view");
    EXPECT_EQ(param(views[0], "message_id"), "pm1");
    EXPECT_EQ(param(views[1], "message_id"), "pm2");
}

TEST_F(NewsTest, TheMessageOfTheDayIsDueOncePerPeriod) {
    NewsServiceResponse answer;
    auto* motd = answer.mutable_message_of_the_day();
    motd->mutable_message()->set_text("hi");
    motd->set_show_interval(600);
    auto* russian = motd->add_messages();
    russian->set_text("privet");
    russian->set_language("russian");
    answerWith(answer);
    startAndSettle();

    EXPECT_EQ(eval("news_hasMessageOfTheDay()"), "true");
    EXPECT_EQ(eval("news_getMessageOfTheDayText(0)"), "hi");
    EXPECT_EQ(eval("news_getMessageOfTheDayText(1)"), "privet");
    EXPECT_EQ(eval("news_updateMessageOfTheDayTime()"), std::to_string(kNow));
    const auto info = mFolder / "documents" / "news" / "last.info";
    ASSERT_TRUE(std::filesystem::exists(info));
    std::filesystem::remove(info);
    gServer += 599;
    EXPECT_EQ(eval("news_updateMessageOfTheDayTime()"), std::to_string(kNow));
    EXPECT_FALSE(std::filesystem::exists(info));  // not due: not written again
    gServer += 1;
    EXPECT_EQ(eval("news_updateMessageOfTheDayTime()"), std::to_string(kNow + 600));
    EXPECT_TRUE(std::filesystem::exists(info));

    // The time survives a restart.
    news::shutdown();
    news::init();
    EXPECT_EQ(eval("news_updateMessageOfTheDayTime()"), std::to_string(kNow + 600));
}

TEST_F(NewsTest, ScriptCallsWithoutNewsAnswerTheirNotFoundValues) {
    answerWith(NewsServiceResponse());
    startAndSettle();
    struct Case {
        const char* expr;
        const char* expected;
        const char* asserted;
    };
    const Case cases[] = {
        {"news_hasNewNews()", "false", ""},
        {"news_getNumNews()", "0", ""},
        {"news_getNewsName(0)", "", "index >= 0 && index < gActiveNews.size()"},
        {"news_isNewsPlayerSee('x')", "false", ""},
        {"news_isNewsPlayerSee('')", "false", "name && *name"},
        {"news_setNewsPlayerSee('x')", "false", ""},
        {"news_getNewsTitle('x', 0)", "", ""},
        {"news_createNewsImage('x')", "nil", ""},
        {"news_newsVote('x', true)", "false", ""},
        {"news_hasPrivateMessage()", "false", ""},
        {"news_getPrivateMessageTitle(0)", "", ""},
        {"news_popPrivateMessage()", "false", ""},
        {"news_openPrivateMessageSupportAndPop()", "false", ""},
        {"news_hasMessageOfTheDay()", "false", ""},
        {"news_updateMessageOfTheDayTime()", "0", ""},
        {"news_getMessageOfTheDayText(0)", "", "can"},
        {"news_getMessageOfTheDayText(18)", "", "language < numLanguages"},
    };
    for (const Case& c : cases) {
        mLog->clear();
        EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
        if (*c.asserted) EXPECT_TRUE(mLog->asserted(c.asserted)) << c.expr;
        else EXPECT_TRUE(mLog->assertions().empty()) << c.expr;
    }
}

}  // namespace
