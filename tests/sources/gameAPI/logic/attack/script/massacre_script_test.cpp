// CorpMassacre, PlayerMassacre and their helpers as the scripts see them, against the
// local HTTPS server: the objects from StarBaseHelper, the readers at the edges of their
// lists, the requests' paths and raw-byte parameters, one request of a kind at a time,
// and the handlers told of each answer with whether it could be read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/plist/script/elem_exports.h"
#include "corp_massacre.pb.h"
#include "massacre.pb.h"
#include "sources/gameAPI/logic/attack/Massacres.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/ModelSides.h"
#include "tools/gs_server/MassacreServer.h"

namespace lua_support_test {
namespace {

namespace cm = game_logic::corp_massacre;
namespace mm = game_logic::massacre;

constexpr const char* kCorpState = "proto_gs_api/corporation_massacre/massacre_state";
constexpr const char* kCorpStart = "proto_gs_api/corporation_massacre/start_massacre";
constexpr const char* kCorpRating = "proto_gs_api/corporation_massacre/massacre_rating";
constexpr const char* kPlayerState = "proto_gs_api/massacre/massacre_state";
constexpr const char* kPlayerStart = "proto_gs_api/massacre/start_massacre";

bool gStarted = true;
struct FlaggedSession : gameAPI::NullGameSession {
    bool isStarted() override { return gStarted; }
};

class MassacreScriptTest : public ServerScriptTest {
protected:
    test_support::InstalledSession<FlaggedSession> mSession;

    void SetUp() override {
        // The rating handler reads its tree through the scripts' Elem class.
        registerElemExports();
        ServerScriptTest::SetUp();
        useDocumentText(55, std::string(kPlistHead) +
                                "<dict><key>reward_coeff_from_place</key><dict><key>1</key><real>1.25</real>"
                                "<key>2</key><real>0.5</real></dict><key>hq_required</key><integer>1</integer>"
                                "</dict></plist>");
        // The rating handler reads the answer's tree while it is called.
        ASSERT_TRUE(run(R"lua(
local make = luaCreateGameAPIEventHandler
function luaCreateGameAPIEventHandler()
  local h = make()
  rawset(h, "onMassacreRatingLoaded", function(_, e, ...)
    calls[#calls + 1] = "rating(" .. e:getElem("corporation_id"):getString() .. "," ..
      e:getElem("places"):getNumElems() .. ",more:" .. select('#', ...) .. ")"
  end)
  return h
end
)lua"));
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_corporation_id("corp-1");
        ASSERT_TRUE(mHandler.attach(loadBase(profile)));
        startClient();
        massacres = std::make_unique<test::MassacreServer>(*server);
        gStarted = true;
        ASSERT_TRUE(run("cm = StarBaseHelper:getCorpMassacre() pm = StarBaseHelper:getPlayerMassacre()"));
    }
    void TearDown() override {
        massacres.reset();
        ServerScriptTest::TearDown();
    }

    bool idle() {
        return pump(
            [&] { return !mBase->getCorpMassacre().isRequesting() && !mBase->getPlayerMassacre().isRequesting(); });
    }
    std::vector<std::string> params(const char* path, const char* key) const {
        std::vector<std::string> out;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == path) out.push_back(r.param(key));
        return out;
    }
    void runCases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            mLog->clear();
            EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
            if (*c.logged)
                EXPECT_TRUE(mLog->asserted(c.logged) || mLog->contains(c.logged)) << c.expr << "\n" << mLog->text();
            else
                EXPECT_TRUE(mLog->assertions().empty()) << c.expr << "\n" << mLog->text();
        }
    }

    std::unique_ptr<test::MassacreServer> massacres;
};

cm::CorporationMassacreState corpState() {
    cm::CorporationMassacreState s;
    s.set_status(cm::ACTIVE);
    s.set_finish_time(5000);
    s.set_blue_credits(30);
    s.set_current_destroy_percent(40);
    for (int i = 0; i < 2; ++i) {
        cm::Corporation* c = s.add_corporations();
        c->set_name(i == 0 ? "Red" : "Blue");
        c->set_total_damage(100u * static_cast<uint32_t>(i + 1));
        c->set_corporation_id(i == 0 ? "corp-1" : "corp-2");
        c->set_members_count(i == 0 ? 12 : 3);
        c->mutable_logo()->set_background(2);
        c->mutable_logo()->set_shape(7);
        c->mutable_logo()->set_fg_color(i == 0 ? "#ff0000" : "#0000ff");
    }
    s.mutable_available_army()->add_units(game_logic::units::UnitType(4));
    return s;
}

TEST_F(MassacreScriptTest, NewMassacresAnswerAtTheEdgesOfTheirLists) {
    runCases({
        {"cm:getStatus()", "3", ""},
        {"BaseMassacre.STATUS_NUM", "3", ""},
        {"cm:canJoinWar()", "true", ""},
        {"cm:getCantJoinTimer()", "0", ""},
        {"cm:selectedBase()", "-1", ""},
        {"cm:corporationsCount()", "0", ""},
        {"cm:getCurrentBlueCredits()", "0", ""},
        {"cm:getResetProgressRemainedTime()", "0", ""},
        {"cm:getCorporationName(-1)", "", ""},
        {"cm:getCorporationId(-1)", "", ""},
        {"cm:totalDamage(-1)", "0", ""},
        {"cm:getLogo(-1):bg()", "0", ""},
        {"cm:getLogo(-1):fgColor()", "", ""},
        {"cm:getCorporationName(0)", "nil", ""},
        {"cm:getLogo(0)", "nil", ""},
        {"cm:getCorporationName(-2)", "nil", "index < mNumElems"},
        {"cm:totalDamage(-5)", "0", "index < mNumElems"},
        {"cm:getLastWarResult(-1)", "0", "index < mNumElems"},
        {"cm:getLastWarResult(0)", "0", ""},
        {"cm:getDestroyPercent(10)", "0", "getDestroyPercent():index > base count."},
        {"cm:getPrevReward(-1)", "0", "getPrevReward():index > base count."},
        {"cm:playerCorporationId()", "corp-1", ""},
        {"cm:isNeedCorp()", "false", ""},
        {"cm:isDisabled()", "false", ""},
        {"pm:getStatus()", "3", ""},
        {"pm:playersCount()", "0", ""},
        {"pm:getPlayerRank(0)", "20", ""},
        {"pm:getPlayerName(0)", "nil", ""},
        {"pm:getPlayerId(-1)", "", ""},
        {"pm:getPlayerName(-1)", "", ""},
        {"pm:getPlayerRank(-1)", "0", ""},
        {"pm:totalDamage(-1)", "0", ""},
        {"pm:getPlayerRank(-3)", "20", "index < mNumElems"},
        {"pm:isDisabled() == pm:isNeedUpgradeHQ()", "true", ""},
        {"CorpMassacreHelper:config_rewardBonus(1)", "25", ""},
        {"CorpMassacreHelper:config_rewardBonus(2)", "-50", ""},
        {"CorpMassacreHelper:config_rewardBonus(3)", "0", ""},
        {"CorpMassacreHelper:getInfo_minHQLevel()", "1", ""},
        {"PlayerMassacreHelper:config_rewardBonus(1)", "0", ""},
        {"PlayerMassacreHelper:getInfo_minHQLevel()", "15", ""},
    });
    // selectBaseForAttack keeps to the ten bases.
    ASSERT_TRUE(run("pm:selectBaseForAttack(10) pm:selectBaseForAttack(-1) pm:selectBaseForAttack(9)"));
    EXPECT_EQ(eval("pm:selectedBase()"), "9");
}

TEST_F(MassacreScriptTest, TheStateRequestSendsItsFlagAsFourBytesOnceAtATime) {
    massacres->setCorpState(corpState());
    ASSERT_TRUE(run("cm:requestWarStatus(true) cm:requestWarStatus(true)"));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(run("cm:requestWarStatus(false)"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(params(kCorpState, "reset_progress"),
              (std::vector<std::string>{std::string("\x01\x00\x00\x00", 4), std::string(4, '\0')}));
    EXPECT_EQ(calls(), "onCorpMassacreLoaded() onCorpMassacreLoaded()");
    runCases({
        {"cm:getStatus()", "1", ""},
        {"cm:corporationsCount()", "2", ""},
        {"cm:getCorporationName(1)", "Blue", ""},
        {"cm:getCorporationId(0)", "corp-1", ""},
        {"cm:totalDamage(1)", "200", ""},
        {"cm:getMembersCount()", "12", ""},
        {"cm:getLogo(0):bg()", "2", ""},
        {"cm:getLogo(0):shape()", "7", ""},
        {"cm:getLogo(1):fgColor()", "#0000ff", ""},
        {"cm:getFinishTime()", "5000", ""},
        // The first request asked for the progress to be reset.
        {"cm:getCurrentBlueCredits()", "0", ""},
        {"cm:isUnitAvailable(3)", "true", ""},
        {"cm:isUnitAvailable(4)", "false", ""},
    });
}

TEST_F(MassacreScriptTest, HandlersHearOfEveryCompletedAnswerWithoutArguments) {
    mm::MassacreState player;
    player.set_status(mm::NO_ACTIVE);
    mm::MassacreMember* member = player.add_members();
    member->set_name("Ace");
    member->set_total_damage(77);
    member->set_player_id("p-1");
    member->mutable_rating()->set_current_rank(game_logic::ratings::Rank(50));
    massacres->setPlayerState(player);

    ASSERT_TRUE(run("pm:requestStartWar() pm:requestStartWar()"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(server->count(kPlayerStart), 1);
    EXPECT_EQ(calls(), "onPlayerMassacreLoaded()");
    runCases({{"pm:getStatus()", "1", ""},
              {"pm:getPlayerName(0)", "Ace", ""},
              {"pm:getPlayerId(0)", "p-1", ""},
              {"pm:getPlayerRank(0)", "4", ""},
              {"pm:totalDamage(0)", "77", ""}});

    // Bytes that are no state: logged, the state stays, and the handler is still called.
    massacres->setPlayerRawBody(std::string("\x08\x07\xff", 3));
    ASSERT_TRUE(run("pm:requestWarStatus(false)"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(calls(), "onPlayerMassacreLoaded() onPlayerMassacreLoaded()");
    EXPECT_TRUE(mLog->contains("the state answer does not parse; the previous state is kept"));
    EXPECT_EQ(eval("pm:getPlayerName(0)"), "Ace");
    EXPECT_EQ(eval("pm:getStatus()"), "1");

    // A request that failed calls nothing, and the next one goes out.
    server->pushBehaviour(kCorpStart, test::Behaviour::Status503);
    ASSERT_TRUE(run("cm:requestStartWar()"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(calls(), "onPlayerMassacreLoaded() onPlayerMassacreLoaded()");
    EXPECT_EQ(eval("cm:getStatus()"), "3");
    ASSERT_TRUE(run("cm:requestStartWar()"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(server->count(kCorpStart), 2);
    EXPECT_EQ(eval("cm:getStatus()"), "1");

    // Before the game session has started the state is read but nobody is told.
    gStarted = false;
    massacres->setPlayerRawBody(std::nullopt);
    ASSERT_TRUE(run("pm:requestWarStatus(false)"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(calls(), "onPlayerMassacreLoaded() onPlayerMassacreLoaded() onCorpMassacreLoaded()");
    EXPECT_EQ(server->count(kPlayerState), 2);
}

TEST_F(MassacreScriptTest, TheRatingGoesOutOnceAndItsTreeReachesTheHandler) {
    massacres->setRatingPlaces({"Red", "Blue", "Green"});
    ASSERT_TRUE(run("cm:requestMassacreRating('corp-9') cm:requestMassacreRating('corp-9')"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(params(kCorpRating, "corporation_id"), std::vector<std::string>{"corp-9"});
    EXPECT_EQ(calls(), "rating(corp-9,3,more:0)");
    // A wrong argument sends the empty id.
    ASSERT_TRUE(run("cm:requestMassacreRating({})"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(params(kCorpRating, "corporation_id"), (std::vector<std::string>{"corp-9", ""}));
}

}  // namespace
}  // namespace lua_support_test
