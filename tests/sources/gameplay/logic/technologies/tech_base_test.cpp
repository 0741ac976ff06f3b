#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "modules.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "tests/sources/gameplay/logic/technologies/TechFixture.h"

namespace {

using techs_logic::TechUpdateLogic;

// The base with counters on the kind's hooks.
class ProbeTech : public TechUpdateLogic {
public:
    explicit ProbeTech(GamePosition* position, int32_t type = techs_logic::ttKineticArmor)
        : TechUpdateLogic(position), mType(type) {}
    bool onUpdate(float) override {
        ++updates;
        return true;
    }
    void end() override {
        ++ends;
        lastStepOfEnd = updates;
    }
    int32_t getTechType() const override { return mType; }
    int32_t updates = 0, ends = 0, lastStepOfEnd = -1;

private:
    int32_t mType;
};

class TechBaseTest : public tech_test::TechTest {};

TEST_F(TechBaseTest, WithoutLiveTimeItEndsInItsFirstStepAndLeaves60SecondsLater) {
    ProbeTech* tech = addTech<ProbeTech>({10, 10});
    EXPECT_TRUE(tech->update(kStep));
    EXPECT_EQ(tech->updates, 1);
    EXPECT_EQ(tech->ends, 1);
    EXPECT_FLOAT_EQ(tech->getLingerTime(), 60.f);
    int32_t steps = 1;
    while (tech->update(kStep) && steps < 5000) ++steps;
    // 60 s of 1/30 s steps, give or take the rounding of the sum.
    EXPECT_GE(steps, 1799);
    EXPECT_LE(steps, 1802);
    EXPECT_EQ(tech->ends, 1);
    EXPECT_EQ(tech->updates, 1);
}

// Steps that divide 60 s land the linger on 0 exactly: the step that reaches 0 is its
// last, whatever the step.
TEST_F(TechBaseTest, ItLeavesInTheStepItsLingerReachesZero) {
    for (const float dt : {0.5f, 0.25f, 1.f, 2.f}) {
        SCOPED_TRACE(dt);
        ProbeTech* tech = addTech<ProbeTech>({10, 10});
        ASSERT_TRUE(tech->update(dt));
        ASSERT_EQ(tech->ends, 1);
        int32_t steps = 1;
        while (tech->update(dt) && steps < 5000) ++steps;
        EXPECT_EQ(steps, int32_t(std::lround(60.f / dt)));
        EXPECT_EQ(tech->ends, 1);
    }
}

TEST_F(TechBaseTest, ItActsInEveryStepUpToTheOneItsLiveTimeRunsOutInAndEndsThere) {
    ProbeTech* tech = addTech<ProbeTech>({10, 10});
    tech->setLiveTime(2.f);
    int32_t steps = 0;
    while (tech->ends == 0 && steps < 200) {
        EXPECT_TRUE(tech->update(kStep));
        ++steps;
    }
    EXPECT_EQ(tech->updates, steps);
    EXPECT_EQ(tech->lastStepOfEnd, steps);
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 61);
    step(tech, 100);
    EXPECT_EQ(tech->updates, steps);
    EXPECT_EQ(tech->ends, 1);
}

TEST_F(TechBaseTest, LevelSetsLiveTimeAndRangeAndASecondLevelStartsAfresh) {
    ProbeTech* tech = addTech<ProbeTech>({10, 10});
    tech->setLevel(-1);
    EXPECT_TRUE(mLog->contains("Wrong Tech level(-1)!"));
    EXPECT_EQ(tech->getLevel(), -1);
    EXPECT_EQ(tech->getLiveTime(), 0.f);

    tech->setLevel(0);
    EXPECT_EQ(tech->getLevel(), 0);
    EXPECT_FLOAT_EQ(tech->getLiveTime(), 10.f);
    EXPECT_FLOAT_EQ(tech->getFullLiveTime(), 10.f);
    EXPECT_FLOAT_EQ(tech->getRange(), 3.f);
    step(tech, 30);
    EXPECT_LT(tech->getLiveTime(), 9.1f);
    tech->setLevel(4);
    EXPECT_FLOAT_EQ(tech->getLiveTime(), 5.f);
    EXPECT_EQ(tech->getModule(), nullptr);
}

TEST_F(TechBaseTest, ScriptSettersAndTheFixedType) {
    ProbeTech* tech = addTech<ProbeTech>({0, 0});
    tech->setState(4.f, 6.f, 250.f);
    EXPECT_FLOAT_EQ(tech->getRange(), 4.f);
    EXPECT_FLOAT_EQ(tech->getLiveTime(), 6.f);
    EXPECT_FLOAT_EQ(tech->getFullLiveTime(), 6.f);
    EXPECT_FLOAT_EQ(tech->getEffectValue(), 250.f);

    tech->setType(5);
    EXPECT_TRUE(mLog->contains("Wrong Tech Type(5)!"));
    EXPECT_EQ(tech->getTechType(), techs_logic::ttKineticArmor);

    // A footprint of 3 cells is centred one cell in from its corner.
    auto* wide = new ProbeTech(addPosition({0, 0}, 3));
    mTechs.emplace_back(wide);
    wide->setPosition({10.f, 20.f});
    EXPECT_EQ(wide->getCenterPosition(), glm::vec2(11.f, 21.f));
}

TEST_F(TechBaseTest, UidsCountFromZeroInEachBattle) {
    EXPECT_EQ(addTech<ProbeTech>({0, 0})->getUID(), 0);
    EXPECT_EQ(addTech<ProbeTech>({0, 0})->getUID(), 1);
    ProbeTech* third = addTech<ProbeTech>({0, 0});
    EXPECT_EQ(third->getUID(), 2);
    third->setUID(77);
    EXPECT_EQ(third->getUID(), 77);
    mTechs.clear();
    mBattle.begin(8);
    EXPECT_EQ(addTech<ProbeTech>({0, 0})->getUID(), 0);
}

TEST_F(TechBaseTest, RegistryHolds256AndAnswersWhetherATypeStillLives) {
    ProbeTech* armor = addTech<ProbeTech>({0, 0});
    auto* fury = new ProbeTech(addPosition({0, 0}), techs_logic::ttFury);
    mTechs.emplace_back(fury);
    EXPECT_EQ(TechUpdateLogic::getTechCount(), 2);
    EXPECT_FALSE(TechUpdateLogic::hasAliveTech(techs_logic::ttFury));
    fury->setLiveTime(1.f);
    EXPECT_TRUE(TechUpdateLogic::hasAliveTech(techs_logic::ttFury));
    EXPECT_FALSE(TechUpdateLogic::hasAliveTech(techs_logic::ttKineticArmor));

    // Removal moves the last entry into the gap.
    destroyTech(armor);
    EXPECT_EQ(TechUpdateLogic::getTechCount(), 1);
    EXPECT_EQ(TechUpdateLogic::getTech(0), fury);

    while (TechUpdateLogic::getTechCount() < techs_logic::kMaxTechs) addTech<ProbeTech>({0, 0});
    EXPECT_FALSE(mLog->asserted("canAdd()"));
    auto* extra = new ProbeTech(addPosition({0, 0}), techs_logic::ttTeleport);
    mTechs.emplace_back(extra);
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    EXPECT_EQ(TechUpdateLogic::getTechCount(), techs_logic::kMaxTechs);
    extra->setLiveTime(3.f);
    EXPECT_FALSE(TechUpdateLogic::hasAliveTech(techs_logic::ttTeleport));
    destroyTech(extra);
    EXPECT_EQ(TechUpdateLogic::getTechCount(), techs_logic::kMaxTechs);
}

TEST_F(TechBaseTest, ForcedEndEndsOnceWithoutStoppingTheLiveTime) {
    ProbeTech* tech = addTech<ProbeTech>({0, 0});
    tech->setLiveTime(1.f);
    step(tech, 3);
    tech->forceEnd();
    EXPECT_EQ(tech->ends, 1);
    EXPECT_FLOAT_EQ(tech->getLiveTime(), 1.f - 3 * kStep);
    // The live time runs out without a second end and without further effect steps.
    step(tech, 40);
    EXPECT_EQ(tech->ends, 1);
    EXPECT_EQ(tech->updates, 3);
    EXPECT_GT(tech->getLingerTime(), 59.f);
    // A new live time is a new life, with its own end.
    tech->setLiveTime(0.45f);
    step(tech, 20);
    EXPECT_EQ(tech->ends, 2);
    EXPECT_EQ(tech->updates, 3 + 14);
}

TEST_F(TechBaseTest, DamageRatesByCategory) {
    using B = gameAPI::Building;
    float rates[techs_logic::kNumDamageRates];
    techs_logic::loadBuildingsDamageRates(rates, techs_logic::ttAirStrike, 0, nullptr);
    const struct {
        int32_t index;
        float rate;
    } cases[] = {
        {B::btHeadquarters, 2.f},       {B::btSpaceHeadquarters, 2.f}, {B::btTitanMine, 1.f},  // no "minings_rate"
        {B::btGenerator_TE_am, 1.f},    {B::btAntimatterStorage, 3.f}, {B::btTeslaTower, 0.5f},
        {B::btSpaceAmplifyingTower, 0.5f}, {B::btWall, 0.25f},         {B::btSpaceWall, 0.25f},
        {B::btAcademy, 0.125f},         {B::btSpaceHeroPad, 0.125f},   {B::btScienceFacility, 0.f},
        {B::btExperimentalLab, 0.f},    {B::btSpacePlatform, 0.f},     {57, 0.8f},
        {58, 0.8f},                     {59, 0.6f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(rates[c.index], c.rate) << c.index;

    // A level the document lacks reads every rate as 1.
    techs_logic::loadBuildingsDamageRates(rates, techs_logic::ttAirStrike, 9, nullptr);
    EXPECT_TRUE(mLog->asserted("attr.isValid()"));
    EXPECT_FLOAT_EQ(rates[B::btHeadquarters], 1.f);
    EXPECT_FLOAT_EQ(rates[59], 1.f);
    EXPECT_FLOAT_EQ(rates[B::btScienceFacility], 0.f);
    techs_logic::loadBuildingsDamageRates(rates, 10, 0, nullptr);
    EXPECT_TRUE(mLog->asserted("techType < numTechTypes"));
    EXPECT_FLOAT_EQ(rates[B::btWall], 1.f);
}


gameAPI::Module* gModule = nullptr;

const gameAPI::Module* findModule(int32_t moduleType) {
    return gModule && gModule->getType() == moduleType ? gModule : nullptr;
}

// Level 0 stats of simple modules: duration 20 %, range 50 %, attack 10 %.
const char* const kModules =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
    "<key>module_attributes</key><dict><key>attributes_by_module</key><dict>"
    "<key>rocket_strike</key><dict><key>simple</key><array><string>duration</string><string>attack</string>"
    "</array></dict>"
    "<key>kinetic_armor</key><dict><key>simple</key><array><string>range</string></array></dict>"
    "</dict></dict>"
    "<key>module_stat</key><array><dict><key>tier1_duration</key><integer>20</integer>"
    "<key>tier1_range</key><integer>50</integer><key>tier1_attack</key><integer>10</integer></dict></array>"
    "</dict></plist>";

gameAPI::Module makeModule(game_logic::modules::ModuleType type) {
    game_logic::modules::Module record;
    record.set_type(type);
    record.set_tier(game_logic::modules::TIER_SIMPLE);
    record.set_level(0);
    record.set_active(true);
    gameAPI::Module module;
    module.load(&record);
    return module;
}

class TechModuleTest : public tech_test::TechTest {
protected:
    void SetUp() override {
        TechTest::SetUp();
        useDocumentText(gameAPI::cfg::docModules, kModules);
        gEnvironment.findModule = &findModule;
        techs_logic::setEnvironment(gEnvironment);
    }
    void TearDown() override {
        gModule = nullptr;
        TechTest::TearDown();
    }
};

TEST_F(TechModuleTest, TheModuleOfItsTypeLengthensWidensAndStrengthensByItsAttributes) {
    gameAPI::Module strikeModule = makeModule(game_logic::modules::MODULE_ROCKET_STRIKE);
    gModule = &strikeModule;
    auto* strike = addTech<techs_logic::AirStrikeUpdateLogic>({10, 10});
    strike->setLevel(0);
    EXPECT_EQ(strike->getModule(), &strikeModule);
    EXPECT_FLOAT_EQ(strike->getLiveTime(), 12.f);
    EXPECT_FLOAT_EQ(strike->getRange(), 3.f);
    EXPECT_FLOAT_EQ(strike->getDamageRates()[gameAPI::Building::btHeadquarters], 2.f * 1.1f);
    EXPECT_FLOAT_EQ(strike->getDamageRates()[gameAPI::Building::btScienceFacility], 0.f);
    // Another type's module does not count.
    auto* armor = addTech<techs_logic::KineticArmorUpdateLogic>({10, 10});
    armor->setLevel(0);
    EXPECT_EQ(armor->getModule(), nullptr);
    EXPECT_FLOAT_EQ(armor->getLiveTime(), 10.f);

    gameAPI::Module armorModule = makeModule(game_logic::modules::MODULE_KINETIC_ARMOR);
    gModule = &armorModule;
    armor->setLevel(0);
    EXPECT_FLOAT_EQ(armor->getLiveTime(), 10.f);
    EXPECT_FLOAT_EQ(armor->getRange(), 4.5f);
}

std::vector<int32_t> gRecorded;

TEST_F(TechBaseTest, AForcedEndIsRecordedOnlyInALiveAttacksBattle) {
    gEnvironment.recordForcedEnd = [](int32_t uid) { gRecorded.push_back(uid); };
    techs_logic::setEnvironment(gEnvironment);
    gRecorded.clear();
    ProbeTech* tech = addTech<ProbeTech>({0, 0});
    tech->setUID(5);
    tech->forceEnd();
    EXPECT_TRUE(gRecorded.empty());

    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    profile.mutable_attack_mode_data();
    gameAPI::StarBase& base = load(profile);
    tech->forceEnd();
    EXPECT_TRUE(gRecorded.empty());
    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    tech->forceEnd();
    EXPECT_EQ(gRecorded, std::vector<int32_t>{5});
    // Every forced end is recorded; the end itself runs once.
    EXPECT_EQ(tech->ends, 1);
}

// Technologies as map objects of a battle: each leaves 60 s after its end, and a battle
// with them repeats step for step, their state part of every step's hash.
TEST_F(TechBaseTest, InABattleTheyLeaveAfterTheirLingerAndRepeatStepForStep) {
    const auto run = [&](int32_t furyLevel) {
        battle::Runner runner(5);
        for (int i = 0; i < 3; ++i) {
            GameLuaObject* o = runner.addObject({10.f + float(i), 10.f}, 1, nullptr);
            auto* unit = new UnitUpdateLogic(&o->getGamePosition(), nullptr, true);
            unit->setIsEnemy(true);
            o->setUpdateLogic(unit);
        }
        GameLuaObject* furyObject = runner.addObject({10.f, 10.f}, 1, nullptr);
        auto* fury = new techs_logic::FuryUpdateLogic(&furyObject->getGamePosition());
        furyObject->setUpdateLogic(fury);
        fury->setLevel(furyLevel);
        fury->start();
        GameLuaObject* healObject = runner.addObject({11.f, 10.f}, 1, nullptr);
        auto* heal = new techs_logic::NanoHealUpdateLogic(&healObject->getGamePosition());
        healObject->setUpdateLogic(heal);
        heal->setLevel(3);  // 2 s
        heal->start();
        for (int i = 0; i < 30 * 63; ++i) runner.frame(1.f / 30.f);
        // The nano heal ended after 2 s and left 60 s later; the fury lives 10 s.
        EXPECT_EQ(runner.objects().size(), 4u);
        for (int i = 0; i < 30 * 10; ++i) runner.frame(1.f / 30.f);
        EXPECT_EQ(runner.objects().size(), 3u);
        EXPECT_EQ(TechUpdateLogic::getTechCount(), 0);
        return runner.stepHashes();
    };
    const std::vector<uint64_t> first = run(0);
    EXPECT_EQ(run(0), first);
    const std::vector<uint64_t> stronger = run(4);
    ASSERT_EQ(stronger.size(), first.size());
    EXPECT_NE(stronger, first);
}

}  // namespace
