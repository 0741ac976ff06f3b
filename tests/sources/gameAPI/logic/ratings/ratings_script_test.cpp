// The ratings_, strongestTop_ and recruiting_ globals against the local HTTPS server: the
// requests and their exact keys, answers read into the views, handlers called without
// arguments (the ratings' and the strongest top's on completed answers only, the
// recruiting's on every answer), refused starts answering false, the profile refused
// offline, the cached and replaced views, and the removal of the base cancelling what is
// in flight.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/plist/script/elem_exports.h"
#include "ratings.pb.h"
#include "recruiting.pb.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "strongest_top.pb.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tools/gs_server/RatingsServer.h"
#include "tools/local_server/ratings_answers.h"

namespace lua_support_test {
namespace {

namespace rt = game_logic::ratings;

using test::RatingsServer;
constexpr const char* kGlobal = RatingsServer::kGlobal;
constexpr const char* kProfile = RatingsServer::kProfile;
constexpr const char* kTopList = RatingsServer::kTopList;
constexpr const char* kBoard = RatingsServer::kBoard;
constexpr const char* kAccept = RatingsServer::kAccept;
constexpr const char* kPurchase = RatingsServer::kPurchase;
constexpr const char* kSeeExpired = RatingsServer::kSeeExpired;

std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    return s;
}

std::string players(const std::vector<std::string>& names, uint32_t rankCode = 140) {
    rt::PlayersRatingsResponse m;
    m.set_season_state(rt::InProgress);
    m.mutable_season_info()->set_name("winter");
    for (const std::string& name : names) {
        rt::PlayerRatingsInfo* p = m.add_players();
        p->set_player_id("id_" + name);
        p->set_player_name(name);
        p->mutable_rating_info()->set_current_rank(static_cast<rt::Rank>(rankCode));
    }
    return m.SerializeAsString();
}

std::string profileOf(const std::string& name) {
    rt::PlayerProfileResponse m;
    m.set_player_name(name);
    m.set_global_rank(7);
    m.mutable_performance()->mutable_duels()->set_overall(18446744073709551615ull);
    return m.SerializeAsString();
}

class RatingsScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        // The views are the scripts' Elem values.
        registerElemExports();
        ServerScriptTest::SetUp();
        mRatings = std::make_unique<RatingsServer>(*server);
        gameAPI::StarBase& base = loadBase(ownProfile());
        ASSERT_TRUE(mHandler.attach(base));
        gameAPI::gStarBase = &base;
        startClient();
    }
    void TearDown() override {
        lua_support::stopRatingModules();
        gameAPI::recruiting::data().requestExpired = false;
        gameAPI::ratings::setOffline(false);
        gameAPI::gStarBase = nullptr;
        ServerScriptTest::TearDown();
    }

    std::unique_ptr<RatingsServer> mRatings;

    // Pumps until the handler calls number `n`.
    bool waitCalls(int n) {
        return pump([&] { return eval("#calls") == std::to_string(n); });
    }
    // A few frames more, for answers that should not come.
    void settle() {
        test::pumpUntil([] { return false; }, {.maxSteps = 100, .frameSeconds = 0.01f, .pauseMs = 2});
    }
    int count(const std::string& path) const { return static_cast<int>(mRatings->requests(path).size()); }
    RatingsServer::Params paramsOf(const std::string& path) const {
        const std::vector<RatingsServer::Params> all = mRatings->requests(path);
        return all.empty() ? RatingsServer::Params{} : all.front();
    }
};

TEST_F(RatingsScriptTest, RankNamesAndTheirAssertions) {
    check({
        {"ratings_getRankName(7)", "warent_officer", ""},
        {"ratings_getRankName(19)", "general_of_the_galaxy", ""},
        {"ratings_getRankName(25)", "general_of_the_galaxy", "(int)rank < (int)RankType::RanksCount"},
        {"ratings_getRankName(-3)", "private", "(int)rank >= 0"},
        {"ratings_getRankByName('colonel')", "13", ""},
        {"ratings_getRankByName('Colonel')", "20", "!\"Unknown rank name!\""},
        {"ratings_getRankByName(nil)", "20", "!\"Unknown rank name!\""},
    });
    EXPECT_EQ(gameAPI::ratings::rankOfCode(200), 19);
}

TEST_F(RatingsScriptTest, GlobalRatingIsAnsweredFromItsViewUntilCleared) {
    server->setAnswer(kGlobal, {.body = players({"ann", "bob"})});
    EXPECT_EQ(eval("ratings_getGlobalRating()"), "true");
    EXPECT_EQ(eval("ratings_getGlobalRating()"), "false");  // one in flight
    ASSERT_TRUE(waitCalls(1));
    EXPECT_EQ(calls(), "onGlobalRatingResponse()");
    ASSERT_TRUE(run("v = ratings_globalRatingData()"));
    EXPECT_EQ(eval("v:getElem('players'):getNumElems()"), "2");
    EXPECT_EQ(eval("v:getElemByPath('seasonInfo.name'):getString()"), "winter");
    EXPECT_EQ(eval("plist_getElemByIndex(v:getElem('players'), 1):getElemByPath('ratingInfo.currentRank'):getInt()"),
              "13");

    // From memory: the handler at once, nothing sent.
    EXPECT_EQ(eval("ratings_getGlobalRating()"), "true");
    EXPECT_EQ(calls(), "onGlobalRatingResponse() onGlobalRatingResponse()");
    EXPECT_EQ(count(kGlobal), 1);

    ASSERT_TRUE(run("ratings_clear()"));
    EXPECT_EQ(eval("v:getNumElems()"), "0");  // the view shows the cleared dictionary
    EXPECT_EQ(eval("ratings_getGlobalRating()"), "true");
    ASSERT_TRUE(waitCalls(3));
    EXPECT_EQ(count(kGlobal), 2);
}

// Only a table the script has read answers from memory, and only until the clear: an
// answer not yet read, the league and the profile ask the server every time.
TEST_F(RatingsScriptTest, ReadTablesAnswerFromMemoryUntilCleared) {
    local_server::answerRatings(*server);
    struct Case {
        const char* path;
        const char* request;
        const char* read;
        bool kept;
    };
    const Case cases[] = {
        {RatingsServer::kCorporations, "ratings_getCorporationsRating()", "ratings_corporationRatingData()", true},
        {RatingsServer::kCountry, "ratings_getCountryRating('p')", "ratings_countryRatingData()", true},
        {kGlobal, "ratings_getGlobalRating()", "ratings_globalRatingData()", true},
        {RatingsServer::kLeague, "ratings_getCorporationsLeagueRating()", "ratings_corporationLeagueRatingData()",
         false},
        {kProfile, "ratings_getPlayerProfile('p')", "ratings_playerProfileData()", false},
    };
    int told = 0;
    for (const Case& c : cases) {
        for (int asked = 0; asked < 2; ++asked) {  // answered, not read: asked again
            ASSERT_EQ(eval(c.request), "true") << c.request;
            ASSERT_TRUE(waitCalls(++told)) << c.request;
        }
        ASSERT_TRUE(run(std::string("v = ") + c.read)) << c.read;
        ASSERT_EQ(eval(c.request), "true") << c.request;
        if (c.kept)
            EXPECT_EQ(eval("#calls"), std::to_string(++told)) << c.request;  // told at once
        else
            ASSERT_TRUE(waitCalls(++told)) << c.request;
        EXPECT_EQ(count(c.path), c.kept ? 2 : 3) << c.request;
    }
    ASSERT_TRUE(run("ratings_clear()"));
    for (const Case& c : cases) {
        if (!c.kept) continue;
        ASSERT_EQ(eval(c.request), "true") << c.request;
        ASSERT_TRUE(waitCalls(++told)) << c.request;
        EXPECT_EQ(count(c.path), 3) << c.request;
    }
}

TEST_F(RatingsScriptTest, FailedAnswersCallNoHandlerAndUnreadableOnesKeepTheData) {
    server->setAnswer(kGlobal, {.body = players({"ann"})});
    ASSERT_EQ(eval("ratings_getGlobalRating()"), "true");
    ASSERT_TRUE(waitCalls(1));

    // A failed answer is only logged, the ratings' and the strongest top's alike.
    struct Failed {
        const char* path;
        const char* start;
        const char* logged;
    };
    for (const Failed& f : {Failed{kProfile, "ratings_getPlayerProfile('x')", "gProfileRequestHandle."},
                            Failed{kTopList, "strongestTop_requestList()", "gListRequestHandle."}}) {
        server->pushBehaviour(f.path, test::Behaviour::Status503);
        ASSERT_EQ(eval(f.start), "true") << f.start;
        const std::string logged = std::string("response isn't completed, response is ") + f.logged;
        ASSERT_TRUE(pump([&] { return mLog->contains(logged); })) << f.start;
    }
    settle();
    EXPECT_EQ(calls(), "onGlobalRatingResponse()");

    // A completed answer that does not parse is logged, keeps the data and is announced.
    server->setAnswer(kGlobal, {.body = "\xff\xff\xff"});
    ASSERT_TRUE(run("ratings_clear()"));
    gameAPI::ratings::data().global.players.resize(1);
    ASSERT_EQ(eval("ratings_getGlobalRating()"), "true");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_TRUE(mLog->contains("does not parse")) << mLog->text();
    EXPECT_EQ(calls(), "onGlobalRatingResponse() onGlobalRatingResponse()");
    EXPECT_EQ(gameAPI::ratings::data().global.players.size(), 1u);
}

TEST_F(RatingsScriptTest, TheProfileIsRefusedOfflineAndTheOtherRatingsAreNot) {
    server->setAnswer(kGlobal, {.body = players({"ann"})});
    gameAPI::ratings::setOffline(true);
    EXPECT_EQ(eval("ratings_getPlayerProfile('x')"), "false");
    EXPECT_EQ(eval("ratings_getPlayerProfile(nil)"), "false");
    EXPECT_EQ(eval("ratings_getGlobalRating()"), "true");
    ASSERT_TRUE(waitCalls(1));
    gameAPI::ratings::setOffline(false);
    EXPECT_EQ(count(kProfile), 0);
    server->setAnswer(kProfile, {.body = profileOf("back")});
    EXPECT_EQ(eval("ratings_getPlayerProfile('x')"), "true");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_EQ(calls(), "onGlobalRatingResponse() onPlayerProfileResponse()");
}

TEST_F(RatingsScriptTest, PlayerIdKeyAndTheOwnRank) {
    rt::PlayerProfileResponse own;
    own.mutable_rating_info()->set_current_rank(rt::RANK_COLONEL);
    server->setAnswer(kProfile, {.body = own.SerializeAsString()});
    gameAPI::PlayerRank* rank = gameAPI::gStarBase->getPlayerRankHelper();
    rank->setRank(2);

    ASSERT_EQ(eval("ratings_getPlayerProfile(nil)"), "true");
    ASSERT_TRUE(waitCalls(1));
    EXPECT_EQ(rank->getCurrentRank(), 2);  // another player's card
    ASSERT_EQ(eval("ratings_getPlayerProfile('')"), "true");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_EQ(rank->getCurrentRank(), 13);

    std::vector<const test::ReceivedRequest*> sent;
    const auto received = server->received();
    for (const auto& r : received)
        if (r.path == kProfile) sent.push_back(&r);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->find("player_id"), nullptr);
    ASSERT_NE(sent[1]->find("player_id"), nullptr);
    EXPECT_EQ(*sent[1]->find("player_id"), "");
}

TEST_F(RatingsScriptTest, RatingsViewsShowTheNewestDictionary) {
    server->setAnswer(kProfile, {.body = profileOf("first")});
    ASSERT_EQ(eval("ratings_getPlayerProfile('a')"), "true");
    ASSERT_TRUE(waitCalls(1));
    ASSERT_TRUE(run("v1 = ratings_playerProfileData() old = v1:getElem('commonInfo')"));
    EXPECT_EQ(eval("v1:getElemByPath('performance.duels'):getElem('overall'):getString()"), "18446744073709551615");
    // What a script adds to a view goes with the view's contents at the next build.
    ASSERT_TRUE(run("old:addString('note', 'mine') v1:addInt('mark', 1)"));
    EXPECT_EQ(eval("v1:getElemByPath('commonInfo.note'):getString()"), "mine");

    server->setAnswer(kProfile, {.body = profileOf("second")});
    ASSERT_EQ(eval("ratings_getPlayerProfile('a')"), "true");
    ASSERT_TRUE(waitCalls(2));
    // A new answer leaves the view as it was until it is asked for again.
    EXPECT_EQ(eval("v1:getElemByPath('commonInfo.playerName'):getString()"), "first");
    ASSERT_TRUE(run("v2 = ratings_playerProfileData()"));
    EXPECT_EQ(eval("v1:getElemByPath('commonInfo.playerName'):getString()"), "second");
    EXPECT_EQ(eval("v2:getElemByPath('commonInfo.playerName'):getString()"), "second");
    EXPECT_EQ(eval("v2:getElem('mark'):isValid()"), "false");
    EXPECT_EQ(eval("v2:getElem('commonInfo'):getElem('note'):isValid()"), "false");
    mLog->clear();
    EXPECT_EQ(eval("old:isValid()"), "false");
    EXPECT_TRUE(mLog->contains("Elem used after its property list was freed")) << mLog->text();
}

TEST_F(RatingsScriptTest, RemovingTheBaseCancelsTheRequestsInFlight) {
    lua_support::startRatingModules();
    server->setAnswer(kGlobal, {.body = players({"ann"})});
    server->setAnswer(kTopList, {.body = ""});
    ASSERT_EQ(eval("ratings_getGlobalRating()"), "true");
    ASSERT_EQ(eval("strongestTop_requestList()"), "true");
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, gameAPI::gStarBase);
    settle();
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(eval("ratings_getGlobalRating()"), "true");  // the kind is free again
    ASSERT_TRUE(waitCalls(1));
    EXPECT_EQ(calls(), "onGlobalRatingResponse()");
}

TEST_F(RatingsScriptTest, RefusedStartsAnswerFalse) {
    GSQueue* queue = gameAPI::protocol::getGameAPIQueue();
    gameAPI::protocol::setGameAPIQueue(GS_QUEUE_INVALID);
    check({
        {"ratings_getGlobalRating()", "false", "requestGlobalRating(): error."},
        {"ratings_getCorporationsLeagueRating()", "false", "requestCorporationsLeagueRating(): error."},
        {"strongestTop_requestList()", "false", "requestList(): error."},
        {"recruiting_buyRequest('p')", "false", "buy request error"},
    });
    gameAPI::protocol::setGameAPIQueue(queue);
    EXPECT_EQ(calls(), "");
}

TEST_F(RatingsScriptTest, StrongestTopListPlaceRewardAndCredits) {
    useDocumentText(58, std::string(kPlistHead) +
                            "<dict><key>rewards</key><dict><key>1</key><integer>500</integer><key>2</key>"
                            "<integer>300</integer><key>11</key><real>100.7</real></dict></dict></plist>");
    check({
        {"strongestTop_getRewardCreditsCount(1)", "500", ""},
        {"strongestTop_getRewardCreditsCount(5)", "300", ""},
        {"strongestTop_getRewardCreditsCount(50)", "100", ""},
        {"strongestTop_getRewardCreditsCount(0)", "0", ""},
        {"strongestTop_getReward():getItemsCount()", "0", ""},
    });

    game_logic::strongest_top::StrongestTopResponse list;
    for (const char* id : {"a", "b", gameAPI::gStarBase->getPlayerId(), "d"}) list.add_players()->set_player_id(id);
    list.mutable_duel_state()->add_players()->set_match_id(9);
    server->setAnswer(kTopList, {.body = list.SerializeAsString()});
    // The first of two is cancelled: only the second answer is told.
    ASSERT_EQ(eval("strongestTop_requestList()"), "true");
    ASSERT_EQ(eval("strongestTop_requestList()"), "true");
    ASSERT_TRUE(waitCalls(1));
    settle();
    EXPECT_EQ(calls(), "onStrongestTopListResponse()");
    EXPECT_EQ(eval("strongestTop_getListData():getElem('myIndex'):getInt()"), "3");
    EXPECT_EQ(eval("strongestTop_getDuelStateData():getElem('status'):getInt()"), "1");

    // A duel player's absent match id keeps the one before.
    game_logic::strongest_top::StrongestTopDuelStateInfo duel;
    duel.set_status(game_logic::strongest_top::dsActive);
    duel.add_players()->set_destroy_percent(40);
    server->setAnswer("proto_gs_api/strongest_top/get_state", {.body = duel.SerializeAsString()});
    ASSERT_EQ(eval("strongestTop_requestDuelState()"), "true");
    ASSERT_TRUE(waitCalls(2));
    ASSERT_TRUE(run("d = plist_getElemByIndex(strongestTop_getDuelStateData():getElem('players'), 0)"));
    EXPECT_EQ(eval("d:getElem('match_id'):getInt()"), "9");
    EXPECT_EQ(eval("d:getElem('destroy_percent'):getInt()"), "40");
}

// The board request's keys, in order, for each argument set.
TEST_F(RatingsScriptTest, BoardRequestKeys) {
    using KV = std::vector<std::pair<std::string, std::string>>;
    const std::vector<std::pair<const char*, KV>> cases = {
        {"'', 20, 1, 3, '', 0", {{"sort", "player_grade"}, {"limit", le32(20)}, {"grade", le32(3)}}},
        {"'', 0, 4, 0, '', 0", {{"grade", le32(0)}}},
        {"'c9', 5, 3, 2, 'en,ru', 70",
         {{"languages", "en,ru"}, {"max_price", le32(70)}, {"limit", le32(5)}, {"grade", le32(2)}, {"cursor", "c9"}}},
        {"'', 0, 0, 1, '', 0", {{"sort", "average_damage"}, {"grade", le32(1)}}},
        {"'', 0, 2, 1, '', 0", {{"sort", "crystals_price"}, {"grade", le32(1)}}},
    };
    server->setAnswer(kBoard, {.body = ""});
    int answered = 0;
    for (const auto& [args, expected] : cases) {
        server->takeReceived();
        ASSERT_EQ(eval(std::string("recruiting_getRecruitingBoardState(") + args + ")"), "true") << args;
        ASSERT_TRUE(waitCalls(++answered)) << args;
        EXPECT_EQ(paramsOf(kBoard), expected) << args;
    }
}

TEST_F(RatingsScriptTest, AddToBoardSplitsLanguagesAndBuyIsRefusedWhilePending) {
    server->setAnswer(kAccept, {.body = ""});
    ASSERT_EQ(eval("recruiting_addRequestToBoard('en,ru')"), "true");
    ASSERT_TRUE(waitCalls(1));
    using KV = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(paramsOf(kAccept), (KV{{"languages", "en"}, {"languages", "ru"}}));
    server->takeReceived();
    ASSERT_EQ(eval("recruiting_addRequestToBoard('')"), "true");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_EQ(paramsOf(kAccept), KV{});

    game_logic::recruiting::RecruitingRequest bought;
    bought.set_player_id("p7");
    bought.set_rank(game_logic::recruiting::RANK_COLONEL);
    server->setAnswer(kPurchase, {.body = bought.SerializeAsString()});
    EXPECT_EQ(eval("recruiting_buyRequest('p7')"), "true");
    EXPECT_EQ(eval("recruiting_buyRequest('p7')"), "false");
    ASSERT_TRUE(waitCalls(3));
    EXPECT_EQ(calls(), "onPlayerRequestResponse() onPlayerRequestResponse() onPlayerRequestResponse()");
    EXPECT_EQ(eval("recruiting_playerRecruitingRequest():getElem('rank'):getInt()"), "13");
}

// Only a script string is a text argument: a number or a table is none, without a
// warning, and the purchase of nobody's request sends nothing.
TEST_F(RatingsScriptTest, OnlyStringsAreTextArguments) {
    server->setAnswer(kProfile, {.body = profileOf("card")});
    server->setAnswer(kAccept, {.body = ""});
    mLog->clear();
    ASSERT_EQ(eval("ratings_getPlayerProfile(5)"), "true");
    ASSERT_TRUE(waitCalls(1));
    ASSERT_EQ(eval("recruiting_addRequestToBoard(5)"), "true");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_EQ(paramsOf(kProfile), RatingsServer::Params{});
    EXPECT_EQ(paramsOf(kAccept), RatingsServer::Params{});
    EXPECT_FALSE(mLog->contains("function must return")) << mLog->text();
    check({
        {"ratings_getRankByName(13)", "20", "!\"Unknown rank name!\""},
        {"recruiting_buyRequest(7)", "false", "recruiting_buyRequest: the player id must be a text"},
        {"recruiting_buyRequest({})", "false", "recruiting_buyRequest: the player id must be a text"},
    });
    settle();
    EXPECT_EQ(count(kPurchase), 0);
}

TEST_F(RatingsScriptTest, RecruitingViewsEndAtTheNextCallAndAFailedBoardKeepsThePage) {
    game_logic::recruiting::RecruitingBoard board;
    board.add_requests()->set_player_name("ann");
    board.add_country_codes("deu_long");
    board.add_country_codes("");
    server->setAnswer(kBoard, {.body = board.SerializeAsString()});
    ASSERT_EQ(eval("recruiting_getRecruitingBoardState('', 0, 4, 0, '', 0)"), "true");
    ASSERT_TRUE(waitCalls(1));
    ASSERT_TRUE(run("b1 = recruiting_getReqruitingBoardState()"));
    EXPECT_EQ(eval("b1:getElem('countries'):getNumElems()"), "1");
    EXPECT_EQ(eval("plist_getElemByIndex(b1:getElem('countries'), 0):getString()"), "deu");

    server->pushBehaviour(kBoard, test::Behaviour::Status503);
    ASSERT_EQ(eval("recruiting_getRecruitingBoardState('', 0, 4, 0, '', 0)"), "true");
    ASSERT_TRUE(waitCalls(2));
    EXPECT_EQ(calls(), "onRecruitingBoardStateResponse() onRecruitingBoardStateResponse()");
    ASSERT_TRUE(run("b2 = recruiting_getReqruitingBoardState()"));
    EXPECT_EQ(eval("plist_getElemByIndex(b2:getElem('requests'), 0):getElem('playerName'):getString()"), "ann");
    mLog->clear();
    EXPECT_EQ(eval("b1:getNumElems()"), "0");
    EXPECT_TRUE(mLog->contains("Elem used after its property list was freed")) << mLog->text();
}

TEST_F(RatingsScriptTest, SeenExpiredRequestIsSentOnce) {
    server->setAnswer(kSeeExpired, {.body = ""});
    EXPECT_EQ(eval("recruiting_isPlayerRequestExpired()"), "false");
    ASSERT_TRUE(run("recruiting_setPlayerRequestExpiredSee()"));  // flag clear: nothing
    gameAPI::recruiting::data().requestExpired = true;
    EXPECT_EQ(eval("recruiting_isPlayerRequestExpired()"), "true");
    ASSERT_TRUE(run("recruiting_setPlayerRequestExpiredSee() recruiting_setPlayerRequestExpiredSee()"));
    EXPECT_EQ(eval("recruiting_isPlayerRequestExpired()"), "false");
    ASSERT_TRUE(pump([&] { return count(kSeeExpired) == 1; }));
    settle();
    EXPECT_EQ(count(kSeeExpired), 1);
    EXPECT_EQ(eval("recruiting_isShowCorporateUI()"), "false");
}

// What the local server answers reads without a failure, and clearing the duel result
// queues its action.
TEST_F(RatingsScriptTest, TheLocalServersAnswersReadAsSuccess) {
    local_server::answerRatings(*server);
    ASSERT_TRUE(run(
        "assert(ratings_getPlayerProfile('') and ratings_getCorporationsRating() and "
        "ratings_getCorporationsLeagueRating() and ratings_getGlobalRating() and "
        "ratings_getCountryRating(nil) and strongestTop_requestList() and strongestTop_requestDuelState() "
        "and recruiting_getPlayerRecruitingRequest() and recruiting_getRecruitingBoardState('', 20, 1, 0, '', 0))"));
    ASSERT_TRUE(waitCalls(9));
    EXPECT_EQ(calls().find("false"), std::string::npos) << calls();
    EXPECT_EQ(eval("ratings_globalRatingData():getElem('players'):getNumElems()"), "3");
    EXPECT_EQ(eval("strongestTop_getListData():getElem('players'):getNumElems()"), "3");

    queued();
    EXPECT_EQ(eval("strongestTop_clearDuelResult()"), "true");
    const std::vector<std::string> actions = queued();
    ASSERT_EQ(actions.size(), 1u);
    game_logic::user_actions::StarBaseUserAction action;
    ASSERT_TRUE(action.ParseFromString(actions[0]));
    EXPECT_EQ(action.name(), "clear_top_duel_state");
    gameAPI::protocol::sendActions(true);
    EXPECT_TRUE(pump([&] { return mRatings->clearDuelStates() == 1; }));
}

}  // namespace
}  // namespace lua_support_test
