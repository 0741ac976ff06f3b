#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/tower_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "tests/sources/gameplay/logic/technologies/TechFixture.h"

namespace {

using techs_logic::AirStrikeUpdateLogic;
using techs_logic::DurtyBombUpdateLogic;
using techs_logic::EarthquakeUpdateLogic;
using techs_logic::EmpStrikeUpdateLogic;
using techs_logic::HackingUpdateLogic;

// A tower that never fires.
class QuietTower : public towers_logic::TowerLogicBase {
public:
    using TowerLogicBase::TowerLogicBase;
    void attack() override {}
};

class TechDefensersTest : public tech_test::TechTest {
protected:
    // The fixture's base (headquarters uid 1, drone pod uid 2, titan storage uid 3) as the
    // attacked one, each building with a logic whose script reference is 100 + its uid.
    void loadBase() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        load(profile);
        for (int32_t uid : {1, 2, 3}) {
            auto* logic = new BuildingUpdateLogic(addPosition({10.f * uid, 10.f}, 3));
            logic->setScriptRef(100 + uid);
            logic->setBuildingUID(gameAPI::gStarBase, uid);
            mBuildings.emplace_back(logic);
        }
    }
    BuildingUpdateLogic* building(int32_t uid) { return mBuildings[static_cast<size_t>(uid - 1)].get(); }
    // A tower logic of script reference `ref` bound to the base's building `uid` (the
    // fixture's base has no tower: the rates follow the bound building's type).
    QuietTower* addTower(int32_t ref, int32_t uid, glm::vec2 cell) {
        auto* tower = new QuietTower(addPosition(cell, 3));
        tower->setScriptRef(ref);
        tower->setBuildingUID(gameAPI::gStarBase, uid);
        mBuildings.emplace_back(tower);
        return tower;
    }

    // The defender hits so far: (script reference, amount), and their debug copies agree.
    std::vector<std::pair<int32_t, double>> hits() const {
        std::vector<std::pair<int32_t, double>> out;
        for (const tech_test::Call& c : callsOf("inflictDamageToDefenser"))
            out.emplace_back(c.args[0].scriptRef, c.args[1].number);
        std::vector<std::pair<int32_t, double>> debug;
        for (const tech_test::Call& c : callsOf("techDebug_inflictDamageToDefenser"))
            debug.emplace_back(c.args[0].scriptRef, c.args[1].number);
        EXPECT_EQ(out, debug);
        return out;
    }

    void TearDown() override {
        mTechs.clear();
        mBuildings.clear();
        TechTest::TearDown();
    }

    std::vector<std::unique_ptr<BuildingUpdateLogic>> mBuildings;
};

TEST_F(TechDefensersTest, EmpTicksSpreadOverTheLiveTime) {
    // Levels 1 to 4 live 0.5, 1, 2 and 5 seconds.
    const struct {
        int32_t level;
        int32_t ticks;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 5}};
    for (const auto& c : cases) {
        auto* emp = addTech<EmpStrikeUpdateLogic>({10, 10});
        emp->setLevel(c.level);
        EXPECT_EQ(emp->getTicksInAll(), c.ticks) << c.level;
        EXPECT_EQ(emp->getTicksLeft(), c.ticks) << c.level;
        // Each tick falls in the step the live time passes below N, N - 1, ..., 1.
        int32_t ticked = 0;
        while (emp->getLiveTime() >= 0.f) {
            const int32_t before = emp->getTicksLeft();
            step(emp);
            if (emp->getTicksLeft() != before) {
                ++ticked;
                EXPECT_LT(emp->getLiveTime(), static_cast<float>(before)) << c.level;
            }
        }
        EXPECT_EQ(ticked, c.ticks) << c.level;
        EXPECT_EQ(emp->getTicksLeft(), 0) << c.level;
        destroyTech(emp);
    }
}

TEST_F(TechDefensersTest, AirStrikeHitsEveryEntryAtItsEndWithTheCategoryRate) {
    loadBase();
    auto* strike = addTech<AirStrikeUpdateLogic>({20, 10});
    strike->setLevel(0);  // damage 100
    strike->addTarget(101);  // headquarters: 2
    strike->addTarget(103);  // storage: 3
    strike->addTarget(101);  // a second entry: struck twice
    strike->addTarget(102);  // drone pod: 0.125
    strike->addTarget(555);  // nobody
    EXPECT_EQ(strike->getTargetCount(), 4);
    step(strike, 5);
    EXPECT_TRUE(hits().empty());

    strike->forceEnd();
    const std::vector<std::pair<int32_t, double>> once = {{101, 200.0}, {103, 300.0}, {101, 200.0}, {102, 12.5}};
    EXPECT_EQ(hits(), once);
    // The live time's own end does not strike a second time.
    clearCalls();
    step(strike, 400);
    EXPECT_TRUE(hits().empty());
    // A new life strikes again; a destroyed building is no longer hit, and one that left
    // the battle neither.
    building(3)->getBuildingApi()->setHealth(0.f);
    mBuildings.erase(mBuildings.begin() + 1);
    strike->setLiveTime(0.1f);
    step(strike, 5);
    const std::vector<std::pair<int32_t, double>> again = {{101, 200.0}, {101, 200.0}};
    EXPECT_EQ(hits(), again);
}

TEST_F(TechDefensersTest, AddTargetTakesNoDestroyedBuilding) {
    loadBase();
    building(1)->getBuildingApi()->setHealth(0.f);
    auto* quake = addTech<EarthquakeUpdateLogic>({20, 10});
    quake->addTarget(101);
    EXPECT_EQ(quake->getTargetCount(), 0);
    quake->addTarget(103);
    EXPECT_EQ(quake->getTargetCount(), 1);
}

TEST_F(TechDefensersTest, EarthquakeHitsWhatWasAddedSinceTheLastStepAndTheRestAtItsEnd) {
    loadBase();
    auto* quake = addTech<EarthquakeUpdateLogic>({20, 10});
    quake->setLevel(0);
    quake->addTarget(101);
    quake->addTarget(102);
    step(quake);
    EXPECT_EQ(hits().size(), 2u);
    EXPECT_EQ(quake->getNextTarget(), 2);
    quake->addTarget(103);
    step(quake, 3);
    const std::vector<std::pair<int32_t, double>> stepped = {{101, 200.0}, {102, 12.5}, {103, 300.0}};
    EXPECT_EQ(hits(), stepped);

    // In a replay the steps hit nothing; the end still does.
    gEnvironment.isReplay = [] { return true; };
    techs_logic::setEnvironment(gEnvironment);
    addTower(201, 1, {30, 10});
    quake->addTarget(201);
    quake->addTarget(101);  // listed already: hit again
    step(quake, 3);
    EXPECT_EQ(hits().size(), 3u);
    quake->end();
    const std::vector<std::pair<int32_t, double>> ended = {
        {101, 200.0}, {102, 12.5}, {103, 300.0}, {201, 200.0}, {101, 200.0}};
    EXPECT_EQ(hits(), ended);
    EXPECT_EQ(quake->getNextTarget(), 5);
}

TEST_F(TechDefensersTest, DurtyBombHitsASecondAfterItsFirstStepThenEverySecond) {
    loadBase();
    auto* bomb = addTech<DurtyBombUpdateLogic>({20, 10});
    bomb->setLevel(0);  // damage 100, then 20 a second
    bomb->addTarget(103);
    bomb->start();
    step(bomb, 29);
    EXPECT_TRUE(hits().empty());
    step(bomb, 2);
    const std::vector<std::pair<int32_t, double>> first = {{103, 300.0}};
    EXPECT_EQ(hits(), first);
    step(bomb, 30);
    const std::vector<std::pair<int32_t, double>> second = {{103, 300.0}, {103, 60.0}};
    EXPECT_EQ(hits(), second);
}

float gDefenseParam(int32_t, const char* name, float def) {
    if (std::strcmp(name, "radius") == 0) return 4.f;
    if (std::strcmp(name, "damagePercent") == 0) return 30.f;
    return def;
}

TEST_F(TechDefensersTest, InDefenseModeTheyHitTheAttackingUnits) {
    gEnvironment.isDefenseMode = [] { return true; };
    gEnvironment.defenseParam = &gDefenseParam;
    gEnvironment.defenseReferenceHp = [] { return 1000.f; };
    techs_logic::setEnvironment(gEnvironment);
    UnitUpdateLogic* near = addUnit({10, 13});
    UnitUpdateLogic* far = addUnit({40, 40});
    UnitUpdateLogic* defender = addUnit({10, 10}, false);
    UnitUpdateLogic* dead = addUnit({10, 10});
    dead->setState(UnitUpdateLogic::stateDead);

    auto* strike = addTech<AirStrikeUpdateLogic>({10, 10});
    strike->setLevel(0);
    EXPECT_FLOAT_EQ(strike->getRange(), 4.f);
    EXPECT_FLOAT_EQ(strike->getDamage(), 300.f);
    strike->addTarget(near->getScriptRef());
    EXPECT_EQ(strike->getTargetCount(), 0);
    strike->end();
    ASSERT_EQ(count("receiveDamage"), 1);
    EXPECT_EQ(callsOf("receiveDamage")[0].ref, near->getScriptRef());

    clearCalls();
    auto* bomb = addTech<DurtyBombUpdateLogic>({10, 10});
    bomb->setLevel(0);
    EXPECT_EQ(bomb->getDefenseDamage(), 300);
    EXPECT_FLOAT_EQ(bomb->getLiveTime(), 2.f);
    int32_t steps = 0;
    while (bomb->getLiveTime() >= 0.f && steps < 100) {
        step(bomb);
        ++steps;
    }
    EXPECT_EQ(count("receiveDamage", near->getScriptRef()), 1);
    EXPECT_EQ(count("receiveDamage", far->getScriptRef()), 1);
    EXPECT_EQ(count("receiveDamage", defender->getScriptRef()), 0);
    EXPECT_EQ(count("receiveDamage", dead->getScriptRef()), 0);
    EXPECT_TRUE(hits().empty());
}

// The titan storage's level-1 health in the test documents.
double storageHealth(BuildingUpdateLogic* logic) { return logic->getBuildingApi()->getMaxHealth(); }

TEST_F(TechDefensersTest, EmpBlocksTowersAndHeroesAndTakesTheirHealthShareInTicks) {
    loadBase();
    QuietTower* tower = addTower(201, 3, {40, 40});
    HeroUpdateLogic* hero = addHero({40, 41}, false, 2);
    HeroUpdateLogic* attacker = addHero({40, 42}, true, 0);
    gAnswers[hero->getScriptRef()]["getMaxHealth"] = 800.0;
    auto* emp = addTech<EmpStrikeUpdateLogic>({40, 40});
    emp->setLevel(3);  // 2 s: 2 ticks
    emp->addTarget(201);
    emp->addTarget(101);  // the headquarters is no tower
    emp->addTarget(attacker->getScriptRef());
    emp->addTarget(hero->getScriptRef());
    ASSERT_EQ(emp->getTargetCount(), 2);

    emp->start();
    ASSERT_EQ(count("addEmpBlock", 201), 1);
    EXPECT_FALSE(callsOf("addEmpBlock")[0].args[1].boolean);
    EXPECT_FLOAT_EQ(tower->getEmpTime(), 2.f);
    EXPECT_TRUE(tower->isEmpBlocking());
    EXPECT_FLOAT_EQ(hero->getEmpTime(), 2.f);
    EXPECT_EQ(mSounds.sounds, (std::vector<std::string>{"tech_emp_hit", "tech_emp_drop", "+tech_emp_loop"}));
    EXPECT_EQ(EmpStrikeUpdateLogic::getStrikesInProgress(), 1);

    // A blocked tower cannot be hacked.
    auto* hacking = addTech<HackingUpdateLogic>({40, 40});
    hacking->addTarget(201);
    EXPECT_EQ(hacking->getTargetCount(), 0);

    while (emp->getLiveTime() >= 0.f) step(emp);
    // Each tick hands a share of damage x rate x maximum health; the ticks add up to it.
    const double storage = storageHealth(building(3));
    const std::vector<std::pair<int32_t, double>> ticks = {{201, 100.0 * 3.0 * storage / 2},
                                                           {hero->getScriptRef(), 100.0 * 0.6 * 800.0 / 2},
                                                           {201, 100.0 * 3.0 * storage / 2},
                                                           {hero->getScriptRef(), 100.0 * 0.6 * 800.0 / 2}};
    const auto got = hits();
    ASSERT_EQ(got.size(), ticks.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, ticks[i].first) << i;
        EXPECT_NEAR(got[i].second, ticks[i].second, 1e-3 * ticks[i].second) << i;
    }
    EXPECT_EQ(mSounds.sounds.back(), "-tech_emp_loop fade");
    EXPECT_EQ(EmpStrikeUpdateLogic::getStrikesInProgress(), 0);
}

TEST_F(TechDefensersTest, OverlappingEmpStrikesShareOneLoopUntilTheLastEnds) {
    loadBase();
    addTower(201, 3, {40, 40});
    addTower(202, 1, {50, 40});
    auto* first = addTech<EmpStrikeUpdateLogic>({40, 40});
    auto* second = addTech<EmpStrikeUpdateLogic>({50, 40});
    first->setLevel(0);
    second->setLevel(0);
    first->addTarget(201);
    second->addTarget(202);
    first->start();
    second->start();
    EXPECT_EQ(std::count(mSounds.sounds.begin(), mSounds.sounds.end(), "+tech_emp_loop"), 1);
    // A forced end and the end of the live time count once.
    first->forceEnd();
    first->end();
    EXPECT_EQ(EmpStrikeUpdateLogic::getStrikesInProgress(), 1);
    EXPECT_EQ(std::count(mSounds.sounds.begin(), mSounds.sounds.end(), "-tech_emp_loop fade"), 0);
    second->end();
    EXPECT_EQ(mSounds.sounds.back(), "-tech_emp_loop fade");
    EXPECT_EQ(EmpStrikeUpdateLogic::getStrikesInProgress(), 0);

    // A strike that goes while in progress stops the loop at once when it was the last.
    auto* third = addTech<EmpStrikeUpdateLogic>({40, 40});
    third->setLevel(0);
    third->addTarget(201);
    third->start();
    destroyTech(third);
    EXPECT_EQ(mSounds.sounds.back(), "-tech_emp_loop");
    EXPECT_EQ(EmpStrikeUpdateLogic::getStrikesInProgress(), 0);
}

TEST_F(TechDefensersTest, HackingTurnsTowersAndAssertsOnOtherBuildings) {
    loadBase();
    QuietTower* tower = addTower(201, 3, {40, 40});
    QuietTower* blocked = addTower(202, 1, {50, 40});
    blocked->setEmpTime(4.f);
    auto* hacking = addTech<HackingUpdateLogic>({40, 40});
    hacking->setLevel(0);  // performance 0.5
    hacking->addTarget(201);
    hacking->addTarget(202);
    ASSERT_EQ(hacking->getTargetCount(), 1);
    hacking->start();
    // The tower stands on a storage here: the group check speaks, the hacking still runs.
    EXPECT_TRUE(mLog->asserted("static_cast<BuildingUpdateLogic*>(target.updateLogic)->getBuildingGroup() == "
                               "gameAPI::Building::BuildingGroup::bgTower"));
    ASSERT_EQ(count("addHacking", 201), 1);
    EXPECT_FLOAT_EQ(tower->getHackTime(), 10.f);
    EXPECT_FLOAT_EQ(tower->getHackDamageCoef(), 3.f * 0.5f);
    EXPECT_EQ(tower->getTarget().getKind(), towers_logic::Target::kBuilding);
    EXPECT_EQ(mSounds.sounds, (std::vector<std::string>{"tech_hacking_hit", "tech_emp_hit", "+tech_hacking_loop"}));
    // A hacked tower takes no EMP block.
    auto* emp = addTech<EmpStrikeUpdateLogic>({40, 40});
    emp->addTarget(201);
    EXPECT_EQ(emp->getTargetCount(), 0);
    hacking->end();
    EXPECT_EQ(HackingUpdateLogic::getHackingsInProgress(), 0);
    EXPECT_EQ(mSounds.sounds.back(), "-tech_hacking_loop fade");
}

// The bomb follows one defending hero per hero type: a second hero of a followed type is
// not taken in, and the type is freed only when the followed hero itself leaves. An
// attacking hero of that type never frees it.
TEST_F(TechDefensersTest, TheDurtyBombFollowsOneHeroPerType) {
    loadBase();
    HeroUpdateLogic* attacker = addHero({20, 11}, true, 0);
    HeroUpdateLogic* tank = addHero({20, 11}, false, 0);
    HeroUpdateLogic* clone = addHero({40, 40}, false, 0);
    HeroUpdateLogic* killer = addHero({30, 30}, false, 1);
    const auto moveTo = [](HeroUpdateLogic* hero, float x, float y) {
        hero->getPosition()->x = x;
        hero->getPosition()->y = y;
    };
    auto* bomb = addTech<DurtyBombUpdateLogic>({20, 10});
    const auto nextTick = [&] {
        clearCalls();
        step(bomb, 30);
        return hits();
    };
    bomb->setLevel(0);  // range 3, 100 then 20 a second; heroes' rate 0.8
    bomb->addTarget(attacker->getScriptRef());
    EXPECT_EQ(bomb->getTargetCount(), 0);
    bomb->addTarget(tank->getScriptRef());
    ASSERT_EQ(bomb->getTargetCount(), 1);
    bomb->start();

    step(bomb, 1);
    const std::vector<std::pair<int32_t, double>> first = {{tank->getScriptRef(), 80.0}};
    EXPECT_EQ(nextTick(), first);
    // The tank stays and is not added again; the clone walks in beside it and is left out,
    // the killer walks in and is taken in. Each tick alike: no entry grows back.
    moveTo(clone, 21.f, 10.f);
    moveTo(killer, 20.f, 12.f);
    const std::vector<std::pair<int32_t, double>> both = {{tank->getScriptRef(), 16.0},
                                                          {killer->getScriptRef(), 16.0}};
    EXPECT_EQ(nextTick(), both);
    EXPECT_EQ(nextTick(), both);
    // The tank leaves: its entry goes, and the clone still inside takes the freed type.
    moveTo(tank, 40.f, 11.f);
    const std::vector<std::pair<int32_t, double>> handedOver = {{killer->getScriptRef(), 16.0},
                                                                {clone->getScriptRef(), 16.0}};
    EXPECT_EQ(nextTick(), handedOver);
    // The tank back in the area finds its type followed.
    moveTo(tank, 20.f, 11.f);
    EXPECT_EQ(nextTick(), handedOver);
    // A killed hero is out of the area.
    killer->setState(UnitUpdateLogic::stateDead);
    const std::vector<std::pair<int32_t, double>> last = {{clone->getScriptRef(), 16.0}};
    EXPECT_EQ(nextTick(), last);
    EXPECT_EQ(bomb->getTargetCount(), 1);
}

// Targets are held by checked references: one whose logic its script destroyed is
// passed over, never read.
TEST_F(TechDefensersTest, ADestroyedTargetIsPassedOver) {
    loadBase();
    HeroUpdateLogic* tank = addHero({20, 11}, false, 0);
    auto* quake = addTech<EarthquakeUpdateLogic>({20, 10});
    quake->setLevel(0);
    quake->addTarget(tank->getScriptRef());
    quake->addTarget(102);
    mUnits.clear();
    mBuildings.clear();
    quake->end();
    EXPECT_TRUE(hits().empty());
}

// A replay shows what was recorded: the technologies' own effects stay still.
TEST_F(TechDefensersTest, InAReplayTheEffectsAreLeftToTheRecording) {
    loadBase();
    gEnvironment.isReplay = [] { return true; };
    techs_logic::setEnvironment(gEnvironment);
    QuietTower* tower = addTower(201, 3, {40, 40});
    HeroUpdateLogic* hero = addHero({40, 41}, false, 0);
    UnitUpdateLogic* unit = addUnit({40, 40});

    auto* emp = addTech<EmpStrikeUpdateLogic>({40, 40});
    emp->setLevel(3);
    emp->addTarget(201);
    emp->addTarget(hero->getScriptRef());
    emp->start();
    step(emp, 10);
    EXPECT_EQ(emp->getTicksLeft(), 2);
    emp->end();
    EXPECT_FLOAT_EQ(tower->getEmpTime(), 0.f);
    EXPECT_FLOAT_EQ(hero->getEmpTime(), 0.f);

    auto* hacking = addTech<HackingUpdateLogic>({40, 40});
    hacking->setLevel(0);
    hacking->addTarget(201);
    hacking->start();
    EXPECT_FLOAT_EQ(tower->getHackTime(), 0.f);

    auto* strike = addTech<AirStrikeUpdateLogic>({40, 40});
    strike->setLevel(0);
    strike->addTarget(201);
    strike->end();
    auto* bomb = addTech<DurtyBombUpdateLogic>({40, 40});
    bomb->setLevel(0);
    bomb->addTarget(201);
    step(bomb, 70);

    auto* armor = addTech<techs_logic::KineticArmorUpdateLogic>({40, 40});
    armor->setLevel(0);
    armor->start();
    auto* fury = addTech<techs_logic::FuryUpdateLogic>({40, 40});
    fury->setLevel(0);
    step(fury, 3);

    EXPECT_TRUE(hits().empty());
    EXPECT_TRUE(mSounds.sounds.empty());
    EXPECT_FALSE(unit->hasBuff(BuffType::kineticArmor));
    EXPECT_FALSE(unit->hasBuff(BuffType::attackDPS));
    EXPECT_EQ(count("addEmpBlock") + count("addHacking"), 0);
}

// A replay runs neither a strike's ticks nor its count in the strikes, nor a fury's marks
// on the units it buffs: the hash of what a replay reproduces leaves them out, the whole
// battle's hash keeps them.
TEST_F(TechDefensersTest, TheReplayedHashLeavesOutWhatOnlyALiveBattleKeeps) {
    loadBase();
    addTower(201, 3, {40, 40});
    const auto fight = [&](bool (*isReplay)()) {
        // Each from a fresh battle, so that both give the same uids.
        mBattle.begin(7);
        gEnvironment.isReplay = isReplay;
        techs_logic::setEnvironment(gEnvironment);
        HeroUpdateLogic* hero = addHero({40, 41}, false, 0);
        addUnit({40, 40});
        auto* emp = addTech<EmpStrikeUpdateLogic>({40, 40});
        emp->setLevel(3);
        emp->addTarget(201);
        emp->addTarget(hero->getScriptRef());
        emp->start();
        auto* fury = addTech<techs_logic::FuryUpdateLogic>({40, 40});
        fury->setLevel(0);
        step(emp, 40);
        step(fury, 3);
        battle::StepHash whole, replayed(battle::StepHash::Scope::replayed);
        for (battle::StepHash* h : {&whole, &replayed}) {
            mBattle.hash(*h);
            emp->hash(*h);
            fury->hash(*h);
        }
        destroyTech(emp);
        destroyTech(fury);
        return std::pair(whole.value(), replayed.value());
    };
    const auto live = fight(+[] { return false; });
    const auto replay = fight(+[] { return true; });
    EXPECT_NE(live.first, replay.first);
    EXPECT_EQ(live.second, replay.second);
}

}  // namespace
