// Scripts on a fixture base in each mode, as tables of cases: each expression's value,
// and what the call left in the log or among the assertions.

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/localization.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBaseCosts.h"
#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/logic/resources.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

using gameAPI::Building;

// The home-build flags tell whether this build has the developer tools.
#ifdef KORVESSA_DEVELOPER_TOOLS
constexpr const char* kWithTools = "true";
#else
constexpr const char* kWithTools = "false";
#endif

class StarBaseScript : public ScriptTest {
protected:
    game_logic::profile_data::ProfileData profileIn(game_logic::profile_data::StarBaseEnterMode mode) {
        auto profile = profileWith({{20, Building::btAcademy, 1}, {21, Building::btStarPort, 1}});
        profile.set_mode(mode);
        return profile;
    }

    // The object a handle points at; null for anything else.
    void* pointerOf(const std::string& expr) {
        const int top = lua_gettop(L);
        const std::string code = "return " + expr;
        void* out = nullptr;
        if (luaL_loadbuffer(L, code.data(), code.size(), "case") == 0 && luaQuv::pcallOn(L, 0, 1) == 0 &&
            lua_type(L, -1) == LUA_TUSERDATA)
            out = static_cast<LuaPtrContainer*>(lua_touserdata(L, -1))->ptr;
        lua_settop(L, top);
        return out;
    }
};

// Shields of one day (10 crystals), two days (1000) and after a battle; the week has no
// entry.
constexpr const char* kShieldDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>one_day</key><dict><key>duration_days</key><string>1d</string><key>reload_days</key><string>2d</string>"
    "<key>crystal_cost</key><integer>10</integer></dict>"
    "<key>two_days</key><dict><key>duration_days</key><string>2d</string><key>reload_days</key><string>3d</string>"
    "<key>crystal_cost</key><integer>1000</integer></dict>"
    "<key>after_battle</key><dict><key>duration_days</key><string>1d</string><key>reload_days</key><string>1h</string>"
    "</dict></dict></plist>\n";

TEST_F(StarBaseScript, WithoutABaseTheHelpersGiveTheirFallbacks) {
    check({
        {"StarBaseHelper:getMode()", "6", ""},
        {"StarBaseHelper:getState()", "2", ""},
        {"StarBaseHelper:getStarBase()", "nil", ""},
        {"StarBaseHelper:getCorporationInfo()", "nil", ""},
        {"StarBaseHelper:isEventOwnMode()", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:isHomeBuild()", kWithTools, ""},
        {"StarBaseHelper:isDevCenterEnabled()", kWithTools, ""},
        {"StarBaseHelper:getBuildingsCount(0)", "-1", "gStarBase != nullptr"},
        {"StarBaseHelper:getResource(0)", "0", "gStarBase != nullptr"},
        {"StarBaseHelper:getCurrentHQ()", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:getAndClearWantOpenShopForBuilding()", "57", "gStarBase != nullptr"},
        {"StarBaseHelperDev:dev_confAttackAddGroup()", "-1", "gStarBase != nullptr"},
        {"StarBaseHelperDev:dev_confUnitsGetCount(0, 0)", "-1", "gStarBase != nullptr"},
        {"type(StarBaseHelper:getLanguage())", "number", "gStarBase != nullptr"},
        {"StarBaseHelper:getCrystals()", "0", "gStarBase != nullptr"},
        // Functions that do not read the base answer only while there is one.
        {"StarBaseHelper:getCrystalCost(0, 100)", "0", "gStarBase != nullptr"},
        {"StarBaseHelper:getTechResearchCostCards(0, 1)", "0", "gStarBase != nullptr"},
        {"StarBaseHelper:getShieldFullTime()", "0", "gStarBase != nullptr"},
        {"StarBaseHelper:canPurchase(0)", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:purchase(0)", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:getNumMissions()", "0", "gStarBase != nullptr"},
        {"StarBaseHelper:isMissionPlayed(0)", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:getMissionNumStars(0)", "-1", "gStarBase != nullptr"},
        {"StarBaseHelper:setLanguage(0)", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:getPlayerLeague()", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:getAttackerLeague()", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:getPlayerRankHelper()", "nil", "gStarBase != nullptr"},
    });
}

TEST_F(StarBaseScript, SelfIsStrictPerClass) {
    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    check({
        {"select(2, pcall(StarBaseHelper.getMode))",
         "bad argument #1 to '?' (luaL_StarBaseHelper expected, got no value)", ""},
        {"select(2, pcall(StarBaseHelper.getMode, StarBaseHelper:getStarBase()))"
         ":find('luaL_StarBaseHelper expected') ~= nil",
         "true", ""},
        {"select(2, pcall(StarBaseHelperDev.dev_confAttackGetNumGroups, StarBaseHelper:getStarBase())):find('luaL_"
         "StarBaseHelperDev expected') ~= nil",
         "true", ""},
        {"select(2, pcall(StarBase.getMode, 5)):find('luaL_StarBase expected') ~= nil", "true", ""},
        // The class table is no star base: a logged error and the fallback.
        {"StarBase:getMode()", "6", "needs a star base object and was called on the class table"},
        {"StarBase:getBuildingsCount(0)", "-1", "was called on the class table"},
        {"StarBase:getBuildingOfType(0, 0)", "nil", "was called on the class table"},
        {"(StarBase:setCurrentDeviceBGMode())", "nil", "was called on the class table"},
        // A building handle is a Building, whatever its own class.
        {"getmetatable(StarBaseHelper:getBuildingAtIndex(Building.btAcademy, 0)) == Building", "true", ""},
        {"getmetatable(StarBaseHelper:getUnitResearcherByType(Building.btAcademy)) == BaseUnitResearch", "true", ""},
        {"getmetatable(StarBaseHelper:getStarportAtIndex(0)) == StarPort", "true", ""},
        {"getmetatable(StarBaseHelper:getCurrentHQ()) == Headquarters", "true", ""},
    });
}

TEST_F(StarBaseScript, OwnBaseValuesAndTheirChecks) {
    gameAPI::StarBase& base = loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    const std::string titan = std::to_string(base.getResource(gameAPI::resources::rtTitan));
    const std::string titanCapacity = std::to_string(base.getResourceCapacity(gameAPI::resources::rtTitan));
    const std::string name = std::string("name:") + base.getPlayerInfo().getName();
    const std::string trophies = std::to_string(base.getPlayerInfo().getTrophies());
    const std::string productionTime = std::to_string(base.getCosts().getUnitProductionTime(0, 1));
    const std::string crystalsForHour = std::to_string(gameAPI::resources::getCrystalsForTime(3600));
    check({
        // The handle and the helper read the same members of the base.
        {"'name:' .. StarBaseHelper:getPlayerName()", name.c_str(), ""},
        {"'name:' .. StarBaseHelper:getStarBase():getPlayerName()", name.c_str(), ""},
        {"StarBaseHelper:getTrophies()", trophies.c_str(), ""},
        {"StarBaseHelper:getStarBase():getTrophies()", trophies.c_str(), ""},
        {"StarBaseHelper:getResourceCapacity(resources.rtTitan)", titanCapacity.c_str(), ""},
        {"StarBaseHelper:getStarBase():getResourceCapacity(resources.rtTitan)", titanCapacity.c_str(), ""},
        {"StarBaseHelper:getStarBase():getUnitProductionTime(0, 1)", productionTime.c_str(), ""},
        {"StarBaseHelper:getNumCrystalsForFinishProcess(3600)", crystalsForHour.c_str(), ""},
        {"getmetatable(StarBaseHelper:getStarBase():getCorporationInfo()) == CorporationInfo", "true", ""},
        {"StarBaseHelper:getMode() == StarBaseHelper:getStarBase():getMode()", "true", ""},
        {"StarBaseHelper:getMode()", "0", ""},
        {"StarBaseHelper:getStarBase():getState()", "0", ""},
        {"StarBaseHelper:getResource(resources.rtTitan)", titan.c_str(), ""},
        {"StarBaseHelper:getStarBase():getResource(resources.rtTitan)", titan.c_str(), ""},
        {"StarBaseHelper:getResource('0')", titan.c_str(), ""},
        {"StarBaseHelper:getResource(3)", "0", "resourceType < numResourceTypes"},
        {"StarBaseHelper:getResource({})", titan.c_str(), "function must return a int"},
        {"StarBaseHelper:getBuildingsCount(Building.btAcademy)", "1", ""},
        {"StarBaseHelper:getBuildingsCount(57)", "-1", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getBuildingsCount(-1)", "-1", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getStarBase():getBuildingsCount(57)", "-1", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getBuildingNum(-3)", "-1", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getBuildingAtIndex(-1, 0)", "nil", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getBuildingAtIndex(Building.btAcademy, 1)", "nil", ""},
        {"StarBaseHelper:getStarBase():getBuildingOfType(99, 0)", "nil", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getBuildingByUID(20) ~= nil", "true", ""},
        {"StarBaseHelper:getBuildingByUID(12345)", "nil", ""},
        // Only unit research answers; a star port is no researcher.
        {"StarBaseHelper:getUnitResearcherByType(Building.btStarPort)", "nil", ""},
        {"StarBaseHelper:getUnitResearcherByType(-5)", "nil", "buildingType < Building::numBuildingTypes"},
        {"StarBaseHelper:getStarBase():getUnitResearchBuildingOfType(Building.btStarPort)", "nil",
         "buildingType == Building::btAcademy"},
        {"StarBaseHelper:getStarBase():getUnitResearchBuildingOfType(Building.btAcademy) ~= nil", "true", ""},
        {"StarBaseHelper:getStarBase():getDecoration(-1)", "nil", "(uint)index < mDecorations.size()"},
        {"StarBaseHelper:getDecorationsCount(28)", "-1", "decorationType < Decoration::numDecorationTypes"},
        {"StarBaseHelper:getDecorationsCount(-1)", "-1", "decorationType < Decoration::numDecorationTypes"},
        {"StarBaseHelper:getDecorationsCount(0)", "0", ""},
        {"StarBaseHelper:getSpaceShuttleUID()", "-1", ""},
        {"StarBaseHelper:getStarBase():getSpaceShuttle()", "nil", ""},
        {"StarBaseHelper:getSpecialOffersPtr(7)", "nil", "offerType < SOT_END"},
        {"StarBaseHelper:getSpecialOffersPtr(-1)", "nil", "offerType < SOT_END"},
        {"StarBaseHelper:getAndClearWantUpgradeInBuilding()", "-1", ""},
        {"(function() StarBaseHelper:setWantOpenShopForBuilding(Building.btStarPort) return "
         "StarBaseHelper:getAndClearWantOpenShopForBuilding() .. ',' .. "
         "StarBaseHelper:getAndClearWantOpenShopForBuilding() end)()",
         "9,57", ""},
        {"StarBaseHelper:getAdditionalDroneUID(-1)", "-1", "index >= 0 && index <"},
        {"StarBaseHelper:getMainHeadquartersLevel() > 0", "true", ""},
        {"StarBaseHelper:getStarBase():dev_saveChanges()", "false", "isDeveloper()"},
        {"StarBaseHelper:getStarBase():editorBuildingRemove(StarBaseHelper:getCurrentHQ())", "false",
         "object of class Building expected, got [Headquarters]"},
        // An object argument of another class is a warning and nil.
        {"StarBaseHelper:getStarBase():dev_buildingRemove(StarBaseHelper:getStarBase())", "false",
         "object of class Building expected, got [StarBase]"},
        {"StarBaseHelper:isHomeBuild()", kWithTools, ""},
        {"StarBaseHelper:getActiveAdvisorWithMinTimeLeft()", "nil", ""},
    });
}

TEST_F(StarBaseScript, TheFirstBuildingOfATypeComesAsItsClass) {
    loadBase(profileWith({{40, Building::btCorporateHQ, 1}, {30, Building::btSpaceShuttle, 1}}));
    check({
        {"StarBaseHelper:getStarBase():getCorporateHQ():getUID()", "40", ""},
        {"StarBaseHelper:getStarBase():getSpaceShuttle():getUID()", "30", ""},
        {"StarBaseHelper:getSpaceShuttle():getBuildingType()", "36", ""},
    });
}

TEST_F(StarBaseScript, AStarBaseOfAReplacedBaseIsALoggedErrorNotFreedMemory) {
    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    ASSERT_TRUE(
        run("old = StarBaseHelper:getStarBase() hq = StarBaseHelper:getBuildingAtIndex(Building.btAcademy, 0)"));
    // The session builds the next base while the old one still exists, then drops it.
    auto profile = profileIn(game_logic::profile_data::MODE_DEVELOPER);
    auto next = std::make_unique<gameAPI::StarBase>(profile, &mView);
    gameAPI::gStarBase = next.get();
    // Still alive but no longer current: a logged error and the fallback.
    check({
        {"old:getMode()", "6", "StarBase object of a star base that is no longer the current one"},
        {"old:getBuildingOfType(0, 0)", "nil", "no longer the current one"},
        {"old:dev_buildingRemove(hq)", "false", "no longer the current one"},
    });
    // Destroyed: the argument error, logged.
    mBase.reset();
    check({
        {"select(2, pcall(old.getMode, old)):find('object was already destroyed') ~= nil", "true",
         "StarBase object used after it was destroyed"},
        // The old base's building on the new base is refused before the model removes it.
        {"StarBaseHelper:getStarBase():dev_buildingRemove(hq)", "false", "Building object"},
        {"StarBaseHelper:getStarBase():getMode()", "4", ""},
    });
    gameAPI::gStarBase = nullptr;
    next.reset();
}

TEST_F(StarBaseScript, AStarBaseHandleIsRefusedWhenTheNextBaseTakesTheFreedAddress) {
    // Both bases live in one block, so the address check alone would take the old handle.
    void* block = ::operator new(sizeof(gameAPI::StarBase));
    auto own = profileIn(game_logic::profile_data::MODE_OWN);
    gameAPI::gStarBase = new (block) gameAPI::StarBase(own, &mView);
    ASSERT_TRUE(run("old = StarBaseHelper:getStarBase()"));
    gameAPI::gStarBase->~StarBase();
    auto developer = profileIn(game_logic::profile_data::MODE_DEVELOPER);
    gameAPI::gStarBase = new (block) gameAPI::StarBase(developer, &mView);
    ASSERT_EQ(static_cast<void*>(gameAPI::gStarBase), block);
    check({
        {"select(2, pcall(old.getMode, old)):find('object was already destroyed') ~= nil", "true",
         "StarBase object used after it was destroyed"},
        {"select(2, pcall(old.getBuildingsCount, old, 0)):find('object was already destroyed') ~= nil", "true",
         "StarBase object used after it was destroyed"},
        {"StarBaseHelper:getStarBase():getMode()", "4", ""},
    });
    gameAPI::StarBase* next = gameAPI::gStarBase;
    next->~StarBase();
    gameAPI::gStarBase = nullptr;
    ::operator delete(block);
}

TEST_F(StarBaseScript, AnObjectRemovedFromTheBaseIsRefused) {
    loadBase(profileIn(game_logic::profile_data::MODE_DEVELOPER));
    ASSERT_TRUE(run("sb = StarBaseHelper:getStarBase() wall = sb:dev_buildingCreate(Building.btWall, Vec2(10, 20))"));
    check({
        {"wall ~= nil", "true", ""},
        {"sb:dev_buildingRemove(wall)", "true", ""},
        {"sb:dev_buildingRemove(wall)", "false", "Building object"},
        {"sb:dev_buildingRemove(StarBaseHelper:getBuildingAtIndex(Building.btHeadquarters, 0))", "false",
         "Nobody can create or remove headquaters!"},
        // The test has no request queue: the flush is attempted, and reported there.
        {"sb:dev_saveChanges()", "true", "GSProtocol::hasQueue(gameAPIQueue)"},
    });
}

TEST_F(StarBaseScript, CorporationBonusIsOnePlusItsLevelsPercent) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    useDocumentText(25, head + "<array><dict><key>builds_attack</key><integer>15</integer></dict></array></plist>\n");
    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    check({{"string.format('%.4f', StarBaseHelper:getCorpBonus_buildingsDamageCoef())", "1.1500", ""}});
    useDocumentText(25, head + "<array><dict><key>add_capacity</key><integer>5</integer></dict></array></plist>\n");
    check({{"StarBaseHelper:getCorpBonus_buildingsDamageCoef()", "1", "attr.isValid()"}});
}

TEST_F(StarBaseScript, ShieldsAreBoughtOnTheOwnBaseOnly) {
    useDocumentText(20, kShieldDocument);
    auto profile = profileIn(game_logic::profile_data::MODE_OWN);
    auto* running = profile.add_shields();  // two days, 10 hours left
    running->set_type(game_logic::shield::SHIELD_TWO_DAYS);
    running->set_active(true);
    running->set_start_time(1000);
    running->set_end_time(1000 + 36000);
    running->set_reload_time(50);
    gameAPI::StarBase& base = loadBase(profile);
    takeActions();
    check({
        {"StarBaseHelper:getShieldFullTime()", "36000", ""},
        {"StarBaseHelper:getShieldReloadTime(Shield.stTwoDays)", "50", ""},
        {"StarBaseHelper:getShieldReloadTime(4)", "-1", "shieldType < numShieldTypes"},
        {"StarBaseHelper:getShieldRemainedTimeByType(-1)", "-1", "shieldType < numShieldTypes"},
        {"StarBaseHelper:canPurchase(Shield.stTwoDays)", "false", ""},  // reloading
        {"StarBaseHelper:canPurchase(Shield.stAfterBattle)", "false", "shieldType != stAfterBattle"},
        {"StarBaseHelper:canPurchase(4)", "false", "shieldType < numShieldTypes && mStarBase"},
        // A type the document lacks costs nothing.
        {"StarBaseHelper:canPurchase(Shield.stWeek)", "true", "attr.isValid()"},
        {"StarBaseHelper:canPurchase(Shield.stOneDay)", "true", ""},
        {"StarBaseHelper:purchase(Shield.stOneDay)", "true", ""},
        // One day on top of the ten hours left: 34 hours, and the full time with it.
        {"StarBaseHelper:getShieldRemainedTime()", "122400", ""},
        {"StarBaseHelper:getShieldFullTime()", "122400", ""},
        {"StarBaseHelper:getShieldRemainedTimeByType(Shield.stOneDay)", "122400", ""},
        {"StarBaseHelper:getShieldReloadTime(Shield.stOneDay)", "172800", ""},
        {"StarBaseHelper:getCrystals()", "90", ""},
        {"StarBaseHelper:purchase(Shield.stOneDay)", "false", "can"},
    });
    const std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "shield_purchase");
    EXPECT_EQ(actions[0].ints.at("shield_type"), 1);
    EXPECT_EQ(base.getCrystals(), 90);

    // When the shield ends every type reloads for its whole time, the after-battle one too.
    // The shield counts one second per update.
    for (int second = 0; second < 122400; ++second) base.getShield().update(1.0f);
    check({
        {"StarBaseHelper:isShieldActive()", "false", ""},
        {"StarBaseHelper:getShieldReloadTime(Shield.stOneDay)", "172800", ""},
        {"StarBaseHelper:getShieldReloadTime(Shield.stTwoDays)", "259200", ""},
        {"StarBaseHelper:getShieldReloadTime(Shield.stAfterBattle)", "3600", ""},
        {"StarBaseHelper:getShieldRemainedTimeByType(Shield.stOneDay)", "0", ""},
    });

    base.getPlayerInfoPtr()->setCrystals(9);
    check({{"StarBaseHelper:canPurchase(Shield.stTwoDays)", "false", ""}});
    loadBase(profileIn(game_logic::profile_data::MODE_GUEST));
    check({{"StarBaseHelper:canPurchase(Shield.stOneDay)", "false", "mStarBase->canChange()"},
           {"StarBaseHelper:getShieldFullTime()", "0", ""}});
}

TEST_F(StarBaseScript, SinglePlayerMissionsByIndex) {
    auto profile = profileIn(game_logic::profile_data::MODE_OWN);
    for (int i = 0; i < 70; ++i) {
        auto* mission = profile.add_company_missions();
        mission->set_id("singleplayer" + std::to_string(i + 1));
        mission->set_played(i == 0);
        mission->set_stars(i == 0 ? 3 : 0);
    }
    mLog->clear();
    loadBase(profile);
    int full = 0;
    for (const auto& a : mLog->assertions()) full += a.expression == "mMissions.canAdd()";
    EXPECT_EQ(full, 1);
    check({
        {"StarBaseHelper:getNumMissions()", "64", ""},
        {"StarBaseHelper:isMissionPlayed(0)", "true", ""},
        {"StarBaseHelper:getMissionNumStars(0)", "3", ""},
        {"StarBaseHelper:isMissionPlayed(63)", "false", ""},
        {"StarBaseHelper:getMissionNumStars(63)", "0", ""},
        {"StarBaseHelper:isMissionPlayed(64)", "false", "index >= 0 && index < (int)mMissions.size()"},
        {"StarBaseHelper:getMissionNumStars(-1)", "-1", "index >= 0 && index < (int)mMissions.size()"},
    });
    loadBase(profileIn(game_logic::profile_data::MODE_GUEST));
    check({{"StarBaseHelper:getNumMissions()", "0", ""},
           {"StarBaseHelper:getMissionNumStars(0)", "-1", "index >= 0 && index < (int)mMissions.size()"}});
}

TEST_F(StarBaseScript, CrystalsAndTheLeagueOfAnAttackAreTheAttackers) {
    auto profile = profileIn(game_logic::profile_data::MODE_ATTACK);
    auto* attacker = profile.mutable_attack_mode_data()->mutable_attacker_info();
    attacker->set_name("raider");
    attacker->set_crystals(777);
    attacker->set_league_id(1);
    attacker->set_league_not_seen(true);
    gameAPI::StarBase& base = loadBase(profile);
    gameAPI::PlayerLeague* league = base.getAttackInfoPtr()->getAttackerInfoPtr()->getLeague();
    check({
        {"StarBaseHelper:getCrystals()", "777", ""},
        {"StarBaseHelper:getStarBase():getCrystals()", "100", ""},
        {"StarBaseHelper:getAvailableLootCrystalsThisMission()", "100", ""},
        {"getmetatable(StarBaseHelper:getAttackerLeague()) == PlayerLeague", "true", ""},
    });
    EXPECT_EQ(pointerOf("StarBaseHelper:getAttackerLeague()"), league);
    EXPECT_NE(pointerOf("StarBaseHelper:getPlayerLeague()"), league);
    EXPECT_EQ(league->getLeagueId(), 1);
    EXPECT_FALSE(league->isPlayerSee());

    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    check({{"StarBaseHelper:getCrystals()", "100", ""}});
}

TEST_F(StarBaseScript, LeagueAndRankRecordsOfTheOwner) {
    auto profile = profileIn(game_logic::profile_data::MODE_OWN);
    auto* info = profile.mutable_player_info();
    info->set_league_id(99);  // beyond the headquarters' levels
    info->set_league_progress(40);
    auto* rating = info->mutable_rating();
    rating->set_current_rank(game_logic::ratings::RANK_CORPORAL);
    rating->set_medals(12);
    rating->set_is_gold(true);
    rating->set_strongest_top_position(7);
    gameAPI::StarBase& base = loadBase(profile);
    check({
        {"getmetatable(StarBaseHelper:getPlayerLeague()) == PlayerLeague", "true", ""},
        {"getmetatable(StarBaseHelper:getPlayerRankHelper()) == PlayerRank", "true", ""},
        {"rawequal(StarBaseHelper:getPlayerRankHelper(), StarBaseHelper:getPlayerRankHelper())", "false", ""},
    });
    gameAPI::PlayerLeague* league = base.getPlayerInfoPtr()->getLeague();
    EXPECT_EQ(pointerOf("StarBaseHelper:getPlayerLeague()"), league);
    EXPECT_EQ(league->getLeagueId(), gameAPI::Building::getMaxLevel(Building::btHeadquarters, false));
    EXPECT_EQ(league->getLeagueProgress(), 40);
    gameAPI::PlayerRank* rank = base.getPlayerRankHelper();
    EXPECT_EQ(pointerOf("StarBaseHelper:getPlayerRankHelper()"), rank);
    EXPECT_EQ(rank->getCurrentRank(), 2);
    EXPECT_EQ(rank->getMedals(), 12u);
    EXPECT_TRUE(rank->isGold());
    EXPECT_EQ(rank->getStrongestTopPlace(), 7);
}

TEST_F(StarBaseScript, AChosenLanguageIsReportedOnceTheBaseRuns) {
    const int before = localization::getCurrentLanguage();
    ASSERT_TRUE(localization::_setLanguageImpl(localization::lEnglish, false));
    gameAPI::StarBase& base = loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    takeActions();
    check({
        {"StarBaseHelper:setLanguage(18)", "false", "language < numLanguages"},
        {"StarBaseHelper:setLanguage(-1)", "false", "language < numLanguages"},
    });
    EXPECT_TRUE(takeActions().empty());
    // The same language switches nothing and is reported all the same.
    check({{"StarBaseHelper:setLanguage(0)", "true", ""}, {"StarBaseHelper:getLanguage()", "0", ""}});
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "set_localisation");
    EXPECT_EQ(actions[0].ints.at("localisation_type"), 1);

    // A base that does not run yet reports it when the game starts listening to input.
    base.stop();
    check({{"StarBaseHelper:setLanguage(0)", "true", ""}});
    EXPECT_TRUE(takeActions().empty());
    quv_sendEvent(EVENT_GAME_LISTENS_TO_INPUT);
    quv_sendEvent(EVENT_GAME_LISTENS_TO_INPUT);
    actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "set_localisation");
    localization::_setLanguageImpl(before, false);
}

TEST_F(StarBaseScript, TheEditorRemovesAnythingButTheHeadquarters) {
    auto profile = profileIn(game_logic::profile_data::MODE_EDITOR);
    auto* hq = profile.add_star_base_presets()->add_build_presets();
    hq->set_id(1);
    hq->mutable_position()->set_x(10);
    hq->mutable_position()->set_y(10);
    hq->set_type(game_logic::builds::BUILDING_HEADQUARTERS);
    loadBase(profile);
    ASSERT_TRUE(run("sb = StarBaseHelper:getStarBase()"));
    const std::string headquarters = std::to_string(mBase->getBuildingsCount(Building::btHeadquarters));
    check({
        {"sb:getMode()", "5", ""},
        {"sb:editorBuildingRemove(StarBaseHelper:getBuildingAtIndex(Building.btHeadquarters, 0))", "false",
         "Nobody can create or remove headquaters!"},
        {"sb:getBuildingsCount(Building.btHeadquarters)", headquarters.c_str(), ""},
        {"sb:editorBuildingRemove(nil)", "false", "mMode == modeEditor && building"},
        {"sb:editorDecorationRemove(nil)", "false", "mMode == modeEditor && decoration"},
    });
    if (mBase->getBuildingsCount(Building::btAcademy) > 0)
        check({{"sb:editorBuildingRemove(StarBaseHelper:getBuildingAtIndex(Building.btAcademy, 0))", "true", ""}});
}

TEST_F(StarBaseScript, ABuildingBoughtFromAScriptQueuesItsAction) {
    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    takeActions();
    check(
        {{"getmetatable(StarBaseHelper:createBuilding(Building.btWall, Vec2(30, 30), true)) == Building", "true", ""}});
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front().name, "add_building_with_discount");
    // No third argument reads as false, with the warning.
    check({{"StarBaseHelper:createBuilding(Building.btWall, Vec2(34, 30)) ~= nil", "true",
            "function must return a boolean"}});
    actions = takeActions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front().name, "add_building");
    check({{"StarBaseHelper:createBuilding(57, Vec2(38, 30))", "nil", "buildingType < Building::numBuildingTypes"}});
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(StarBaseScript, TwoHandlesOfOneBaseLiveApart) {
    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    check({
        {"rawequal(StarBaseHelper:getStarBase(), StarBaseHelper:getStarBase())", "false", ""},
        {"(function() local a, b = StarBaseHelper:getStarBase(), StarBaseHelper:getStarBase() a = nil "
         "collectgarbage() return b:getMode() end)()",
         "0", ""},
        {"StarBaseHelper:getMode() == StarBaseHelper:getStarBase():getMode()", "true", ""},
    });
}

TEST_F(StarBaseScript, DeveloperAttackGroups) {
    loadBase(profileIn(game_logic::profile_data::MODE_DEVELOPER));
    const int groups = mBase->getDeveloper().getNumDebugAttackGroups();
    const std::string added = std::to_string(groups);
    check({
        {"StarBaseHelperDev:dev_confAttackAddGroup()", added.c_str(), ""},
        {"StarBaseHelperDev:dev_confAttackGetNumGroups()", std::to_string(groups + 1).c_str(), ""},
        {("StarBaseHelperDev:dev_confUnitsGetCount(" + added + ", 0)").c_str(), "0", ""},
        {("StarBaseHelperDev:dev_confUnitsGetCount(" + added + ", 10)").c_str(), "-1", ""},
        {("StarBaseHelperDev:dev_confHeroesGetGrade(" + added + ", 3)").c_str(), "-1", ""},
        {("StarBaseHelperDev:dev_confUnitsGetLevel(-1, 0)"), "-1", ""},
        {("StarBaseHelperDev:dev_confUnitsSetup(" + added + ", 0, 5, 0)").c_str(), "false", ""},
    });
}

TEST_F(StarBaseScript, OutsideDeveloperModeGroupsAreReadOnly) {
    loadBase(profileIn(game_logic::profile_data::MODE_OWN));
    check({
        {"StarBaseHelperDev:dev_confAttackAddGroup()", "-1", "isDeveloper()"},
        {"StarBaseHelperDev:dev_confAttackRemoveGroup(0)", "false", "isDeveloper()"},
    });
}

TEST_F(StarBaseScript, TypeNameGlobals) {
    check({
        {"getInfo_getReferenceNumMissions()", "50", ""},
        {"getInfo_getReferenceMissionName(0)", "singleplayer01", ""},
        {"getInfo_getReferenceMissionName(49)", "singleplayer50", ""},
        {"getInfo_getReferenceMissionName(50)", "", "index >= 0 && index < getInfo_getReferenceNumMissions()"},
        {"getInfo_getReferenceMissionName(-1)", "", "index >= 0 && index < getInfo_getReferenceNumMissions()"},
        {"getInfo_getReferenceNumTutorialMissions()", "1", ""},
        {"getInfo_getReferenceTutorialMissionName(0)", "tutorial01", ""},
        {"getInfo_getReferenceTutorialMissionName(1)", "", "index >= 0"},
        {"getProtoBuildingTypeByBuildingType(0)", "1", ""},
        {"getProtoBuildingTypeByBuildingType(36)", "37", ""},
        {"getProtoBuildingTypeByBuildingType(37)", "37", "SpacePlatform is not a type of building proto!"},
        {"getProtoBuildingTypeByBuildingType(38)", "38", ""},
        {"getProtoBuildingTypeByBuildingType(57)", "57", "buildingType < numBuildingTypes"},
        {"getProtoBuildingTypeByBuildingType(-2)", "-2", "buildingType < numBuildingTypes"},
        {"getProtoUnitTypeByUnitType(0)", "1", ""},
        {"getProtoUnitTypeByUnitType(9)", "10", ""},
        {"getUnitTypeName(0)", "space_marine", ""},
        {"getUnitTypeName(9)", "heavy_robot", ""},
        {"getUnitTypeName(10)", "", "unitType < numUnitTypes"},
        {"getUnitTypeByName('heavy_robot')", "9", ""},
        {"getUnitTypeByName('tank')", "10", "Unknown unit type name!"},
        {"getUnitTypeByName()", "10", "Unknown unit type name!"},
        {"getHeroTypeByName('healer')", "2", ""},
        {"getHeroTypeName(3)", "", "type < numTypes"},
        {"getTechTypeName(4)", "emp_strike", ""},
        {"getTechTypeName(-1)", "", "techType < numTechTypes"},
    });
}

}  // namespace
}  // namespace lua_support_test
