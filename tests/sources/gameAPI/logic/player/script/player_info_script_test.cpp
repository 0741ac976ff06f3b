// PlayerInfo as the scripts see it: the record's readers, the country choice and the
// corporation-join reward with their actions at the local HTTPS server, the rename's
// answer reaching GUICallbackCenter.onPlayerNameSetup, and a handle kept past its owner.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "lua/luaHandles.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/script/corporation_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameplay/script/script_args.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/BindingWalk.h"
#include "tests/support/ModelSides.h"
#include "tests/support/Restore.h"

namespace lua_support_test {
namespace {

// The rename requests the record made, answered by the test.
int gNameRequests = 0;
bool gNameRequestSent = true;
struct RecordedRenames : gameAPI::NullProfileRequests {
    bool requestPlayerName(const char*, bool) override {
        ++gNameRequests;
        return gNameRequestSent;
    }
};

class PlayerInfoScriptTest : public ServerScriptTest {
protected:
    test_support::InstalledRequests<RecordedRenames> mRequests;

    void SetUp() override {
        ServerScriptTest::SetUp();
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* info = profile.mutable_player_info();
        info->set_name_selected_count(3);
        info->set_received_crystals_for_corporation_join(false);
        info->set_crystals_for_corporation_join(40);
        info->set_detected_country_code("de");
        ASSERT_TRUE(mHandler.attach(loadBase(std::move(profile))));
        startClient();
        gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
        gNameRequests = 0;
        gNameRequestSent = true;
        ASSERT_TRUE(
            run("p = StarBaseHelper:getStarBase():getPlayerInfoPtr() heard = {} "
                "GUICallbackCenter = {onPlayerNameSetup = function(r) heard[#heard + 1] = r end}"));
    }
    test::Restore mGlobalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};

    // The arguments of the first action of that name the server received, as "name=value".
    std::string sentArgs(const std::string& action) {
        gameAPI::protocol::sendActions(true);
        std::string out;
        pump([&] {
            for (const test::ReceivedRequest& r : server->received()) {
                if (r.path != kApplyActionsPath) continue;
                for (const auto& [key, value] : r.params) {
                    game_logic::user_actions::StarBaseUserAction a;
                    if (!a.ParseFromString(value) || a.name() != action) continue;
                    for (const auto& arg : a.args())
                        out += arg.name() + "=" +
                               (arg.has_string_value() ? arg.string_value() : std::to_string(arg.int_value())) + ";";
                    return true;
                }
            }
            return false;
        });
        return out;
    }

    void answerName(int32_t result, const char* name) {
        gameAPI::PlayerNameAnswer answer{result, name};
        EventManager::instance()->sendEvent(EVENT_PLAYER_NAME_ANSWERED, &answer);
    }
};

TEST_F(PlayerInfoScriptTest, TheRecordsReadersAndThePurchaseBackEnd) {
    purchase::setAPI(purchase::apiDefault);
    check({
        {"p:isValid()", "true", ""},
        {"p:getName()", "Fixture", ""},
        {"p:getCrystals()", "100", ""},
        {"p:isTutorial()", "false", ""},
        {"p:countNameSelected()", "3", ""},
        {"p:getDetectedCountryCode()", "DE", ""},
        {"p:getSelectedCountryCode()", "", ""},
        {"getmetatable(p:getLeague()) == PlayerLeague", "true", ""},
        {"p:getDuelInfo() ~= nil", "true", ""},
        {"p:hasReceivedCrystalsForCorporationJoin()", "false", ""},
        {"p:getAmountCrystalsForCorporationJoin()", "40", ""},
        {"p:getForceUnitCounter()", "0", ""},
        {"select('#', p:changePurchaseAPI())", "0", ""},
        {"p:getPurchaseAPIInfo()", "Default", ""},
    });
    purchase::setAPI(purchase::apiYookassa);
    EXPECT_EQ(eval("p:getPurchaseAPIInfo()"), "Yookassa - prod");
    purchase::setAPI(purchase::apiDefault);
}

TEST_F(PlayerInfoScriptTest, ACountryIsStoredUpperCasedAndSentAsGiven) {
    check({
        {"p:selectCountry('rus')", "false", "countryCode && strlen(countryCode) == 2"},
        {"p:selectCountry(nil)", "false", "countryCode && strlen(countryCode) == 2"},
        {"p:getSelectedCountryCode()", "", ""},
        {"p:selectCountry('ru')", "true", ""},
        {"p:getSelectedCountryCode()", "RU", ""},
    });
    EXPECT_EQ(sentArgs("set_country_code"), "country_code=ru;");
    EXPECT_EQ(sentActions(), std::vector<std::string>{"set_country_code"});
}

TEST_F(PlayerInfoScriptTest, TheCorporationJoinRewardIsCollectedOnce) {
    check({
        {"p:receiveCrystalsForCorporationJoin()", "40", ""},
        {"p:getCrystals()", "140", ""},
        {"p:hasReceivedCrystalsForCorporationJoin()", "true", ""},
        {"p:receiveCrystalsForCorporationJoin()", "0", ""},
        {"p:getCrystals()", "140", ""},
    });
    EXPECT_EQ(sentArgs("collect_corporation_join_reward"), "crystals=40;");
    EXPECT_EQ(sentActions(), std::vector<std::string>{"collect_corporation_join_reward"});
}

TEST_F(PlayerInfoScriptTest, TheRenameAnswerReachesTheScriptsAndCountsTheChoices) {
    check({
        {"p:setPlayerName('', false)", "false", "can && playerName && *playerName"},
        {"p:setPlayerName(nil, false)", "false", "can && playerName && *playerName"},
    });
    EXPECT_EQ(gNameRequests, 0);

    // A request that could not be sent leaves nothing waiting.
    gNameRequestSent = false;
    EXPECT_EQ(eval("p:setPlayerName('Neo', false)"), "false");
    answerName(0, "Ignored");
    EXPECT_EQ(eval("p:getName()"), "Fixture");
    EXPECT_EQ(eval("#heard"), "0");

    gNameRequestSent = true;
    struct Step {
        const char* call;
        int32_t result;
        const char* name;
        const char* expectedName;
        const char* expectedCount;
    };
    const Step steps[] = {
        {"p:setPlayerName('Neo', false)", 0, "Neo", "Neo", "2"},                // one choice used
        {"p:setPlayerName('Trinity', false)", 2, "", "Neo", "2"},               // refused: nothing changes
        {"p:setPlayerName('Morpheus', true)", 0, "Morpheus", "Morpheus", "0"},  // all used
        {"p:setPlayerName('Smith', false)", 0, "Smith", "Smith", "0"},          // never below 0
    };
    std::string heard;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.call);
        EXPECT_EQ(eval(s.call), "true");
        answerName(s.result, s.name);
        answerName(0, "Twice");  // the record no longer listens
        heard += std::to_string(s.result) + ",";
        EXPECT_EQ(eval("p:getName()"), s.expectedName);
        EXPECT_EQ(eval("p:countNameSelected()"), s.expectedCount);
    }
    EXPECT_EQ(eval("table.concat(heard, ',') .. ','"), heard);
    EXPECT_EQ(gNameRequests, 5);
}

TEST_F(PlayerInfoScriptTest, AHandleKeptPastItsBaseGetsTheFallback) {
    ASSERT_TRUE(run("old = p; oldLeague = p:getLeague()"));
    mHandler.detach();
    ASSERT_TRUE(mHandler.attach(loadBase(ownProfile())));
    check({
        {"old:getName()", "", "PlayerInfo object used after it was destroyed"},
        {"old:getCrystals()", "0", "PlayerInfo object used after it was destroyed"},
        {"old:isValid()", "false", "PlayerInfo object used after it was destroyed"},
        {"old:getLeague()", "nil", "PlayerInfo object used after it was destroyed"},
        {"oldLeague:getLeagueId()", "0", "PlayerLeague object used after it was destroyed"},
        {"old:selectCountry('ru')", "false", "PlayerInfo object used after it was destroyed"},
        {"StarBaseHelper:getStarBase():getPlayerInfoPtr():getName()", "Fixture", ""},
    });
    // Anything but a PlayerInfo is still the argument error.
    EXPECT_NE(eval("PlayerInfo.getName(5)").find("error"), std::string::npos);
}

// Every method of the player's classes with a wrong self (the argument error) and with a
// handle whose holder is gone (the method's fallback, as each of them declares), logged.
TEST_F(PlayerInfoScriptTest, EveryPlayerMethodRefusesWrongSelvesAndAnswersGoneHandles) {
    static size_t reported = 0;
    const LuaErrorCallback saved = gLuaErrorCallback;
    gLuaErrorCallback = [](const char*) { ++reported; };
    const std::vector<const lua::ClassInfo*> classes = {&lua::classInfo<gameAPI::PlayerInfo>(),
                                                        &lua::classInfo<gameAPI::PlayerRank>(),
                                                        &lua::classInfo<gameAPI::PlayerLeague>()};
    for (const lua::ClassInfo* c : classes) EXPECT_TRUE(lua::goneAnswersFallback(*c)) << c->name;
    EXPECT_FALSE(lua::goneAnswersFallback(lua::classInfo<gameAPI::CorporationInfo>()));
    const int walked = test::walkWrongSelves(L, classes, *mLog, [] { return reported; });
    gLuaErrorCallback = saved;
    EXPECT_GE(walked, 35);
}

}  // namespace
}  // namespace lua_support_test
