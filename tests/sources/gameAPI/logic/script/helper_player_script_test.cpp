// StarBaseHelper's player methods on the fixture base: the module bonuses of units, heroes
// and towers (the own inventory and the attacker's), the heroes and their repairs, the
// chat list and ban, the one-shot notices with their actions, the resources kept outside
// the storages and the feature objects; and what each gives without a current base.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/account.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "tests/sources/gameAPI/logic/ModulesFixture.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

using gameAPI::Module;
using starbase_test::WireModule;
using Profile = game_logic::profile_data::ProfileData;

// Units: attack and unit shield; towers: attack; hero attack modules: attack. The stats
// are small so that the sums read plainly: level 1 gives 15 attack and 4 shield, level 2
// 20 attack; for heroes level 1 gives 5 (simple) and 7 (rare).
const std::string kModules =
    std::string(kPlistHead) +
    "<dict><key>module_attributes</key><dict><key>attributes_by_group</key><dict>"
    "<key>units</key><dict><key>simple</key><array><string>attack</string><string>unit_shield</string></array></dict>"
    "<key>towers</key><dict><key>simple</key><array><string>attack</string></array></dict>"
    "<key>heroes_attack</key><dict><key>simple</key><array><string>attack</string></array>"
    "<key>rare</key><array><string>attack</string></array></dict>"
    "</dict></dict>"
    "<key>module_stat</key><array><dict/>"
    "<dict><key>tier1_attack</key><integer>15</integer><key>tier1_unit_shield</key><integer>4</integer></dict>"
    "<dict><key>tier1_attack</key><integer>20</integer></dict></array>"
    "<key>module_stat_for_hero</key><array><dict/>"
    "<dict><key>tier1_attack</key><integer>5</integer><key>tier2_attack</key><integer>7</integer></dict></array>"
    "</dict></plist>";

class HelperPlayerScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(34, kModules);
    }
    void TearDown() override {
        account::_setAuthenticatedID("", false);
        ScriptTest::TearDown();
    }

    static game_logic::heroes::Hero heroRecord(int32_t type) {
        game_logic::heroes::Hero record;
        record.set_hero_type(static_cast<game_logic::heroes::HeroType>(type + 1));
        record.set_level(1);
        record.set_grade(1);
        return record;
    }
};

TEST_F(HelperPlayerScriptTest, TowerAndHeroModulesOfTheOwnInventory) {
    Profile profile = ownProfile();
    auto* modules = profile.mutable_star_base()->mutable_modules();
    for (const WireModule& m : {WireModule{Module::tTowerGatling, Module::tSimple, 2, true},
                                WireModule{Module::tHeroTank_attack, Module::tSimple, 1},
                                WireModule{Module::tHeroTank_attack, Module::tRare, 1}})
        starbase_test::addWireModule(modules, m);
    gameAPI::Inventory& inventory = loadBase(profile).getInventory();
    // Slots 0 and 2 of the tank hold 5 and 7; slot 1 stays empty.
    ASSERT_TRUE(inventory.activateModuleToHero(
        inventory.getModuleByTypeAndTier(Module::tHeroTank_attack, Module::tSimple), 0, 0));
    ASSERT_TRUE(inventory.activateModuleToHero(
        inventory.getModuleByTypeAndTier(Module::tHeroTank_attack, Module::tRare), 0, 2));
    check({
        // towers: the ground, antimatter and space variants share the module
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btGattlingTower, 0)", "120", ""},
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btSpaceGattlingTower, 0)", "120", ""},
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btGattlingTower, 1)", "100", ""},
        {"StarBaseHelper:getModuleLevelForBuilding(Building.btGattlingTower)", "2", ""},
        {"StarBaseHelper:getModuleTierForBuilding(Building.btGattlingTower)", "0", ""},
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btRocketLauncher, 0)", "100", ""},
        {"StarBaseHelper:getModuleLevelForBuilding(Building.btRocketLauncher)", "1", ""},
        {"StarBaseHelper:getModuleLevelForBuilding(Building.btHeadquarters)", "1", "type < Module::numTypes"},
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btGattlingTower, 13)", "100", "attribute < numAttributes"},
        // hero slots: no 100 is added, empty slots count nothing
        {"StarBaseHelper:getModuleCoefForHero(0, 0, true)", "12", ""},
        {"StarBaseHelper:getModuleCountForHero(0, true)", "2", ""},
        {"StarBaseHelper:getModuleLevelForHero(0, 0, true)", "1", ""},
        {"StarBaseHelper:getModuleLevelForHero(0, 1, true)", "0", ""},
        {"StarBaseHelper:getModuleTierForHero(0, 2, true)", "1", ""},
        {"StarBaseHelper:getModuleTierForHero(0, 1, true)", "3", ""},
        {"StarBaseHelper:getModuleTierForHero(0, 3, true)", "3", ""},
        {"StarBaseHelper:getModuleLevelForHero(0, -1, true)", "0", ""},
        {"StarBaseHelper:getModuleCoefForHero(1, 0, true)", "0", ""},
        {"StarBaseHelper:getModuleCoefForHero(3, 0, true)", "0", "heroType < Hero::numTypes"},
        {"StarBaseHelper:getModuleTierForHero(3, 0, true)", "3", "heroType < Hero::numTypes"},
        // the own base has no attacker
        {"StarBaseHelper:getModuleCoefForHero(0, 0, false)", "0", ""},
        {"StarBaseHelper:getModuleTierForHero(0, 0, false)", "3", ""},
        {"StarBaseHelper:getModuleCoefForUnit(0, 0)", "100", ""},
        {"StarBaseHelper:getModuleValueForUnit(0, 0)", "0", ""},
    });
}

TEST_F(HelperPlayerScriptTest, UnitAndHeroModulesOfTheAttacker) {
    Profile profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    auto* data = profile.mutable_attack_mode_data();
    auto* attacker = data->mutable_attacker_info();
    attacker->set_name("Attacker");
    attacker->set_exp(0);
    attacker->set_rank(1);
    attacker->set_trophies(0);
    attacker->set_is_tutorial(false);
    data->set_attacker_hq_level(4);
    for (const WireModule& m : {WireModule{Module::tUnitMarine, Module::tSimple, 1, true},
                                WireModule{Module::tUnitGrenadier, Module::tSimple, 2, false},
                                WireModule{Module::tHeroKiller_attack, Module::tSimple, 1, true}})
        starbase_test::addWireModule(data->mutable_modules(), m);
    loadBase(profile);
    check({
        {"StarBaseHelper:getModuleCoefForUnit(0, 0)", "115", ""},
        {"StarBaseHelper:getModuleValueForUnit(0, 0)", "15", ""},
        // a shield is reported and still computed
        {"StarBaseHelper:getModuleCoefForUnit(0, 3)", "104", "attribute != gameAPI::Module::aShield"},
        {"StarBaseHelper:getModuleValueForUnit(0, 3)", "4", ""},
        {"StarBaseHelper:getModuleCoefForUnit(0, 2)", "100", ""},
        // an inactive module counts nothing
        {"StarBaseHelper:getModuleCoefForUnit(1, 0)", "100", ""},
        {"StarBaseHelper:getModuleCoefForUnit(10, 0)", "100", "type < Module::numTypes"},
        {"StarBaseHelper:getModuleValueForUnit(0, 13)", "0", "attribute < numAttributes"},
        {"StarBaseHelper:getModuleCoefForHero(1, 0, false)", "5", ""},
        {"StarBaseHelper:getModuleCountForHero(1, false)", "1", ""},
        {"StarBaseHelper:getModuleCoefForHero(1, 0, true)", "0", ""},
        // the base's own towers still read the base's inventory
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btGattlingTower, 0)", "100", ""},
        // no battle, so no spawned unit
        {"StarBaseHelper:getArmyType(12345)", "0", "mBaseObjectIdOffset != -1"},
        {"StarBaseHelper:isItMyBase()", "false", ""},
        {"StarBaseHelper:isInCorporation()", "false", ""},
    });
}

TEST_F(HelperPlayerScriptTest, HeroesAndTheirRepairs) {
    mClock.setServerTime(10000);
    Profile profile = ownProfile();
    auto* hq = profile.mutable_star_base()->mutable_builds(0);
    // Two tanks in repair with 100 s and 300 s left, and a killer ready.
    auto tanks = heroRecord(0);
    for (uint32_t clone : {0u, 1u}) {
        auto* c = tanks.add_clones();
        c->set_clone_number(clone);
        c->set_repair_start_time(clone == 0 ? 9900 : 9800);
        c->set_repair_end_time(clone == 0 ? 10100 : 10300);
    }
    *hq->add_heroes() = tanks;
    *hq->add_heroes() = heroRecord(1);
    loadBase(profile);
    check({
        {"StarBaseHelper:getHeroesCount()", "3", ""},
        {"StarBaseHelper:getHeroesCountByType(0)", "2", ""},
        {"StarBaseHelper:getTotalHeroRepairRemainedTime(0)", "300", ""},
        {"StarBaseHelper:getTotalHeroRepairTime(0)", "700", ""},
        {"StarBaseHelper:getAvailableHeroesCount(0)", "0", ""},
        {"StarBaseHelper:getAvailableHeroesCount(1)", "1", ""},
        {"StarBaseHelper:getTotalHeroRepairRemainedTime(1)", "0", ""},
        {"StarBaseHelper:getFirstHeroInRepair(0):getType()", "0", ""},
        {"StarBaseHelper:getFirstHeroInRepair(1)", "nil", ""},
        {"StarBaseHelper:getHeroByType(1):getType()", "1", ""},
        {"StarBaseHelper:getHeroByType(2)", "nil", ""},
        {"StarBaseHelper:getHeroByID(2):getType()", "1", ""},
        {"StarBaseHelper:getHeroByID(3)", "nil", "Try get hero from HeroesInventory by wrong id(3), heroes_count = 3!"},
        {"StarBaseHelper:getHeroByID(-1)", "nil", "by wrong id(-1)"},
        {"getmetatable(StarBaseHelper:getHeroInventory()) == HeroesInventory", "true", ""},
        {"StarBaseHelper:startLevelUp(2)", "0", ""},
    });
    // The level-up of the first killer starts or is refused by the model; 1 either way.
    EXPECT_EQ(eval("StarBaseHelper:startLevelUp(1)"), "1");
}

TEST_F(HelperPlayerScriptTest, ChatNoticesAndResourcesWithoutStorage) {
    mClock.setServerTime(1000);
    Profile profile = ownProfile();
    profile.set_chat_ban_end_time(2000);
    profile.add_ignored_chat_players("alice");
    profile.add_ignored_chat_players("bob");
    profile.set_rate_popup_needed(true);
    profile.set_heroes_discount_duration(600);
    profile.set_strongest_top_notification(true);
    profile.set_galaxy_imperor_name("Emperor");
    auto* hearts = profile.add_resources_without_storage();
    hearts->set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(53 + 1));
    hearts->set_count(4);
    loadBase(profile);
    takeActions();
    check({
        {"StarBaseHelper:getNumIgnoredPlayersInChat()", "2", ""},
        {"StarBaseHelper:getIgnoredPlayerInChat(1)", "bob", ""},
        {"StarBaseHelper:getIgnoredPlayerInChat(-1)", "", ""},
        {"StarBaseHelper:getIgnoredPlayerInChat(2)", "", ""},
        {"StarBaseHelper:isBannedInChat()", "true", ""},
        {"StarBaseHelper:timestampBannedInChat()", "2000", ""},
        {"StarBaseHelper:getReplayType()", "0", ""},
        {"StarBaseHelper:rateIsNeedShowPopup()", "true", ""},
        {"StarBaseHelper:hasStrongestTopNotif()", "true", ""},
        {"StarBaseHelper:getGalaxyImperorName()", "Emperor", ""},
        {"StarBaseHelper:getHeroesDiscountDuration()", "600", ""},
        {"StarBaseHelper:getEndHeroesDiscountTimestamp()", "0", ""},
        {"StarBaseHelper:getResourceWS(53)", "4", ""},
        {"StarBaseHelper:getResourceWS(0)", "0", ""},
        {"StarBaseHelper:getResourceTypeByNameWS('heart')", "53", ""},
        {"StarBaseHelper:getResourceTypeByNameWS('')", "55", "name && *name"},
        {"StarBaseHelper:getResourceTypeByNameWS('Heart')", "55", "!\"Unknown resource name!\""},
        {"StarBaseHelper:getResourceTypeNameWS(0)", "headquarters_card", ""},
        {"StarBaseHelper:getResourceTypeNameWS(54)", "heart_event", ""},
        {"StarBaseHelper:getResourceTypeNameWS(55)", "", "rt < numResourceWSTypes"},
        {"StarBaseHelper:isWarGamesUnlocked()", "false", ""},
    });
    // Every name leads back to its own type.
    EXPECT_EQ(eval("(function() for t = 0, 54 do if StarBaseHelper:getResourceTypeByNameWS("
                   "StarBaseHelper:getResourceTypeNameWS(t)) ~= t then return t end end return 'all' end)()"),
              "all");

    // The list is the server's: ignoring someone only tells it.
    ASSERT_TRUE(run("StarBaseHelper:ignorePlayerInChat('carol') StarBaseHelper:blamePlayerInChat('dave')"));
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "chat_ignore_user");
    EXPECT_EQ(actions[0].texts["player_id"], "carol");
    EXPECT_EQ(actions[1].name, "chat_blame_user");
    EXPECT_EQ(eval("StarBaseHelper:getNumIgnoredPlayersInChat()"), "2");

    // One-shot notices: flags cleared here, actions for the server.
    ASSERT_TRUE(run("StarBaseHelper:rateOnShowPopup() StarBaseHelper:clearStrongestTopNotif()"));
    EXPECT_EQ(eval("StarBaseHelper:rateIsNeedShowPopup()"), "false");
    EXPECT_EQ(eval("StarBaseHelper:hasStrongestTopNotif()"), "false");
    EXPECT_TRUE(takeActions().empty());
    ASSERT_TRUE(run("StarBaseHelper:rateOnPopupCloseWithoutAction() StarBaseHelper:setPlayerSeeTemporaryDroneWindow()"
                    " StarBaseHelper:setPlayerSeeDiscountV2()"));
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"close_rate_window", "player_see_temporary_drone_window",
                                                       "player_see_discount_v2"}));

    // The discount's end is set once, from the first time the window is seen.
    ASSERT_TRUE(run("StarBaseHelper:setPlayerSeeHeroesUnlockWindow()"));
    mClock.setServerTime(1500);
    ASSERT_TRUE(run("StarBaseHelper:setPlayerSeeHeroesUnlockWindow()"));
    EXPECT_EQ(eval("StarBaseHelper:getEndHeroesDiscountTimestamp()"), "1600");
    EXPECT_EQ(actionNames(),
              (std::vector<std::string>{"player_see_heroes_unlock_window", "player_see_heroes_unlock_window"}));

    // Analytics texts are cut to what an action parameter holds.
    const std::string longLabel(70, 'x');
    ASSERT_TRUE(run("StarBaseHelper:hudAnalytics('open_shop', '" + longLabel + "')"));
    actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "ui_action");
    EXPECT_EQ(actions[0].texts["event_type"], "open_shop");
    EXPECT_EQ(actions[0].texts["label_type"], std::string(63, 'x'));

    mClock.setServerTime(2000);
    EXPECT_EQ(eval("StarBaseHelper:isBannedInChat()"), "false");
}

TEST_F(HelperPlayerScriptTest, TheLocalPlayersBaseAndItsCorporation) {
    Profile profile = ownProfile();
    auto* corporation = profile.mutable_corporation_info();
    corporation->set_id("corp-7");
    corporation->set_name("Seven");
    corporation->set_level(1);
    corporation->set_trophies(0);
    corporation->set_player_position("member");
    gameAPI::StarBase& base = loadBase(profile);
    EXPECT_EQ(eval("StarBaseHelper:isItMyBase()"), "false");
    EXPECT_EQ(eval("StarBaseHelper:isInCorporation()"), "false");
    account::_setAuthenticatedID(base.getPlayerId(), false);
    EXPECT_EQ(eval("StarBaseHelper:isItMyBase()"), "true");
    EXPECT_EQ(eval("StarBaseHelper:isInCorporation()"), "true");
    // A longer id that starts alike is another player.
    account::_setAuthenticatedID((std::string(base.getPlayerId()) + "0").c_str(), false);
    EXPECT_EQ(eval("StarBaseHelper:isItMyBase()"), "false");
}

TEST_F(HelperPlayerScriptTest, FeatureObjectsAndTheFallbacksWithoutABase) {
    loadBase(ownProfile());
    check({
        {"getmetatable(StarBaseHelper:getDefenseInfo()) == DefenseInfo", "true", ""},
        {"getmetatable(StarBaseHelper:getAuthorization()) == Authorization", "true", ""},
        {"getmetatable(StarBaseHelper:getRewardForChooseOffer()) == RewardForChooseOffer", "true", ""},
        {"getmetatable(StarBaseHelper:getShopOffers()) == ShopOffers", "true", ""},
        // objects the model does not hold yet
        {"getmetatable(StarBaseHelper:getCurrentDuelInfo()) == DuelInfo", "true", ""},
        {"getmetatable(StarBaseHelper:getWarGames()) == WarGames", "true", ""},
        {"getmetatable(StarBaseHelper:getCorporatWars()) == CorporateWars", "true", ""},
        {"getmetatable(StarBaseHelper:getCorpMassacre()) == CorpMassacre", "true", ""},
        {"getmetatable(StarBaseHelper:getPlayerMassacre()) == PlayerMassacre", "true", ""},
        {"getmetatable(StarBaseHelper:getSpaceMap()) == SpaceMap", "true", ""},
        {"getmetatable(StarBaseHelper:getAttackerSpaceMap()) == SpaceMap", "true", ""},
        {"type(StarBaseHelper:getPower('base_total_hp'))", "number", ""},
        {"StarBaseHelper:getBuildingPower(999999)", "0", ""},
    });

    mBase.reset();
    check({
        {"StarBaseHelper:getReplayType()", "6", "gStarBase != nullptr"},
        {"StarBaseHelper:getModuleCoefForUnit(0, 0)", "100", "gStarBase != nullptr"},
        {"StarBaseHelper:getModuleCoefForBuilding(Building.btGattlingTower, 0)", "100", "gStarBase != nullptr"},
        {"StarBaseHelper:getModuleLevelForBuilding(Building.btGattlingTower)", "1", "gStarBase != nullptr"},
        {"StarBaseHelper:getModuleTierForHero(0, 0, true)", "3", "gStarBase != nullptr"},
        {"StarBaseHelper:getGalaxyImperorName()", "", "gStarBase != nullptr"},
        {"StarBaseHelper:getIgnoredPlayerInChat(0)", "", "gStarBase != nullptr"},
        {"StarBaseHelper:getHeroByID(0)", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:getDefenseInfo()", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:getShopOffers()", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:isItMyBase()", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:rateIsNeedShowPopup()", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:startLevelUp(0)", "0", "gStarBase != nullptr"},
        // the name lookups need no base
        {"StarBaseHelper:getResourceTypeByNameWS('heart')", "53", ""},
        {"StarBaseHelper:getResourceTypeNameWS(53)", "heart", ""},
    });
    EXPECT_TRUE(run("StarBaseHelper:rateOnShowPopup() StarBaseHelper:hudAnalytics('a', 'b')"));
    EXPECT_TRUE(takeActions().empty());
}

}  // namespace
}  // namespace lua_support_test
