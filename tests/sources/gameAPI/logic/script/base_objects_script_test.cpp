// Garbage, Decoration and Shield from scripts on a fixture base: removing garbage with a
// drone or at once, selling decorations on the own base only, shield configuration, the
// case-sensitive type names, and handles of removed objects.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/resources.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

// An asteroid costs 100 titan and a minute; a titan wagon 40 energy and an hour.
const std::string kGarbageDocument = std::string(kPlistHead) +
                                     "<dict><key>asteroid1</key><dict><key>remove_time</key><string>1m</string>"
                                     "<key>remove_cost_resource</key><string>titan</string>"
                                     "<key>remove_cost</key><integer>100</integer></dict>"
                                     "<key>titan_wagon</key><dict><key>remove_time</key><string>1h</string>"
                                     "<key>remove_cost_resource</key><string>energy</string>"
                                     "<key>remove_cost</key><integer>40</integer></dict></dict></plist>\n";

// A Russian flag costs 30 crystals; one, two, then three of them by headquarters level.
const std::string kDecorationDocument = std::string(kPlistHead) +
                                        "<dict><key>flag_rus</key><dict><key>cost_crystals</key><integer>30</integer>"
                                        "</dict></dict></plist>\n";
const std::string kDecorationLimitDocument = std::string(kPlistHead) +
                                             "<dict><key>flag_rus</key><array><integer>0</integer><integer>1</integer>"
                                             "<integer>2</integer><integer>3</integer></array></dict></plist>\n";

const std::string kShieldDocumentText =
    std::string(kPlistHead) +
    "<dict><key>one_day</key><dict><key>duration_days</key><string>1d</string><key>reload_days</key>"
    "<string>2d</string><key>crystal_cost</key><integer>10</integer></dict>"
    "<key>week</key><dict><key>duration_days</key><string>1w</string></dict></dict></plist>\n";

class BaseObjectsScript : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(15, kGarbageDocument);
        useDocumentText(16, kDecorationDocument);
        useDocumentText(17, kDecorationLimitDocument);
        useDocumentText(20, kShieldDocumentText);
    }

    // The fixture's base with an asteroid (uid 50, 5 crystals), a titan wagon (uid 51) and
    // a Russian flag (uid 60), in the given mode.
    gameAPI::StarBase& loadObjects(game_logic::profile_data::StarBaseEnterMode mode) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(mode);
        auto* record = profile.mutable_star_base();
        for (auto [uid, type, crystals] : {std::tuple{50u, game_logic::garbage::GARBAGE_ASTEROID1, 5u},
                                           std::tuple{51u, game_logic::garbage::GARBAGE_TITAN_WAGON, 0u}}) {
            auto* g = record->add_garbages();
            g->set_uid(uid);
            g->mutable_position()->set_x(10);
            g->mutable_position()->set_y(12);
            g->set_type(type);
            g->set_sprite(2);
            g->set_decal(3);
            g->set_fallen(false);
            g->set_crystals(crystals);
        }
        auto* d = record->add_decorations();
        d->set_uid(60);
        d->mutable_position()->set_x(3);
        d->mutable_position()->set_y(4);
        d->set_type(game_logic::decorations::DECORATION_FLAG_RUS);
        gameAPI::StarBase& base = loadBase(profile);
        EXPECT_TRUE(run("sb = StarBaseHelper:getStarBase() asteroid = sb:getGarbageByIndex(0)"
                        " wagon = sb:getGarbageByIndex(1) flag = sb:getDecoration(0)"));
        return base;
    }
};

TEST_F(BaseObjectsScript, GarbageIsRemovedByADroneForCrystalsAndExperience) {
    gameAPI::StarBase& base = loadObjects(game_logic::profile_data::MODE_OWN);
    const int32_t titan = base.getResource(gameAPI::resources::rtTitan);
    check({
        {"asteroid:getUID() .. ' ' .. asteroid:getGarbageType()", "50 0", ""},
        {"asteroid:getPosition().x .. ',' .. asteroid:getPosition().y", "12,14", ""},
        {"asteroid:getSprite() .. asteroid:getDecal() .. asteroid:getNumCrystals()", "235", ""},
        {"asteroid:getResourceType() .. ' ' .. asteroid:getResourceCount()", "0 100", ""},
        {"wagon:getResourceType() .. ' ' .. wagon:getResourceCount()", "1 40", ""},
        {"asteroid:getPhantomDronePadDroneUID()", "-1", ""},
        // Nothing runs yet: the times are asserted, the rest is quiet.
        {"tostring(asteroid:isRemoving()) .. tostring(asteroid:hasDrone()) .. asteroid:droneUID()", "falsefalse-1", ""},
        {"asteroid:getRemoveTime()", "0", "mRemoveProcess"},
        {"asteroid:getRemoveRemainedTime()", "0", "mRemoveProcess"},
        {"asteroid:cancelRemove()", "false", "isRemoving()"},
        {"asteroid:hasFallen()", "false", ""},
        {"asteroid:setFallen()", "true", ""},
        {"asteroid:setFallen()", "false", ""},
        {"asteroid:hasFallen()", "true", ""},
        {"asteroid:canRemove()", "true", ""},
        {"asteroid:startRemove()", "true", ""},
        {"asteroid:canRemove()", "false", ""},
        {"asteroid:startRemove()", "false", "can"},
        {"tostring(asteroid:isRemoving()) .. tostring(asteroid:hasDrone())", "truetrue", ""},
        {"asteroid:getRemoveTime() .. ' ' .. asteroid:getRemoveRemainedTime()", "60 60", ""},
        // A cancel gives back half the price, and the removal can start again.
        {"asteroid:cancelRemove()", "true", ""},
        {"asteroid:isRemoving()", "false", ""},
    });
    EXPECT_EQ(base.getResource(gameAPI::resources::rtTitan), titan - 50);
    ASSERT_EQ(eval("asteroid:startRemove()"), "true");
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"garbage_mark_falled", "garbage_remove_start",
                                                        "garbage_remove_cancel", "garbage_remove_start"}));
    step(20.0f);
    EXPECT_EQ(eval("asteroid:getRemoveRemainedTime()"), "40");

    const int32_t crystals = base.getCrystals();
    const int32_t exp = base.getExp();
    step(45.0f);
    EXPECT_TRUE(mView.called("onGarbageRemoved(50)"));
    EXPECT_EQ(base.getCrystals(), crystals + 5);
    EXPECT_EQ(base.getExp(), exp + 7);  // the whole square root of 60 seconds
    EXPECT_EQ(base.getGarbageCount(), 1);
    // The wagon goes at once: no price, no crystals.
    check({{"select('#', wagon:removeInstantly())", "0", ""}});
    EXPECT_TRUE(mView.called("onGarbageRemoved(51)"));
    EXPECT_EQ(base.getGarbageCount(), 0);
    EXPECT_EQ(base.getCrystals(), crystals + 5);
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"garbage_remove_force"}));
}

// Handles of garbage a removal destroyed are refused with a logged error; their memory
// is never read.
TEST_F(BaseObjectsScript, HandlesOfRemovedGarbageAndSoldDecorationsAreRefused) {
    loadObjects(game_logic::profile_data::MODE_OWN);
    ASSERT_TRUE(run("wagonCopy = wagon:asGarbage() wagon:removeInstantly() flagCopy = flag:asDecoration()"
                    " flag:tutor_sell()"));
    check({
        {"select(2, pcall(wagon.getUID, wagon)):find('object was already destroyed') ~= nil", "true",
         "Garbage object used after it was destroyed"},
        {"select(2, pcall(Garbage.removeInstantly, wagonCopy)):find('object was already destroyed') ~= nil", "true",
         "Garbage object used after it was destroyed"},
        {"select(2, pcall(flag.sell, flagCopy)):find('object was already destroyed') ~= nil", "true",
         "Decoration object used after it was destroyed"},
        {"select(2, pcall(flag.getPosition, flag)):find('object was already destroyed') ~= nil", "true",
         "Decoration object used after it was destroyed"},
        // The base's own methods refuse them as arguments too.
        {"sb:dev_garbageRemove(wagon)", "false", "object used after it was destroyed"},
        {"asteroid:getUID()", "50", ""},
    });
}

TEST_F(BaseObjectsScript, GarbageTypeNamesAreCaseSensitive) {
    loadObjects(game_logic::profile_data::MODE_OWN);
    check({
        {"Garbage:getTypeByName('titan_wagon')", "8", ""},
        {"asteroid:getTypeByName('phantom_dron_pod')", "25", ""},
        {"Garbage:getTypeByName('Titan_Wagon')", "26", "Unknown garbage type name!"},
        {"Garbage:getTypeByName(5)", "26", "Unknown garbage type name!"},
        {"Garbage:getTypeName(25)", "phantom_dron_pod", ""},
        {"Garbage:getTypeName(Garbage.gtOldGenerator)", "old_generator", ""},
        {"Garbage:getTypeName(26)", "", "type < numGarbageTypes"},
        {"Garbage:getTypeName(-1)", "", "type < numGarbageTypes"},
        {"asteroid.numGarbageTypes", "26", ""},
        {"Garbage:asGarbage()", "nil", ""},
        {"getmetatable(asteroid:asGarbage()) == Garbage", "true", ""},
        {"select(2, pcall(Garbage.getTypeName, 5, 1)):find('luaL_Garbage expected') ~= nil", "true", ""},
        {"select(2, pcall(Garbage.getUID, flag)):find('luaL_Garbage expected') ~= nil", "true", ""},
        {"select('#', Garbage.getUID(Garbage))", "0", "needs an object and was called on the class table"},
    });
}

TEST_F(BaseObjectsScript, DecorationsAreMovedAndSoldOnTheOwnBase) {
    gameAPI::StarBase& base = loadObjects(game_logic::profile_data::MODE_OWN);
    const int32_t crystals = base.getCrystals();
    check({
        {"flag:getUID() .. ' ' .. flag:getDecorationType()", "60 0", ""},
        {"flag:getPosition().x .. ',' .. flag:getPosition().y", "5,6", ""},
        {"flag:setPosition(Vec2(5.7, 6.2))", "false", ""},
        {"flag:setPosition(Vec2(9, 6))", "true", ""},
        {"flag:canSell() and Decoration:canSell()", "true", ""},
        {"Decoration:getInfo_costCrystalsCount(Decoration.dtFlagRus)", "30", ""},
        {"Decoration:getInfo_maxCount(0, 2)", "2", ""},
        {"Decoration:getInfo_maxCount(0, 9)", "3", ""},
        {"Decoration:getInfo_maxCount(0, 0)", "0", "limitElem.isValid() && (headquartersLevel >= 1)"},
        {"Decoration:getTypeByName('dec_bones')", "26", ""},
        {"Decoration:getTypeByName('DEC_BONES')", "28", "Unknown decoration type name!"},
        {"Decoration:getTypeName(27)", "dec_old_spaceship", ""},
        {"Decoration:getTypeName(28)", "", "type < numDecorationTypes"},
        {"Decoration:asDecoration()", "nil", ""},
        {"flag.dtBones", "26", ""},
    });
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"decoration_set_position"}));
    // Half the price back (the restore percent of the resources document).
    check({{"flag:sell()", "true", ""}});
    EXPECT_TRUE(mView.called("onDecorationSold(60)"));
    EXPECT_EQ(base.getCrystals(), crystals + 15);
    EXPECT_EQ(base.getNumDecorations(), 0);
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"decoration_sell"}));
}

TEST_F(BaseObjectsScript, TheTutorialRemovesADecorationWithoutARefund) {
    gameAPI::StarBase& base = loadObjects(game_logic::profile_data::MODE_OWN);
    const int32_t crystals = base.getCrystals();
    check({{"flag:tutor_sell()", "true", ""}});
    EXPECT_TRUE(mView.called("onDecorationSold(60)"));
    EXPECT_EQ(base.getCrystals(), crystals);
    EXPECT_EQ(base.getNumDecorations(), 0);
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"decoration_remove"}));
}

// A visited base's decoration used to vanish on sell, with no refund and nothing sent.
TEST_F(BaseObjectsScript, AVisitedBasesDecorationIsNotSold) {
    gameAPI::StarBase& base = loadObjects(game_logic::profile_data::MODE_GUEST);
    const int32_t crystals = base.getCrystals();
    check({
        {"flag:sell()", "false", "Decoration:sell works on the own base only"},
        {"flag:getUID()", "60", ""},
    });
    EXPECT_FALSE(mView.called("onDecorationSold(60)"));
    EXPECT_EQ(base.getNumDecorations(), 1);
    EXPECT_EQ(base.getCrystals(), crystals);
}

TEST_F(BaseObjectsScript, ShieldTypesAreReadOnTheClassTable) {
    check({
        {"Shield:getInfo_shieldDurationDays(Shield.stOneDay)", "86400", ""},
        {"Shield:getInfo_shieldReloadDays(Shield.stOneDay)", "172800", ""},
        {"Shield:getInfo_shieldCrystalCost(Shield.stOneDay)", "10", ""},
        {"Shield:getInfo_shieldDurationDays(Shield.stWeek)", "604800", ""},
        {"Shield:getInfo_shieldReloadDays(Shield.stWeek)", "0", ""},
        {"Shield:getInfo_shieldCrystalCost(4)", "0", "shieldType < numShieldTypes"},
        {"Shield:getInfo_shieldDurationDays(Shield.stTwoDays)", "0", "attr.isValid()"},
        {"Shield:getTypeName(3)", "after_battle", ""},
        {"Shield:getTypeName(4)", "", "shieldType < numShieldTypes"},
        {"select(2, pcall(Shield.getTypeName, 'x', 1)):find('luaL_Shield expected') ~= nil", "true", ""},
    });
}

}  // namespace
}  // namespace lua_support_test
