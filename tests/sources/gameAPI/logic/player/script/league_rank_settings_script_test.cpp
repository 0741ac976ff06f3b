// PlayerLeague, PlayerRank, PlayerRating and the language settings as the scripts and the
// server see them: the league's load limits and its update rules, the rank codes, the
// rank record's two script faces and their stale handles, the profile's language, and
// the user actions "on_new_league_see" and "set_localisation" received by the local
// HTTPS server.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/localization.h"
#include "core/event_ids.h"
#include "ratings.pb.h"
#include "settings.pb.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

using game_logic::user_actions::StarBaseUserAction;
using gameAPI::PlayerLeague;

constexpr uint32_t kLeagueTournament = 59;

class PlayerScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        mLanguage = localization::getCurrentLanguage();
        ASSERT_TRUE(localization::_setLanguageImpl(localization::lEnglish, false));
    }
    void TearDown() override {
        ServerScriptTest::TearDown();
        localization::_setLanguageImpl(mLanguage, false);
    }

    // Sends the queued actions and gives those the server received, in order.
    std::vector<StarBaseUserAction> sendAndReceive(size_t atLeast) {
        gameAPI::protocol::sendActions(true);
        std::vector<StarBaseUserAction> out;
        pump([&] {
            out.clear();
            for (const test::ReceivedRequest& r : server->received()) {
                if (r.path != kApplyActionsPath) continue;
                for (const auto& [key, value] : r.params)
                    if (StarBaseUserAction action; action.ParseFromString(value)) out.push_back(action);
            }
            return out.size() >= atLeast;
        });
        return out;
    }
    static std::vector<StarBaseUserAction> named(const std::vector<StarBaseUserAction>& all, const char* name) {
        std::vector<StarBaseUserAction> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const auto& a) { return a.name() == name; });
        return out;
    }

    int mLanguage = localization::numLanguages;
};

TEST(PlayerLeagueModel, ANewRecordIsUnseenWithoutALastLeague) {
    const PlayerLeague league;
    EXPECT_EQ(league.getLeagueId(), 0);
    EXPECT_EQ(league.getLeagueProgress(), 0);
    EXPECT_FALSE(league.isPlayerSee());
    EXPECT_EQ(league.getLastLeagueId(), -1);
}

TEST(PlayerRankModel, RankCodesTenToTwoHundredAreRanksZeroToNineteen) {
    for (int code = 10; code <= 200; code += 10) {
        game_logic::ratings::PlayerRating rating;
        rating.set_current_rank(static_cast<game_logic::ratings::Rank>(code));
        gameAPI::PlayerRank rank;
        rank.load(rating, 3);
        EXPECT_EQ(rank.getCurrentRank(), code / 10 - 1) << code;
        EXPECT_TRUE(rank.isTutorComplete());
        EXPECT_FALSE(rank.isTutor());
    }
}

TEST_F(PlayerScriptTest, TheLeagueLoadsWithinItsLimits) {
    auto profile = ownProfile();
    auto* info = profile.mutable_player_info();
    info->set_league_id(static_cast<uint32_t>(-5));  // a negative league on the unsigned wire
    info->set_league_progress(150);
    info->clear_last_league_id();
    loadBase(profile);
    EXPECT_TRUE(mLog->asserted("mLeagueProgress >= 0 && mLeagueProgress <= 100"));
    ASSERT_TRUE(run("league = StarBaseHelper:getPlayerLeague()"));
    check({
        {"league:getLeagueId()", "0", ""},
        {"league:isPlayerSee()", "true", ""},
        {"league:getLastLeagueId()", "-1", ""},
    });
    EXPECT_EQ(mBase->getPlayerInfoPtr()->getLeague()->getLeagueProgress(), 100);
}

TEST_F(PlayerScriptTest, UpdateMovesUpOnlyAndTheServerHearsOfEachSeenLeague) {
    useDocumentText(kLeagueTournament,
                    "<plist version=\"1.0\"><dict><key>leagues_info</key><array>"
                    "<dict><key>hq_required</key><integer>1</integer></dict>"
                    "<dict><key>hq_required</key><real>3.9</real></dict>"
                    "<dict/></array></dict></plist>");
    const int top = PlayerLeague::maxLeagueValue();
    ASSERT_GE(top, 3);
    startClient();
    auto profile = ownProfile();
    profile.mutable_player_info()->set_league_id(1);
    profile.mutable_player_info()->set_league_progress(40);
    gameAPI::StarBase& base = loadBase(profile);
    ASSERT_TRUE(mHandler.attach(base));
    ASSERT_TRUE(run("league = StarBaseHelper:getPlayerLeague()"));
    const std::string raised = "onChangePlayerLeague()";
    const auto handlerCalls = [&] {
        const std::string all = calls();
        size_t n = 0;
        for (size_t at = all.find(raised); at != std::string::npos; at = all.find(raised, at + 1)) ++n;
        return n;
    };

    const std::string tooHigh = "league:update(" + std::to_string(top + 1) + ", 10)";
    const std::string skip = "league:update(" + std::to_string(std::min(top, 5)) + ", 0)";
    struct Step {
        std::string update;
        const char* asserted;
        int league, progress;
        size_t handlerCalls;
    };
    const std::vector<Step> steps = {
        {"league:update(2, 50)", "", 2, 50, 1},
        {"league:update(2, 120)", "leagueProgress >= 0 && leagueProgress <= 100", 2, 50, 1},
        {"league:update(1, 10)", "leagueId >= mLeagueId", 2, 10, 1},
        {tooHigh, "leagueId >= minLeagueValue && leagueId <= maxLeagueValue", 2, 10, 1},
        {"league:update(-1, 20)", "leagueId >= minLeagueValue && leagueId <= maxLeagueValue", 2, 20, 1},
        {"league:update(2, 30)", "", 2, 30, 1},
        {skip, "", std::min(top, 5), 0, 2},
    };
    for (const Step& s : steps) {
        mLog->clear();
        ASSERT_TRUE(run(s.update)) << s.update;
        if (*s.asserted)
            EXPECT_TRUE(mLog->asserted(s.asserted)) << s.update;
        else
            EXPECT_TRUE(mLog->assertions().empty()) << s.update;
        EXPECT_EQ(eval("league:getLeagueId()"), std::to_string(s.league)) << s.update;
        EXPECT_EQ(base.getPlayerInfoPtr()->getLeague()->getLeagueProgress(), s.progress) << s.update;
        EXPECT_EQ(handlerCalls(), s.handlerCalls) << s.update;
    }
    EXPECT_EQ(eval("league:isPlayerSee()"), "false");
    EXPECT_EQ(eval("league:getLastLeagueId()"),
              std::to_string(base.getPlayerInfoPtr()->getLeague()->getLastLeagueId()));

    check({
        {"PlayerLeague:getInfo_minHQ(0)", "1", ""},
        {"league:getInfo_minHQ(1)", "3", ""},
        {"league:getInfo_minHQ(2)", "0", ""},
        {"league:getInfo_minHQ(-1)", "0", ""},
        {"league:getInfo_minHQ(3)", "0", ""},
    });

    // Seen twice: told twice, with the progress.
    ASSERT_TRUE(
        run("league:setPlayerSee() league:update(" + std::to_string(std::min(top, 5)) + ", 70) league:setPlayerSee()"));
    EXPECT_EQ(eval("league:isPlayerSee()"), "true");
    const auto seen = named(sendAndReceive(2), "on_new_league_see");
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [action, progress] : {std::pair{seen[0], 0}, std::pair{seen[1], 70}}) {
        ASSERT_EQ(action.args_size(), 1);
        EXPECT_EQ(action.args(0).name(), "league_progress");
        EXPECT_EQ(action.args(0).int_value(), progress);
    }
}

TEST_F(PlayerScriptTest, PlayerRankShowsTheBasesRecordWhileTheBaseIsCurrent) {
    auto profile = ownProfile();
    auto* rating = profile.mutable_player_info()->mutable_rating();
    rating->set_current_rank(game_logic::ratings::RANK_CORPORAL);
    rating->set_medals(12);
    rating->set_strongest_top_country_position(4);
    loadBase(profile);
    ASSERT_TRUE(
        run("rank = StarBaseHelper:getPlayerRankHelper() other = StarBaseHelper:getPlayerRankHelper() "
            "league = StarBaseHelper:getPlayerLeague()"));
    check({
        {"rank:currentRank()", "2", ""},
        {"rank.Corporal", "2", ""},
        {"rank:strongestTopCountryPlace()", "4", ""},
        {"rank:isTutorComplete()", "false", ""},
        {"(rank:setMedals(30))", "nil", ""},
        {"rank:currentMedals() .. ' ' .. rank:nextMedals()", "30 30", ""},
        {"(rank:setRank(-1))", "nil", ""},
        {"other:currentRank()", "-1", ""},
        {"(rank:setGoldNick(true))", "nil", ""},
        {"other:isCurrentRankGold()", "true", ""},
    });
    // One function under both medal names.
    const LuaMethodTable& table = *lua::classInfo<gameAPI::PlayerRank>().methods;
    ASSERT_GE(table.find("nextMedals"), 0);
    EXPECT_EQ(table.regs[table.find("currentMedals")].func, table.regs[table.find("nextMedals")].func);
    // A handle of a base that is no longer current reads nothing of it. The old base stays
    // in memory meanwhile: freed, its place could go to the new base, whose record the
    // handle would then rightly read.
    std::unique_ptr<gameAPI::StarBase> previous = std::move(mBase);
    loadBase(ownProfile());
    check({
        {"rank:currentMedals()", "0", "PlayerRank: the handle is not the current star base's rank record"},
        {"(rank:setRank(5))", "nil", "PlayerRank: the handle is not the current star base's rank record"},
        {"StarBaseHelper:getPlayerRankHelper():currentRank()", "0", ""},
        {"league:getLeagueId()", "0", ""},
    });
    // Released, and other bases loaded that may take its place: the handles are gone with
    // their holder, whatever now lives at their address.
    previous.reset();
    loadBase(ownProfile());
    check({
        {"rank:currentMedals()", "0", "PlayerRank object used after it was destroyed"},
        {"(rank:setRank(5))", "nil", "PlayerRank object used after it was destroyed"},
        {"league:getLeagueId()", "0", "PlayerLeague object used after it was destroyed"},
        {"league:isPlayerSee()", "false", "PlayerLeague object used after it was destroyed"},
    });
}

TEST_F(PlayerScriptTest, PlayerRatingIsAMatchLogsRecordWithItsOwnClass) {
    loadBase(ownProfile());
    auto log = std::make_unique<gameAPI::MatchLog>();
    log->getDefenserPlayerRating()->setMedals(12);
    gameAPI::MatchLog* held = log.get();
    mBase->getBattles().setLastSpaceDefenceLog(std::move(log));
    ASSERT_TRUE(run("log = StarBaseHelper:getLastSpaceDefenceLog() rating = log:getDefenserPlayerRating()"));
    check({
        {"getmetatable(rating) == PlayerRating", "true", ""},
        {"getmetatable(log:getAttackerPlayerRating()) == PlayerRating", "true", ""},
        {"debug.getregistry().luaL_PlayerRating == PlayerRating", "true", ""},
        {"rating:getMedals()", "12", ""},
        {"rating:isNickGold()", "false", ""},
        {"(rating:setRank(-1))", "nil", ""},
        {"(rating:setGoldNick(true))", "nil", ""},
        {"(rating:setMedals(40))", "nil", ""},
        {"log:getDefenserPlayerRating():getRank()", "-1", ""},
        {"rating.currentRank", "nil", ""},
    });
    EXPECT_EQ(held->getDefenserPlayerRating()->getMedals(), 40u);
    EXPECT_TRUE(held->getDefenserPlayerRating()->isGold());
    EXPECT_EQ(held->getAttackerPlayerRating()->getMedals(), 0u);
    // The log gone, a kept handle reads zero.
    ASSERT_TRUE(run("StarBaseHelper:clearLastSpaceDefenceLog()"));
    check({
        {"rating:getMedals()", "0", "PlayerRating: the record it belongs to no longer exists"},
        {"(rating:setMedals(5))", "nil", "PlayerRating: the record it belongs to no longer exists"},
    });
}

TEST_F(PlayerScriptTest, TheProfilesLanguageIsAppliedAndNotReported) {
    localization::setLanguageSupported(localization::lGerman, true);
    startClient();
    auto profile = ownProfile();
    profile.mutable_settings()->set_language(game_logic::settings::LANGUAGE_GERMAN);  // 3
    loadBase(profile);
    EXPECT_EQ(localization::getCurrentLanguage(), 2);
    quv_sendEvent(EVENT_GAME_LISTENS_TO_INPUT);
    // A later action goes out in the same batch as anything the language queued.
    ASSERT_TRUE(run("StarBaseHelper:getPlayerLeague():setPlayerSee()"));
    const auto sent = sendAndReceive(1);
    EXPECT_EQ(named(sent, "on_new_league_see").size(), 1u);
    EXPECT_TRUE(named(sent, "set_localisation").empty());
    localization::setLanguageSupported(localization::lGerman, false);
}

TEST_F(PlayerScriptTest, WithoutAProfileLanguageTheDevicesIsReportedOnceTheGameListens) {
    startClient();
    auto profile = ownProfile();
    profile.clear_settings();
    loadBase(profile);
    ASSERT_TRUE(run("StarBaseHelper:getPlayerLeague():setPlayerSee()"));
    EXPECT_TRUE(named(sendAndReceive(1), "set_localisation").empty());
    quv_sendEvent(EVENT_GAME_LISTENS_TO_INPUT);
    quv_sendEvent(EVENT_GAME_LISTENS_TO_INPUT);
    const auto sent = named(sendAndReceive(2), "set_localisation");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].args_size(), 1);
    EXPECT_EQ(sent[0].args(0).name(), "localisation_type");
    EXPECT_EQ(sent[0].args(0).int_value(), localization::lEnglish + 1);
}

}  // namespace
}  // namespace lua_support_test
