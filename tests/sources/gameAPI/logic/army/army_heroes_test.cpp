// Heroes and the hero inventory on the full fixture base with tests/data/starbase/full/
// heroes.plist: the readers of the heroes document, loading clones, attack slots, cards,
// unlocking and added clones, the level-up and attack flows with their actions, the
// other modes, and the hero pad that finds its heroes when the base loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/resources.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::Hero;
using gameAPI::HeroesInventory;

game_logic::heroes::Hero heroRecord(int32_t type, uint32_t level, uint32_t grade) {
    game_logic::heroes::Hero record;
    record.set_hero_type(static_cast<game_logic::heroes::HeroType>(type + 1));
    record.set_level(level);
    record.set_grade(grade);
    return record;
}

void addClone(game_logic::heroes::Hero& record, uint32_t uid, uint32_t repairEnd) {
    auto* clone = record.add_clones();
    clone->set_clone_number(uid);
    clone->set_received_damage(uid * 10);
    clone->set_repair_end_time(repairEnd);
    clone->set_repair_start_time(repairEnd ? repairEnd - 60 : 0);
}

class HeroesTest : public FullBaseTest {
protected:
    HeroesInventory& heroes() { return mBase->getHeroesInventory(); }
    // The fixture's own base with heroes given to its headquarters' record.
    gameAPI::StarBase& loadWithHeroes(const std::vector<game_logic::heroes::Hero>& records,
                                      const std::vector<std::tuple<uint32_t, int32_t, uint32_t>>& builds = {}) {
        auto profile = profileWith(builds);
        for (const auto& r : records) *profile.mutable_star_base()->mutable_builds(0)->add_heroes() = r;
        return loadBase(std::move(profile));
    }
};

TEST_F(HeroesTest, ReadersOfTheHeroesDocument) {
    struct Case {
        const char* what;
        int32_t value;
        int32_t expected;
        const char* asserted;
    };
    for (const Case& c : std::vector<Case>{
             {"max level, 12 levels, max_hero_level 20", Hero::getMaxLevel(0, 2), 11, ""},
             {"max level at grade 1", Hero::getMaxLevel(0, 1), 5, ""},
             {"max grade", Hero::getMaxGrade(0, false), 3, ""},
             {"max grade without research", Hero::getMaxGrade(0, true), 2, ""},
             {"max grade without research, no flag", Hero::getMaxGrade(1, true), 2, ""},
             {"health: level hp + grade hp", Hero::getHealth(0, 2, 2), 220, ""},
             {"dps", Hero::getDPS(0, 3, 1), 31, ""},
             {"level 0 reads the first entry", Hero::getHealth(0, 0, 1), 110, ""},
             {"target air", Hero::getTargetType(0, 1), 1, ""},
             {"target empty", Hero::getTargetType(0, 2), 3, "!\"Unknown target type name!\""},
             {"priority favorite", Hero::getPriorityTargetType(0, 1), 1, ""},
             {"priority empty", Hero::getPriorityTargetType(0, 2), 2, ""},
             {"priority unknown", Hero::getPriorityTargetType(0, 3), 1, "!\"Unknown priority target type name!\""},
             {"favorite target tower", Hero::getFavoriteTarget(0, 1), 2, ""},
             {"favorite target empty", Hero::getFavoriteTarget(0, 2), 7, ""},
             {"favorite target unknown", Hero::getFavoriteTarget(0, 3), 7, "!\"Unknown building group name!\""},
             {"module slots missing", Hero::getNumModuleSlot(1, 1), 0, ""},
             {"module slots negative", Hero::getNumModuleSlot(2, 1), -1, "moduleSlots >= 0"},
             {"cards for grade 2", Hero::getNumCardForUpgrade(0, 2), 20, ""},
             {"ability int", Hero::getAbilityParameterInt(1, "shots_count"), 3, ""},
             {"ability of a fourth type", Hero::getAbilityParameterInt(3, "shots_count"), 0,
              "type < AbilityType::numAbilityTypes"},
             {"ability type of a hero type", Hero::getAbilityTypeByHeroType(2), 2, ""},
             {"ability type of no hero type", Hero::getAbilityTypeByHeroType(7), 3, ""},
             {"level-up resource", Hero::getLevelUpResourceType(2), gameAPI::resources::rtTitan, ""},
         }) {
        EXPECT_EQ(c.value, c.expected) << c.what;
    }
    mLog->clear();
    EXPECT_FLOAT_EQ(Hero::getFavoriteTargetDamageCoef(0, 1), 2.5f);
    EXPECT_FLOAT_EQ(Hero::getFavoriteTargetDamageCoef(0, 2), 1.0f);
    EXPECT_FLOAT_EQ(Hero::getAbilityParameterFloat(0, "shield_percent"), 0.75f);
    EXPECT_TRUE(mLog->assertions().empty());
    EXPECT_STREQ(Hero::getDamageTypeName(1), "splash");
    EXPECT_STREQ(Hero::getDamageTypeName(2), "");
    EXPECT_TRUE(mLog->asserted("damageType < numDamageTypes"));
    EXPECT_EQ(Hero::getHealth(0, 0, 1), 110);
    EXPECT_TRUE(mLog->asserted("level > 0"));
}

TEST_F(HeroesTest, ClonesLoadPerModeAndRepairState) {
    auto record = heroRecord(0, 2, 2);
    addClone(record, 0, 0);
    addClone(record, 1, 4000000000u);
    addClone(record, 4, 0);
    record.set_tutorial(true);
    loadBase(ownProfile());
    struct Case {
        bool skipRepairing;
        bool firstOnly;
        std::vector<int32_t> clones;
    };
    for (const Case& c : {Case{true, false, {0, 4}}, Case{false, false, {0, 1, 4}}, Case{true, true, {0}}}) {
        HeroesInventory inventory(mBase.get());
        ASSERT_TRUE(inventory.load(record, c.skipRepairing, c.firstOnly));
        std::vector<int32_t> clones;
        for (int32_t i = 0; i < inventory.getCount(); ++i) clones.push_back(inventory.getHero(i)->getCloneUID());
        EXPECT_EQ(clones, c.clones);
        EXPECT_TRUE(inventory.isTutorial());
    }
    HeroesInventory inventory(mBase.get());
    ASSERT_TRUE(inventory.load(record, false, false));
    EXPECT_EQ(inventory.getHero(1)->getReceiveDamage(), 10);
    EXPECT_EQ(inventory.getHero(1)->getRepairTotalTime(), 60);

    // A level beyond the grade's maximum is refused.
    EXPECT_FALSE(inventory.load(heroRecord(0, 6, 1), false, false));
    EXPECT_TRUE(mLog->asserted("!\"Fail to load, invalid hero params!\""));
    EXPECT_EQ(inventory.getHeroByID(7), nullptr);
    EXPECT_TRUE(mLog->contains("Try get hero from HeroesInventory by wrong id(7), heroes_count = 3!"));
}

TEST_F(HeroesTest, FreeAttackerSlotIsTheSmallestUnusedOne) {
    loadBase(ownProfile());
    struct Case {
        std::vector<int32_t> slots;
        int32_t expected;
    };
    for (const Case& c : {Case{{1, 3}, 2}, Case{{1, 2, 3}, -1}, Case{{}, 1}, Case{{-1, -1}, 1}}) {
        HeroesInventory inventory(mBase.get());
        for (int32_t slot : c.slots) {
            Hero* hero = inventory.addHero(0);
            hero->mAttackSlot = slot;
            hero->mSpaceAttackSlot = 1;
        }
        EXPECT_EQ(inventory.getFreeAttackerSlot(false), c.expected);
        EXPECT_EQ(inventory.getFreeAttackerSlot(true), c.slots.empty() ? 1 : 2);
    }
}

TEST_F(HeroesTest, CardsUnlockHeroesAndAddedHeroesAreClones) {
    loadWithHeroes({heroRecord(1, 1, 1)});
    takeActions();
    EXPECT_TRUE(heroes().hasHeroCards(0, 0));
    EXPECT_FALSE(heroes().hasHeroCards(0, 1));
    EXPECT_TRUE(heroes().spendHeroCards(0, 0));
    EXPECT_FALSE(heroes().canUnlockHero(0));
    EXPECT_EQ(heroes().unlockHero(0), nullptr);
    EXPECT_EQ(heroes().getCount(), 1);

    ASSERT_TRUE(heroes().addHeroCards(0, 12));
    EXPECT_EQ(heroes().getHeroCardNum(0), 12u);
    EXPECT_FALSE(heroes().canUnlockHero(1));  // a killer exists, whatever the cards
    Hero* tank = heroes().unlockHero(0);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(heroes().getHeroCardNum(0), 2u);
    EXPECT_EQ(tank->getLevel(), 1);
    EXPECT_EQ(tank->getGrade(), 1);
    EXPECT_EQ(tank->getAttackSlotNumber(false), -1);
    EXPECT_EQ(tank->getAttackSlotNumber(true), -1);
    EXPECT_FALSE(tank->isEnabledForAttack(false));
    EXPECT_TRUE(mView.called("onUpdatePower()"));

    EXPECT_FALSE(heroes().addHeroCards(3, 1));
    EXPECT_TRUE(mLog->asserted("heroType < Hero::numTypes"));
    EXPECT_FALSE(heroes().addHeroCards(0, -1));
    EXPECT_TRUE(mLog->asserted("cardNum >= 0"));

    heroes().getHero(0)->mCloneUID = 4;
    Hero* clone = heroes().addHero(1);
    EXPECT_EQ(clone->getCloneUID(), 5);
    EXPECT_TRUE(clone->isAddedClone());
    Hero* healer = heroes().addHero(2);
    EXPECT_EQ(healer->getCloneUID(), 0);
    EXPECT_FALSE(healer->isAddedClone());
    EXPECT_EQ(heroes().getHeroesCountByType(1), 2);
}

TEST_F(HeroesTest, AttackSlotsChangeAtOnceAndQueueTheirActions) {
    loadWithHeroes({heroRecord(0, 2, 2)});
    Hero* tank = heroes().getHero(0);
    takeActions();
    EXPECT_TRUE(tank->setToAttack(false, 2, true));
    EXPECT_FALSE(tank->setToAttack(false, 3, true));
    EXPECT_TRUE(tank->setToAttack(true, 1, true));
    EXPECT_TRUE(tank->setToAttack(true, 0, false));
    EXPECT_EQ(tank->getAttackSlotNumber(false), 2);
    EXPECT_EQ(tank->getAttackSlotNumber(true), -1);
    EXPECT_TRUE(tank->isEnabledForAttack(false));
    const std::vector<Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "hero_enable_to_attack");
    EXPECT_EQ(actions[0].ints.at("hero_type"), 1);
    EXPECT_EQ(actions[0].ints.at("slot_number"), 2);
    EXPECT_EQ(actions[1].name, "hero_enable_to_space_attack");
    EXPECT_EQ(actions[2].name, "hero_disable_to_space_attack");
}

TEST_F(HeroesTest, LevelUpStartsCancelsAndStopsAtTheMaximum) {
    loadWithHeroes({heroRecord(0, 4, 1), heroRecord(1, 5, 1)});
    Hero* tank = heroes().getFirstHero(0);
    Hero* killer = heroes().getFirstHero(1);
    takeActions();
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    ASSERT_TRUE(tank->canLevelUp());
    ASSERT_TRUE(tank->startLevelUp());
    EXPECT_TRUE(tank->isLevelUpInProgress());
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - 1000);
    EXPECT_GT(tank->getLevelUpRemainedTime(), 0.0f);
    EXPECT_TRUE(mView.called("onHeroLevelUpStarted(0)"));

    // Level 5 costs 1000; half of it comes back.
    ASSERT_TRUE(tank->cancelLevelUp());
    EXPECT_FALSE(tank->isLevelUpInProgress());
    EXPECT_EQ(tank->getLevel(), 4);
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - 500);
    std::vector<std::string> names;
    for (const Action& a : takeActions()) names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"hero_research_start", "hero_research_cancel"}));

    mLog->clear();
    EXPECT_FLOAT_EQ(tank->getLevelUpRemainedTime(), -1.0f);
    EXPECT_TRUE(mLog->asserted("mLevelUpProcess"));
    EXPECT_FALSE(tank->hasDrone());

    // The killer is at its grade's maximum.
    EXPECT_FALSE(killer->isLevelUpAvailable());
    EXPECT_FALSE(killer->canLevelUp());
    mLog->clear();
    EXPECT_FALSE(killer->levelUpInstantly());
    EXPECT_TRUE(mLog->asserted("can"));
    EXPECT_TRUE(takeActions().empty());
}

// The HUD's question: only the first clone of each type counts.
TEST_F(HeroesTest, AnyUpgradeOrLevelUpAsksTheFirstHeroOfEachType) {
    auto killers = heroRecord(1, 5, 1);
    for (uint32_t uid : {0u, 1u}) killers.add_clones()->set_clone_number(uid);
    loadWithHeroes({heroRecord(0, 2, 2), killers});
    EXPECT_TRUE(heroes().canUpgradeOrLevelUpAny());  // the tank can level up
    heroes().getHero(0)->mLevel = 11;
    EXPECT_FALSE(heroes().canUpgradeOrLevelUpAny());
    // The second killer is below the first, which is at its maximum.
    heroes().getHero(2)->mLevel = 1;
    ASSERT_TRUE(heroes().getHero(2)->canLevelUp());
    EXPECT_FALSE(heroes().canUpgradeOrLevelUpAny());
    ASSERT_TRUE(heroes().addHeroCards(1, 5));  // grade 2 of the killer
    EXPECT_TRUE(heroes().canUpgradeOrLevelUpAny());
}

// The readers by type: clones repair side by side, so the longest repair is the type's.
TEST_F(HeroesTest, RepairReadersByType) {
    auto killers = heroRecord(1, 2, 1);
    addClone(killers, 0, 0);
    addClone(killers, 3, 1700000300u);
    addClone(killers, 5, 1700000600u);
    loadWithHeroes({killers, heroRecord(0, 1, 1)});
    EXPECT_EQ(heroes().getFirstHeroInRepair(1), heroes().getHero(1));
    EXPECT_EQ(heroes().getAvailableHeroesCount(1), 1);
    EXPECT_EQ(heroes().getTotalHeroRepairTime(1), 120);
    EXPECT_FLOAT_EQ(heroes().getTotalHeroRepairRemainedTime(1), 600.0f);
    EXPECT_EQ(heroes().getFirstHeroInRepair(0), nullptr);
    EXPECT_EQ(heroes().getAvailableHeroesCount(0), 1);
    EXPECT_EQ(heroes().getTotalHeroRepairTime(0), 0);
    EXPECT_EQ(heroes().startLevelUp(2), 0);  // no such hero
}

TEST_F(HeroesTest, ARepairFinishedForCrystalsQueuesTheCloneAndFreesTheHero) {
    auto killers = heroRecord(1, 2, 1);
    addClone(killers, 0, 0);
    addClone(killers, 3, 1700000600u);  // ten minutes of repair left
    loadWithHeroes({killers});
    takeActions();
    Hero* healthy = heroes().getHero(0);
    Hero* damaged = heroes().getHero(1);
    EXPECT_FALSE(healthy->isRepairInProgress());
    EXPECT_EQ(healthy->getNumCrystalsForFinishRepair(), -1);
    ASSERT_TRUE(damaged->isRepairInProgress());
    EXPECT_FLOAT_EQ(damaged->getRepairRemainedTime(), 600.0f);
    const int32_t price = damaged->getNumCrystalsForFinishRepair();
    ASSERT_GT(price, 0);
    ASSERT_LE(price, mBase->getCrystals());
    const int32_t crystals = mBase->getCrystals();
    ASSERT_TRUE(damaged->canFinishRepair());
    ASSERT_TRUE(damaged->finishRepair());
    EXPECT_FALSE(damaged->isRepairInProgress());
    EXPECT_EQ(damaged->getFinishRepairTimestamp(), 0);
    EXPECT_EQ(mBase->getCrystals(), crystals - price);
    EXPECT_TRUE(mView.called("onHeroRepairCallback(1)"));
    const std::vector<Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "hero_repair_finish_now");
    EXPECT_EQ(actions[0].ints.at("hero_type"), 2);
    EXPECT_EQ(actions[0].ints.at("clone_uid"), 3);
}

// Clones of a type repair one after another: finishing one shortens the later repairs
// of the type by the time it had left; other types keep theirs.
TEST_F(HeroesTest, FinishingARepairShortensTheLaterRepairsOfItsType) {
    auto killers = heroRecord(1, 2, 1);
    addClone(killers, 3, 1700000300u);
    addClone(killers, 5, 1700000900u);
    auto tanks = heroRecord(0, 2, 1);
    addClone(tanks, 1, 1700000700u);
    loadWithHeroes({killers, tanks});
    Hero* first = heroes().findHero(1, 3);
    Hero* second = heroes().findHero(1, 5);
    Hero* tank = heroes().findHero(0, 1);
    ASSERT_TRUE(first && second && tank);
    ASSERT_FLOAT_EQ(first->getRepairRemainedTime(), 300.0f);
    ASSERT_TRUE(first->finishRepair());
    EXPECT_FALSE(first->isRepairInProgress());
    EXPECT_FLOAT_EQ(second->getRepairRemainedTime(), 600.0f);
    EXPECT_FLOAT_EQ(tank->getRepairRemainedTime(), 700.0f);
}

// The headquarters hands its processes to the hero and tells it when they end; a hero
// told of an end it has no process for changes nothing.
TEST_F(HeroesTest, ProcessEndsReachTheHeroThatRunsThem) {
    loadWithHeroes({heroRecord(0, 4, 1)});
    Hero* tank = heroes().getFirstHero(0);
    mLog->clear();
    tank->onLevelUpFinished(false);
    tank->onRepairFinished();
    EXPECT_TRUE(mLog->asserted("isLevelUpInProgress()"));
    EXPECT_TRUE(mLog->asserted("isRepairInProgress()"));
    EXPECT_EQ(tank->getLevel(), 4);
    EXPECT_FALSE(tank->isNeedShowNewLevel());
    EXPECT_FALSE(mView.called("onHeroLevelUpComplete(0)"));
    EXPECT_FALSE(mView.called("onHeroRepairCallback(0)"));

    // Clearing a process that was never set, and setting one of another kind of hero, are
    // reported; the process is stored whatever.
    tank->setLevelUpProcess(nullptr);
    EXPECT_TRUE(mLog->asserted("(mLevelUpProcess && !process) || (!mLevelUpProcess && process)"));
    auto* repair = static_cast<gameAPI::HeroRepairProcess*>(gameAPI::Process::create(
        gameAPI::Process::HeroRepair, mBase.get(), mBase->getBuildingOfType(gameAPI::Building::btHeadquarters, 0)));
    ASSERT_NE(repair, nullptr);
    repair->setHero(1, 0);
    tank->setRepairProcess(repair);
    EXPECT_TRUE(mLog->asserted("process->getHeroType() == mType"));
    EXPECT_TRUE(tank->isRepairInProgress());
    tank->onRepairFinished();
    delete repair;
    EXPECT_FALSE(tank->isRepairInProgress());
    EXPECT_TRUE(mView.called("onHeroRepairCallback(0)"));

    // A level-up that runs out completes on the hero.
    takeActions();
    ASSERT_TRUE(tank->startLevelUp());
    for (int i = 0; i < 100 && tank->isLevelUpInProgress(); ++i) step(3600.0f);
    EXPECT_FALSE(tank->isLevelUpInProgress());
    EXPECT_FALSE(mLog->asserted("processFound"));  // the headquarters listed the level-up
    EXPECT_EQ(tank->getLevel(), 5);
    EXPECT_TRUE(tank->isNeedShowNewLevel());
    EXPECT_TRUE(mView.called("onHeroLevelUpComplete(0)"));
}

TEST_F(HeroesTest, OutsideTheOwnModeHeroesHaveNoHeadquarters) {
    auto profile = profileWith({});
    profile.set_mode(game_logic::profile_data::MODE_GUEST);
    *profile.mutable_star_base()->mutable_builds(0)->add_heroes() = heroRecord(0, 2, 2);
    loadBase(std::move(profile));
    Hero* tank = heroes().getHero(0);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->mHQ, nullptr);
    mLog->clear();
    EXPECT_FALSE(tank->startLevelUp());
    EXPECT_TRUE(mLog->asserted("mHQ != nullptr"));
    EXPECT_FALSE(tank->canFinishRepair());
    EXPECT_TRUE(tank->setToAttack(false, 1, true));
    EXPECT_EQ(tank->getAttackSlotNumber(false), 1);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(HeroesTest, TheHeroPadFindsItsHeroesWhenTheBaseLoads) {
    auto profile = profileWith({{35, Building::btHeroPad, 1}});
    auto record = heroRecord(1, 2, 1);
    addClone(record, 0, 0);
    addClone(record, 1, 0);
    *profile.mutable_star_base()->mutable_builds(0)->add_heroes() = record;
    for (auto& build : *profile.mutable_star_base()->mutable_builds())
        if (build.id() == 35) build.mutable_hero_defender()->set_hero_type(game_logic::heroes::HERO_KILLER);
    gameAPI::StarBase& base = loadBase(std::move(profile));
    auto* pad = static_cast<gameAPI::HeroPad*>(base.findBuilding(35));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->getHeroesSize(), 2);
    EXPECT_EQ(pad->getHeroType(), 1);
    for (int32_t i = 0; i < heroes().getCount(); ++i) {
        EXPECT_EQ(heroes().getHero(i)->getHeroPadUID(), 35u);
        EXPECT_TRUE(heroes().getHero(i)->isEnabledForDefense());
    }
    EXPECT_FALSE(mLog->asserted("!\"There is no loaded hero!\""));
}

}  // namespace
}  // namespace starbase_test
