// CorporateWars and its logo classes as the scripts see them: the current base's war by
// checked handle, every index from scripts bounded, logos that follow their record and
// refuse to read once it is gone, and the three requests of the war mode against the
// local HTTPS server with their answers told to the game-API handler (with whether
// they were read).

#include <gtest/gtest.h>

#include <string>

#include "core/plist/script/elem_exports.h"
#include "corporation_war.pb.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/ModelSides.h"
#include "tools/gs_server/CorpWarServer.h"

namespace lua_support_test {
namespace {

using gameAPI::CorporateWars;
namespace cw = game_logic::corporation_war;

bool gSessionStarted = true;
// The game session runs while the flag is set.
struct FlagSession : gameAPI::NullGameSession {
    bool isStarted() override { return gSessionStarted; }
};

cw::CorporationWarState warState(const char* color) {
    cw::CorporationWarState s;
    s.set_status(cw::WAR);
    s.set_finish_time(7200);
    for (int i = 0; i < 2; ++i) {
        cw::Corporation* c = s.add_corporations();
        c->set_name(i == 0 ? "Alpha" : "Beta");
        c->set_total_damage(100 + i);
        c->set_corporation_id(i == 0 ? "corp-A" : "corp-B");
        c->set_members_count(20 + i);
        auto* logo = c->mutable_logo();
        logo->set_background(1);
        logo->set_foreground(2);
        logo->set_shape(3);
        logo->set_bg_color(color);
        logo->set_fg_color("blue");
        logo->set_shape_color(std::string(200, 'x'));
    }
    cw::CorporationWarReward* r = s.add_rewards();
    r->set_chest_type(cw::GOLD_CHEST);
    r->set_chest_count(2);
    return s;
}

class CorporateWarsScriptTest : public ServerScriptTest {
protected:
    test_support::InstalledSession<FlagSession> mSession;

    void SetUp() override {
        registerElemExports();
        ServerScriptTest::SetUp();
        CorporateWars::resetProcessState();
        gSessionStarted = true;
        // The rating handler shows what it read of the answer.
        ASSERT_TRUE(run(R"lua(
local record = luaCreateGameAPIEventHandler
function luaCreateGameAPIEventHandler()
  local h = record()
  rawset(h, "onWarRatingLoaded", function(_, answer, ...)
    local more = "more:" .. select('#', ...)
    if not answer:isValid() then
      calls[#calls + 1] = "onWarRatingLoaded(none," .. more .. ")"
      return
    end
    calls[#calls + 1] = "onWarRatingLoaded(" .. answer:getElem("corporation_id"):getString() .. "," ..
      tostring(answer:getElem("place"):getInt()) .. "," .. more .. ")"
  end)
  return h
end
)lua"));
    }
    void TearDown() override {
        CorporateWars::resetProcessState();
        ServerScriptTest::TearDown();
    }
    void loadWithCorporation(const char* corporationId) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        if (corporationId) profile.set_corporation_id(corporationId);
        gameAPI::StarBase& base = loadBase(profile);
        ASSERT_TRUE(mHandler.attach(base));
        ASSERT_TRUE(run("w = StarBaseHelper:getCorporatWars()"));
    }
    bool pumpUntilCalled(const std::string& name) {
        return pump([&] { return calls().find(name) != std::string::npos; });
    }
};

TEST_F(CorporateWarsScriptTest, ANewWarAnswersItsDefaultsAndBoundsEveryIndex) {
    loadWithCorporation("corp-A");
    check({
        {"getmetatable(w) == CorporateWars", "true", ""},
        {"w:getStatus() == CorporateWars.STATUS_NUM", "true", ""},
        {"CorporateWars.WAR .. ' ' .. CorporateWars.FAIL_RESULTS", "3 -1", ""},
        {"w:corporationsCount()", "0", ""},
        {"w:selectedBase()", "-1", ""},
        {"w:canJoinWar()", "true", ""},
        {"w:getCantJoinTimer()", "0", ""},
        {"w:rewardsCount()", "0", ""},
        {"w:getLastWarResultsCount()", "0", ""},
        {"w:getLastWarResult(-5)", "0", ""},
        {"w:playerCorporationId()", "corp-A", ""},
        {"w:getCorporationName(-1)", "", ""},
        {"w:getCorporationId(-1)", "", ""},
        {"w:getCorporationName(0)", "nil", ""},
        {"w:getLogo(4)", "nil", ""},
        {"w:totalDamage(3)", "0", ""},
        {"w:getCorporationName(-2)", "nil", "corporation -2 does not exist"},
        {"w:chestType(0)", "0", "outside the 0 chests"},
        {"w:chestCount(12)", "0", "outside the 0 chests"},
        {"w:getDestroyPercent(10)", "0", "index < BASE_COUNT && index >= 0"},
        {"w:getDestroyPercent(9)", "0", ""},
    });
    // Base selection ignores indexes outside the ten bases.
    ASSERT_TRUE(run("w:selectBaseForAttack(10) w:selectBaseForAttack(-1)"));
    EXPECT_EQ(eval("w:selectedBase()"), "-1");
    ASSERT_TRUE(run("w:selectBaseForAttack(9)"));
    EXPECT_EQ(eval("w:selectedBase()"), "9");
}

TEST_F(CorporateWarsScriptTest, TheWarScreensSwitchesNeedNoObject) {
    loadWithCorporation(nullptr);
    ASSERT_TRUE(run("CorporateWars:showInHUD()"));
    EXPECT_EQ(eval("w:needShowInHUD()"), "true");
    EXPECT_EQ(eval("w:needShowInHUD()"), "false");
    // The failure record comes from a property list the scripts built.
    ASSERT_TRUE(
        run("local d = plist_createNewDict() d:addString('corp_name', 'Fallen') d:addInt('result', 42) "
            "d:addString('fg_color', '#fff') w:qualificationFail(d)"));
    check({
        {"w:isQualificationFail()", "true", ""},
        {"w:getCorporationName(-1)", "Fallen", ""},
        {"w:totalDamage(-1)", "42", ""},
        {"w:getCorporationId(-1)", "", ""},
        {"w:getLogo(-1):fgColor() .. w:getLogo(-1):bg()", "#fff0", ""},
    });
    ASSERT_TRUE(run("w:resetQualificationFail()"));
    EXPECT_EQ(eval("w:isQualificationFail()"), "false");
    EXPECT_EQ(eval("w:needTutorial()"), "true");
    EXPECT_TRUE(run("w:warFinish()"));
}

TEST_F(CorporateWarsScriptTest, WithoutACorporationOnlyTheStartIsSentAndEachKindGoesOnce) {
    loadWithCorporation(nullptr);
    startClient();
    test::CorpWarServer wars(*server);
    ASSERT_TRUE(
        run("w:requestWarStatus() w:requestStartWar() w:requestStartWar() "
            "w:requestWarRating('corp-Z') w:requestWarRating('corp-Y')"));
    ASSERT_TRUE(pumpUntilCalled("onWarRatingLoaded"));
    ASSERT_TRUE(pump([&] { return !gameAPI::gStarBase->getCorporateWars().isStartWarPending(); }));
    EXPECT_EQ(wars.count(test::CorpWarServer::kWarState), 0);
    EXPECT_EQ(wars.count(test::CorpWarServer::kStartWar), 1);
    EXPECT_EQ(wars.count(test::CorpWarServer::kWarRating), 1);
    EXPECT_EQ(wars.lastRatingCorporation(), "corp-Z");
    // The start's answer is not read: the status stays and no handler hears of it.
    EXPECT_EQ(calls(), "onWarRatingLoaded(corp-Z,1,more:0)");
    EXPECT_EQ(eval("w:getStatus()"), "5");
    // A rating asked without a text names no corporation.
    wars.setRatingPlace(4);
    ASSERT_TRUE(run("calls = {} w:requestWarRating(17)"));
    ASSERT_TRUE(pumpUntilCalled("onWarRatingLoaded"));
    EXPECT_EQ(calls(), "onWarRatingLoaded(,4,more:0)");
    // An answer that is no property list hands over no list.
    wars.setRawRating("\x08\x01");
    ASSERT_TRUE(run("calls = {} w:requestWarRating('corp-Z')"));
    ASSERT_TRUE(pumpUntilCalled("onWarRatingLoaded"));
    EXPECT_EQ(calls(), "onWarRatingLoaded(none,more:0)");
}

TEST_F(CorporateWarsScriptTest, AFailedRequestOnlyClearsItsHandle) {
    loadWithCorporation("corp-A");
    startClient();
    test::CorpWarServer wars(*server);
    wars.setState(warState("red"));
    server->pushBehaviour(test::CorpWarServer::kWarState, test::Behaviour::Status503);
    ASSERT_TRUE(run("w:requestWarStatus()"));
    ASSERT_TRUE(pump([&] { return !gameAPI::gStarBase->getCorporateWars().isStatusPending(); }));
    EXPECT_EQ(calls().find("onCorpWarsLoaded"), std::string::npos);
    EXPECT_EQ(eval("w:getStatus()"), "5");
    // The next request goes out and is read.
    ASSERT_TRUE(run("w:requestWarStatus()"));
    ASSERT_TRUE(pumpUntilCalled("onCorpWarsLoaded"));
    EXPECT_EQ(eval("w:getStatus()"), "3");
}

TEST_F(CorporateWarsScriptTest, TheOtherLogoClassesShowTheSameRecord) {
    loadWithCorporation(nullptr);
    gameAPI::CorporationLogoInfo logo;
    logo.bg = 4;
    logo.shapeColor = "#123";
    lua_support::push(L, lua_support::PlayerRewardLogo::make(&logo, nullptr));
    lua_setglobal(L, "reward");
    lua_support::push(L, lua_support::CorpMassacreLogo::make(&logo, nullptr));
    lua_setglobal(L, "massacre");
    lua_support::push(L, lua_support::PlayerRewardLogo::make(nullptr, nullptr));
    lua_setglobal(L, "none");
    check({
        {"getmetatable(reward) == PlayerReward_LogoInfo", "true", ""},
        {"getmetatable(massacre) == CorpMassacre_LogoInfo", "true", ""},
        {"reward:bg() .. reward:shapeColor() .. reward:fgColor()", "4#123", ""},
        {"massacre:shape() .. massacre:shapeColor()", "0#123", ""},
        {"none", "nil", ""},
    });
    // A handle of one class is not taken by another.
    EXPECT_NE(eval("CorporateWars_LogoInfo.bg(reward)").find("error"), std::string::npos);
}

TEST_F(CorporateWarsScriptTest, TheStateAnswerReachesTheScriptsWithoutArguments) {
    loadWithCorporation("corp-B");
    startClient();
    test::CorpWarServer wars(*server);
    wars.setState(warState("red"));
    ASSERT_TRUE(run("w:requestWarStatus() w:requestWarStatus()"));
    ASSERT_TRUE(pumpUntilCalled("onCorpWarsLoaded"));
    EXPECT_EQ(wars.count(test::CorpWarServer::kWarState), 1);
    EXPECT_EQ(calls(), "onCorpWarsLoaded()");
    check({
        {"w:getStatus()", "3", ""},
        {"w:corporationsCount()", "2", ""},
        {"w:getCorporationName(1) .. w:getCorporationId(1)", "Betacorp-B", ""},
        {"w:totalDamage(0)", "100", ""},
        {"w:getMembersCount()", "21", ""},
        {"w:rewardsCount() .. ' ' .. w:chestType(0) .. ' ' .. w:chestCount(0)", "1 1 2", ""},
        {"w:chestType(1)", "0", "outside the 1 chests"},
        {"w:getFinishTime()", "7200", ""},
        {"w:getLogo(0):bg() .. w:getLogo(0):fg() .. w:getLogo(0):shape()", "123", ""},
        {"w:getLogo(0):bgColor() .. w:getLogo(0):fgColor()", "redblue", ""},
        {"#w:getLogo(1):shapeColor()", "127", ""},
        {"getmetatable(w:getLogo(0)) == CorporateWars_LogoInfo", "true", ""},
    });

    // A kept logo shows the record's later changes.
    ASSERT_TRUE(run("logo = w:getLogo(0) calls = {}"));
    wars.setState(warState("green"));
    ASSERT_TRUE(run("w:requestWarStatus()"));
    ASSERT_TRUE(pumpUntilCalled("onCorpWarsLoaded"));
    EXPECT_EQ(eval("logo:bgColor()"), "green");

    // A broken answer keeps the state, is logged, and is still announced.
    wars.setRawState("\x08\x03\x2a\xff\xff");
    ASSERT_TRUE(run("calls = {} w:requestWarStatus()"));
    ASSERT_TRUE(pumpUntilCalled("onCorpWarsLoaded"));
    EXPECT_EQ(calls(), "onCorpWarsLoaded()");
    EXPECT_TRUE(mLog->contains("corporate war state: the answer does not parse"));
    EXPECT_EQ(eval("w:corporationsCount() .. logo:bgColor()"), "2green");

    // Before the game session starts the state is read but no handler is called.
    gSessionStarted = false;
    cw::CorporationWarState idle;
    idle.set_status(cw::NO_ACTIVE);
    idle.add_last_results(2);
    wars.setState(idle);
    ASSERT_TRUE(run("calls = {} w:requestWarStatus()"));
    ASSERT_TRUE(pump([&] { return !gameAPI::gStarBase->getCorporateWars().isStatusPending(); }));
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(eval("w:getStatus() .. ' ' .. w:getLastWarResult(0)"), "0 2");
}

TEST_F(CorporateWarsScriptTest, HandlesKeptPastTheirBaseAreRefused) {
    loadWithCorporation("corp-A");
    CorporateWars& w = gameAPI::gStarBase->getCorporateWars();
    cw::CorporationWarState s = warState("red");
    const std::string bytes = s.SerializeAsString();
    ASSERT_TRUE(w.applyStateAnswer(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(run("oldWar = w oldLogo = w:getLogo(0)"));
    EXPECT_EQ(eval("oldLogo:bgColor()"), "red");
    mHandler.detach();
    loadWithCorporation("corp-A");
    mLog->clear();
    EXPECT_EQ(eval("oldLogo:bgColor() .. oldLogo:bg()"), "0");
    EXPECT_TRUE(mLog->contains("no longer exists"));
    EXPECT_NE(eval("oldWar:getStatus()").find("object was already destroyed"), std::string::npos);
    // The new base's war is a new object.
    EXPECT_EQ(eval("w:getStatus()"), "5");
}

}  // namespace
}  // namespace lua_support_test
