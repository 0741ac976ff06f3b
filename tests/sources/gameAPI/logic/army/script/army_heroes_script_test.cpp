// UnitsHelper, HeroesHelper, Hero and HeroesInventory driven from scripts through the
// real registration lists on the full fixture base: values, fallbacks and assertions as
// tables of cases, the actions the hero methods queue, methods on the class tables, and
// hero handles kept across an inventory reload.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

game_logic::heroes::Hero heroRecord(int32_t type, uint32_t level, uint32_t grade) {
    game_logic::heroes::Hero record;
    record.set_hero_type(static_cast<game_logic::heroes::HeroType>(type + 1));
    record.set_level(level);
    record.set_grade(grade);
    return record;
}

class ArmyScript : public ScriptTest {
protected:
    // The fixture's own base with a tank (level 2, grade 2) and two killers; the
    // inventory and the heroes become the script globals "inventory", "tank", "killer2".
    gameAPI::StarBase& loadHeroes() {
        auto profile = profileWith({});
        auto* hq = profile.mutable_star_base()->mutable_builds(0);
        *hq->add_heroes() = heroRecord(0, 2, 2);
        auto killers = heroRecord(1, 5, 1);
        for (uint32_t uid : {0u, 1u}) killers.add_clones()->set_clone_number(uid);
        *hq->add_heroes() = killers;
        gameAPI::StarBase& base = loadBase(std::move(profile));
        setGlobal("inventory", &base.getHeroesInventory());
        setGlobal("tank", base.getHeroesInventory().getHero(0));
        setGlobal("killer2", base.getHeroesInventory().getHero(2));
        return base;
    }
    template <class T>
    void setGlobal(const char* name, T* object) {
        lua::push(L, object);
        lua_setglobal(L, name);
    }
};

TEST_F(ArmyScript, UnitsHelperReadsTheUnitsDocument) {
    loadBase(ownProfile());
    check({
        {"UnitsHelper:getUnitName(9)", "heavy_robot", ""},
        {"UnitsHelper:getUnitName(10)", "", "unitType < numUnitTypes"},
        {"UnitsHelper:getUnitType('battlecruiser')", "8", ""},
        {"UnitsHelper:getUnitType('tank')", "10", "!\"Unknown unit type name!\""},
        {"UnitsHelper:getUnitMaxLevel(0)", "3", ""},
        {"UnitsHelper:getUnitResourceCount(1, 1, false)", "40", ""},
        {"UnitsHelper:getUnitResourceType(0, 0)", "0", ""},
        {"UnitsHelper:getUnitPlacesCount(2, 0)", "3", ""},
        {"UnitsHelper:getUnitSpeed(0, 0)", "0", ""},
        {"UnitsHelper:getUnitFavoriteTargetDamageCoef(0, 0)", "1", ""},
        {"UnitsHelper:getUnitFavoriteTarget(0, 0)", "7", ""},
        {"UnitsHelper:getUnitResearcher(2, 0)", "11", ""},
        {"UnitsHelper:getUnitResearcherLevel(1, 0)", "2", ""},
        {"UnitsHelper:getUnitHealth(0, 99)", "0", "attr.isValid()"},
        {"UnitsHelper:getUnitResourceCount(0, 0)", "10", "function must return a boolean"},
    });
}

TEST_F(ArmyScript, TheTutorialsFirstMarinesAreFreeUntilTheFirstEnergyGenerator) {
    struct Case {
        bool tutorial;
        bool generator;
        std::vector<std::string> prices;  // marine level 1, marine level 2, grenadier level 1
    };
    for (const Case& c : {Case{true, false, {"0", "30", "40"}}, Case{true, true, {"20", "30", "40"}},
                          Case{false, false, {"20", "30", "40"}}}) {
        auto profile = c.generator ? profileWith({{30, gameAPI::Building::btEnergyGenerator, 1}}) : profileWith({});
        if (c.tutorial) profile.mutable_tutorial()->set_complete(false);
        loadBase(std::move(profile));
        EXPECT_EQ(eval("UnitsHelper:getUnitResourceCount(0, 1, false)"), c.prices[0]) << c.tutorial << c.generator;
        EXPECT_EQ(eval("UnitsHelper:getUnitResourceCount(0, 2, false)"), c.prices[1]);
        EXPECT_EQ(eval("UnitsHelper:getUnitResourceCount(1, 1, false)"), c.prices[2]);
    }
}

TEST_F(ArmyScript, HeroesHelperReadsTheHeroesDocumentAndTheBase) {
    loadHeroes();
    check({
        {"HeroesHelper:getHeroHealth(0, 2, 2)", "220", ""},
        {"HeroesHelper:getHeroDPS(0, 2, 2)", "22", ""},
        {"HeroesHelper:getHeroRange(0, 1)", "2.25", ""},
        {"HeroesHelper:getHeroShootOverWall(0, 1)", "true", ""},
        {"HeroesHelper:getHeroTargetType(0, 2)", "3", "!\"Unknown target type name!\""},
        {"HeroesHelper:getHeroPriorityTargetType(0, 1)", "1", ""},
        {"HeroesHelper:getHeroPriorityTargetType(0, 2)", "2", ""},
        {"HeroesHelper:getHeroPriorityTargetType(0, 3)", "1", "!\"Unknown priority target type name!\""},
        {"HeroesHelper:getHeroFavoriteTargetDamageCoef(0, 2)", "1", ""},
        {"HeroesHelper:getDamageTypeName(0)", "unit", ""},
        {"HeroesHelper:getDamageTypeName(2)", "", "damageType < numDamageTypes"},
        {"HeroesHelper:getHeroAbilityParameterInt(2, 1, 'hp_recover_percent')", "20", ""},
        {"HeroesHelper:getHeroAbilityParameterFloat(2, 1, 'radius')", "3.5", ""},
        {"HeroesHelper:getHeroLevelUpTime(0, 5) == HeroesHelper:getHeroLevelUpTime(2, 5)", "true", ""},
        {"HeroesHelper:getHeroLevelUpTime(1, 5)", "5400", ""},
        {"HeroesHelper:getHeroLevelUpCost(1, 5)", "1000", ""},
        {"HeroesHelper:getHeroLevelUpResourceType(0, 5)", "0", ""},
        {"HeroesHelper:getNumCardForUpgrade(0, 3)", "30", ""},
        {"HeroesHelper:getNumModuleSlot(1, 1)", "0", ""},
        {"HeroesHelper:getNumModuleSlot(2, 1)", "-1", "moduleSlots >= 0"},
        {"HeroesHelper:getMaxLevel(0, 2)", "11", ""},
        {"HeroesHelper:getMaxGrade(0)", "3", ""},
        {"HeroesHelper:getMaxGradeWithoutResearch(0)", "2", ""},
        {"HeroesHelper:getAbilityTypeByHeroType(2)", "2", ""},
        {"HeroesHelper:getAbilityTypeByHeroType(7)", "3", ""},
    });
}

TEST_F(ArmyScript, OnlyTheFirstHeroOfATypeCountsForAnyUpgradeOrLevelUp) {
    gameAPI::StarBase& base = loadHeroes();
    EXPECT_EQ(eval("HeroesHelper:canUpgradeOrLevelUpAny()"), "true");  // the tank can level up
    base.getHeroesInventory().getHero(0)->mLevel = 11;
    EXPECT_EQ(eval("HeroesHelper:canUpgradeOrLevelUpAny()"), "false");
    // The second killer is at a lower level than the first, which is at its maximum.
    base.getHeroesInventory().getHero(2)->mLevel = 1;
    EXPECT_EQ(eval("killer2:canLevelUp()"), "true");
    EXPECT_EQ(eval("HeroesHelper:canUpgradeOrLevelUpAny()"), "false");
    ASSERT_TRUE(base.getHeroesInventory().addHeroCards(1, 5));  // grade 2 of the killer
    EXPECT_EQ(eval("HeroesHelper:canUpgradeOrLevelUpAny()"), "true");
}

TEST_F(ArmyScript, HeroMethodsReadAndChangeTheHero) {
    loadHeroes();
    takeActions();
    check({
        {"Hero:getTypeName(1)", "killer", ""},
        {"Hero:getTypeName(3)", "", "type < numTypes"},
        {"Hero:getAbilityTypeName(0)", "full_shield", ""},
        {"(Hero:getLevel())", "nil", "needs an object"},
        {"tank:getType()", "0", ""},
        {"tank:getLevel()", "2", ""},
        {"tank:getMaxLevel()", "11", ""},
        {"tank:getGrade()", "2", ""},
        {"tank:getHeroAbility()", "0", ""},
        {"tank:getAttackSlotNumber(false)", "-1", ""},
        {"tank:getAttackSlotNumber(true)", "-1", ""},
        {"tank:isEnabledForAttack(true)", "false", ""},
        {"tank:isEnabledForDefense()", "false", ""},
        {"tank:getHeroPadUID()", "0", ""},
        {"tank:setToAttack(false, 2, true)", "true", ""},
        {"tank:setToAttack(false, 3, true)", "false", ""},
        {"tank:getAttackSlotNumber(false)", "2", ""},
        {"inventory:getFreeAttackerSlot(false)", "1", ""},
        {"tank:isRepairInProgress()", "false", ""},
        {"tank:getNumCrystalsForFinishRepair()", "-1", ""},
        {"tank:canFinishRepair()", "false", ""},
        {"tank:getRepairRemainedTime()", "-1", "mRepairProcess"},
        {"tank:getLevelUpRemainedTime()", "-1", "mLevelUpProcess"},
        {"tank:getLevelUpTotalTime()", "-1", "mLevelUpProcess"},
        {"tank:hasDrone()", "false", ""},
        {"tank:isUpgradeAvailable()", "true", ""},
        {"tank:canUpgrade()", "false", ""},
        {"tank:isNeedShowNewLevel()", "false", ""},
        {"tank:isLevelUpAvailable()", "true", ""},
        {"tank:startLevelUp()", "true", ""},
        {"tank:isLevelUpInProgress()", "true", ""},
        {"tank:getLevelUpTotalTime()", "3600", ""},
        {"tank:canLevelUpInstantly()", "false", ""},
        {"tank:cancelLevelUp()", "true", ""},
        {"tank:levelUpInstantly(true)", "true", ""},
        {"tank:getLevel()", "3", ""},
        {"tank:isNeedShowNewLevel()", "true", ""},
        {"(tank:newLevelShowed())", "nil", ""},
        {"tank:isNeedShowNewLevel()", "false", ""},
    });
    std::vector<std::string> names;
    for (const auto& a : takeActions()) names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"hero_enable_to_attack", "hero_research_start", "hero_research_cancel",
                                               "hero_research_finish_instantly", "clear_show_new_hero_level"}));
}

TEST_F(ArmyScript, HeroesInventoryUnlocksWithCards) {
    gameAPI::StarBase& base = loadHeroes();
    takeActions();
    check({
        {"(HeroesInventory:getHeroCardNum(2))", "nil", "needs an object"},
        {"inventory:getHeroCardNum(2)", "0", ""},
        {"inventory:getHeroCardNum(3)", "0", "heroType < Hero::numTypes"},
        {"inventory:canUnlockHero(2)", "false", ""},
        {"inventory:unlockHero(2)", "nil", ""},
        {"inventory:isTutorial()", "false", ""},
    });
    EXPECT_EQ(base.getHeroesInventory().getCount(), 3);
    ASSERT_TRUE(base.getHeroesInventory().addHeroCards(2, 4));
    check({
        {"inventory:getHeroCardNum(2)", "4", ""},
        {"inventory:canUnlockHero(2)", "true", ""},
        // The unlock sends the pending actions at once; this fixture has no request queue.
        {"inventory:unlockHero(2):getType()", "2", "GSProtocol::hasQueue(gameAPIQueue)"},
        {"inventory:getHeroCardNum(2)", "1", ""},
        {"inventory:canUnlockHero(2)", "false", ""},
    });
    const auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "hero_upgrade");
    EXPECT_EQ(actions[0].ints.at("hero_type"), 3);
}

TEST_F(ArmyScript, AHeroKeptAcrossAnInventoryReloadIsRefused) {
    gameAPI::StarBase& base = loadHeroes();
    EXPECT_EQ(eval("tank:getLevel()"), "2");
    base.getHeroesInventory().clear();
    ASSERT_TRUE(base.getHeroesInventory().load(heroRecord(0, 3, 2), false, false));
    mLog->clear();
    const std::string answer = eval("tank:getLevel()");
    EXPECT_NE(answer.find("object was already destroyed"), std::string::npos) << answer;
    EXPECT_TRUE(mLog->contains("Hero object used after it was destroyed")) << mLog->text();
    // The inventory itself lives on and hands out its new hero.
    EXPECT_EQ(eval("inventory:getFreeAttackerSlot(false)"), "1");
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace lua_support_test
