// Authorization and TutorialModuleHelper as the scripts see them: the star base's sign-in
// record without a service (this platform's), a record with a service for the offer's
// timing and availability, and the offer's sightings reaching the local HTTPS server.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/authorization/Authorization.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "unlocks.pb.h"

namespace lua_support_test {
namespace {

using gameAPI::Authorization;
using gameAPI::Unlocks;

constexpr int64_t kNow = 1'700'000'000;
constexpr uint32_t kDay = 86400;

class AuthorizationScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        mClock.setServerTime(kNow);
    }

    // The fixture's own base with an offer record; `heroes`: the HEROES unlock opened.
    static game_logic::profile_data::ProfileData profileWithOffer(uint32_t endTime, bool used, bool heroes) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* offer = profile.mutable_authorization_special_offer();
        offer->set_used(used);
        offer->set_end_time(endTime);
        offer->set_duration(kDay);
        auto* unlock = profile.mutable_player_info()->add_unlocks();
        unlock->set_type(game_logic::unlocks::UNLOCK_HEROES);
        unlock->set_state(heroes ? game_logic::unlocks::UNLOCK_STATE_OPENED
                                 : game_logic::unlocks::UNLOCK_STATE_TUTORIAL);
        return profile;
    }

    // A record with a service on the current base, as the global "auth".
    void bindWithService(const game_logic::profile_data::AuthorizationSpecialOffer& record) {
        mWithService = std::make_unique<Authorization>(mBase.get(), Authorization::tGooglePlay);
        mWithService->load(record);
        lua::push(L, mWithService.get());
        lua_setglobal(L, "auth");
    }

    std::unique_ptr<Authorization> mWithService;
};

TEST_F(AuthorizationScriptTest, TutorialModuleHelperNeedsNeitherTutorial) {
    check({
        {"TutorialModuleHelper:needTutor1()", "false", ""},
        {"TutorialModuleHelper:needTutor2()", "false", ""},
        {"TutorialModuleHelper.needTutor1(TutorialModuleHelper, 5)", "false", ""},
    });
    // One native function answers both.
    const LuaMethodTable& table = *lua::classInfo<lua_support::TutorialModuleHelper>().methods;
    ASSERT_GE(table.find("needTutor2"), 0);
    EXPECT_EQ(table.regs[table.find("needTutor1")].func, table.regs[table.find("needTutor2")].func);
    loadBase(ownProfile());
    EXPECT_NE(eval("TutorialModuleHelper.needTutor2(StarBaseHelper:getAuthorization())").find("bad argument #1"),
              std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

// This platform's record: every service question asserts and answers "not possible";
// the offer can still be seen, and each sighting reaches the server.
TEST_F(AuthorizationScriptTest, WithoutAServiceTheOfferIsClosedButSightingsReachTheServer) {
    startClient();
    loadBase(profileWithOffer(0, false, true));
    ASSERT_TRUE(run("auth = StarBaseHelper:getAuthorization()"));
    check({
        {"getmetatable(auth) == Authorization", "true", ""},
        {"auth:isValid()", "false", ""},
        {"auth:getType()", "3", ""},
        {"auth:isOfferUsed()", "true", "isValid()"},
        {"auth:isOfferExpired()", "true", "isValid()"},
        {"auth:getOfferRemainTime()", "1", "isValid()"},
        {"auth:isOfferAvaliable()", "false", "isValid()"},
        {"auth:login(true)", "false", "isValid()"},
        {"auth:logout()", "false", "isValid()"},
        {"auth:isLoggedIn()", "false", "isValid()"},
        {"auth:applyOffer()", "false", "isValid()"},
        {"Authorization.GOOGLE_PLAY", "1", ""},
    });
    const Authorization& record = mBase->getAuthorization();
    EXPECT_FALSE(record.isLoginRequested());

    // The first sight starts the day; the second keeps it and is reported again.
    check({{"(auth:seeOffer())", "nil", ""}});
    EXPECT_EQ(record.getOfferEndTime(), kNow + kDay);
    mClock.advance(60);
    check({{"(auth:seeOffer())", "nil", ""}});
    EXPECT_EQ(record.getOfferEndTime(), kNow + kDay);
    EXPECT_EQ(lua_gettop(L), 0);

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return server->count(kApplyActionsPath) >= 1; }));
    const std::vector<std::string> expected = {"see_authorization_special_offer", "see_authorization_special_offer"};
    EXPECT_EQ(sentActions(), expected);
}

TEST_F(AuthorizationScriptTest, WithAServiceTheOfferRunsFromItsFirstSight) {
    loadBase(profileWithOffer(0, false, true));
    bindWithService(profileWithOffer(0, false, true).authorization_special_offer());
    check({
        {"auth:isValid()", "true", ""},
        {"auth:getType()", "1", ""},
        {"auth:isOfferUsed()", "false", ""},
        {"auth:isOfferExpired()", "false", ""},
        {"auth:getOfferRemainTime()", "86400", ""},
        {"auth:isOfferAvaliable()", "true", ""},
        {"auth:applyOffer()", "false", ""},
        {"auth:login(false)", "false", ""},
        {"(auth:seeOffer())", "nil", ""},
    });
    EXPECT_TRUE(mWithService->isLoginRequested());
    mClock.advance(100);
    check({
        {"auth:getOfferRemainTime()", "86300", ""},
        {"(auth:seeOffer())", "nil", ""},
        {"auth:getOfferRemainTime()", "86300", ""},
    });
    // Past its end: expired with no time left, never a wrapped count.
    mClock.advance(kDay);
    check({
        {"auth:isOfferExpired()", "true", ""},
        {"auth:getOfferRemainTime()", "0", ""},
    });
    EXPECT_EQ(actionNames(), std::vector<std::string>(2, "see_authorization_special_offer"));
}

TEST_F(AuthorizationScriptTest, TheOfferIsAvailableOnlyUnusedAndWithTheHeroesOpened) {
    loadBase(profileWithOffer(0, false, false));
    bindWithService(profileWithOffer(0, false, false).authorization_special_offer());
    check({{"auth:isOfferAvaliable()", "false", ""}});
    Unlocks::getCurrentUnlocks(mBase.get()).openState(Unlocks::tHeroes);
    check({{"auth:isOfferAvaliable()", "true", ""}});

    // A used offer, whatever the unlocks; applying it asserts nothing.
    bindWithService(profileWithOffer(0, true, true).authorization_special_offer());
    check({
        {"auth:isOfferUsed()", "true", ""},
        {"auth:isOfferAvaliable()", "false", ""},
        {"auth:applyOffer()", "false", ""},
    });
    // A record loaded running: its end comes from the profile.
    bindWithService(profileWithOffer(kNow + 30, false, true).authorization_special_offer());
    check({
        {"auth:isOfferExpired()", "false", ""},
        {"auth:getOfferRemainTime()", "30", ""},
    });
}

TEST_F(AuthorizationScriptTest, OnlyTheOwnBaseLoadsTheOffer) {
    game_logic::profile_data::ProfileData profile = profileWithOffer(kNow + 30, false, true);
    loadBase(profile);
    EXPECT_EQ(mBase->getAuthorization().getOfferEndTime(), kNow + 30);
    profile.set_mode(game_logic::profile_data::MODE_EVENT);
    loadBase(profile);
    EXPECT_EQ(mBase->getAuthorization().getOfferEndTime(), 0);
}

TEST_F(AuthorizationScriptTest, AHandleOfAReleasedRecordIsRefused) {
    bindWithService(game_logic::profile_data::AuthorizationSpecialOffer());
    mWithService.reset();
    EXPECT_NE(eval("auth:isValid()").find("error"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace lua_support_test
