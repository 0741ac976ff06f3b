#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/dron_update_logic.h"
#include "sources/gameplay/logic/hero_ability.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_buff.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/path.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameplay/logic/buildings/FakeScripts.h"
#include "tests/support/Restore.h"

namespace {

using buildings_test::FakeScripts;
constexpr float kStep = battle::kStep;

// Timings of the three abilities; the healing pulse reaches 2 cells (radius 10 x 2 / 10).
constexpr const char* kHeroesDocument = R"(<plist version="1.0"><dict>
  <key>abilities</key><dict>
    <key>full_shield</key><dict>
      <key>first_start_countdown</key><real>5</real><key>duration</key><real>3</real>
      <key>reload_countdown</key><real>10</real><key>shield_percent</key><real>50</real>
    </dict>
    <key>critical_damage</key><dict>
      <key>first_start_countdown</key><real>5</real><key>duration</key><real>3</real>
      <key>reload_countdown</key><real>10</real><key>dps_coef</key><real>3</real>
      <key>shots_count</key><integer>4</integer>
    </dict>
    <key>healing</key><dict>
      <key>first_start_countdown</key><real>1</real><key>duration</key><real>1</real>
      <key>reload_countdown</key><real>100</real><key>radius</key><real>10</real>
      <key>hp_recover_percent</key><real>10</real>
    </dict>
  </dict>
</dict></plist>)";

struct AbilityRecord {
    int uid, type;
    float first, duration, reload;
};
std::vector<AbilityRecord> gAbilityRecords;
bool recordAbility(uint16_t uid, uint8_t type, float first, float duration, float reload) {
    gAbilityRecords.push_back({uid, type, first, duration, reload});
    return true;
}

class HeroTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(13, kHeroesDocument);
        gAbilityRecords.clear();
        hero_log::setAbilityRecorder(&recordAbility);
        scripts = std::make_unique<FakeScripts>();
        pathfinder::create(false);
        battleOf.begin(5);
    }
    void TearDown() override {
        logics.clear();
        battleOf.end();
        pathfinder::destroy();
        scripts.reset();
        hero_log::setAbilityRecorder(nullptr);
        StarBaseTest::TearDown();
    }

    // The fixture's base entered in `mode` (3 attack, 4 replay), its attack at `status`.
    gameAPI::StarBase& loadBase(game_logic::profile_data::StarBaseEnterMode mode, int32_t status) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(mode);
        profile.mutable_attack_mode_data();
        profile.mutable_replay_mode_data();
        gameAPI::StarBase& base = load(profile);
        base.getAttackInfoPtr()->setStatus(status);
        return base;
    }
    gameAPI::StarBase& loadBattle() {
        return loadBase(game_logic::profile_data::MODE_ATTACK, gameAPI::AttackInfo::sBattle);
    }

    GamePosition* at(glm::vec2 cell) {
        positions.push_back(std::make_unique<GamePosition>());
        positions.back()->x = cell.x;
        positions.back()->y = cell.y;
        return positions.back().get();
    }
    template <class Logic, class... Args>
    Logic* make(int32_t ref, Args&&... args) {
        auto* logic = new Logic(std::forward<Args>(args)...);
        logic->setScriptRef(ref);
        logics.emplace_back(logic);
        return logic;
    }
    HeroUpdateLogic* hero(int32_t ref, glm::vec2 cell = {40.f, 40.f}) {
        return make<HeroUpdateLogic>(ref, at(cell), nullptr);
    }
    void steps(UpdateLogic* logic, int n) {
        for (int i = 0; i < n; ++i) logic->update(kStep);
    }

    battle::Battle battleOf;
    std::unique_ptr<FakeScripts> scripts;
    std::vector<std::unique_ptr<GamePosition>> positions;
    std::vector<std::unique_ptr<UpdateLogic>> logics;
};

TEST_F(HeroTest, AnAbilityStartsAt5Then15Then28Seconds) {
    loadBattle();
    HeroUpdateLogic* h = hero(1);
    ASSERT_TRUE(h->addAbility(HeroAbility::criticalDamage, 1));
    std::vector<int> startSteps;
    int step = 0;
    scripts->answer(1, "onStartAbility", FakeScripts::Answer([&](const std::vector<gameAPI::ScriptArg>&) {
                        startSteps.push_back(step);
                        return gameAPI::ScriptResult();
                    }));
    HeroAbility* ability = h->findAbility(HeroAbility::criticalDamage);
    // The battle steps after which the ability turns on or off.
    std::vector<int> changes;
    bool active = false;
    for (step = 1; step <= 30 * 30; ++step) {
        h->update(kStep);
        if (ability->isActive() != active) {
            active = ability->isActive();
            changes.push_back(step);
        }
    }
    // On the battle step of each second, exactly: started at 5 s, ended at 8 s, started
    // again 10 s after its first start, ended 3 s later, then started a whole reload after
    // that end.
    EXPECT_EQ(changes, (std::vector<int>{5 * 30, 8 * 30, 15 * 30, 18 * 30, 28 * 30}));
    EXPECT_EQ(startSteps, (std::vector<int>{5 * 30, 15 * 30, 28 * 30}));
    EXPECT_TRUE(scripts->called("1:onStartAbility(1,3,4)"));
}

TEST_F(HeroTest, AbilitiesAreRefusedBeyondOnePerKindAndThree) {
    loadBattle();
    HeroUpdateLogic* h = hero(1);
    EXPECT_TRUE(h->addAbility(HeroAbility::fullShield, 2));
    EXPECT_FALSE(h->addAbility(HeroAbility::fullShield, 2));
    EXPECT_FALSE(h->addAbility(5, 1));
    EXPECT_TRUE(mLog->asserted("type < gameAPI::Hero::numAbilityTypes"));
    EXPECT_TRUE(mLog->contains("Wrong ability type(5)!"));
    EXPECT_TRUE(h->addAbility(HeroAbility::criticalDamage, 2));
    EXPECT_TRUE(h->addAbility(HeroAbility::healing, 2));
    EXPECT_FALSE(mLog->asserted("mAbilities.canAdd()"));
    EXPECT_FALSE(h->addAbility(HeroAbility::healing, 2));
    EXPECT_TRUE(mLog->asserted("mAbilities.canAdd()"));
    EXPECT_EQ(h->getAbilityCount(), 3);
    EXPECT_EQ(h->findAbility(HeroAbility::fullShield)->getLevel(), 2);

    // Each one given in the attack is recorded with its timing.
    ASSERT_EQ(gAbilityRecords.size(), 3u);
    EXPECT_EQ(gAbilityRecords[0].uid, h->getUID());
    EXPECT_EQ(gAbilityRecords[0].type, 0);
    EXPECT_EQ(gAbilityRecords[0].first, 5.f);
    EXPECT_EQ(gAbilityRecords[0].duration, 3.f);
    EXPECT_EQ(gAbilityRecords[0].reload, 10.f);

    // Without its configuration an ability keeps its construction values.
    useDocumentText(13, "<plist version=\"1.0\"><dict/></plist>");
    HeroUpdateLogic* bare = hero(2);
    EXPECT_TRUE(bare->addAbility(HeroAbility::healing, 1));
    EXPECT_EQ(bare->findAbility(HeroAbility::healing)->getFirstStartCountdown(), 1000.f);
    EXPECT_EQ(bare->findAbility(HeroAbility::healing)->getDuration(), 0.f);
}

TEST_F(HeroTest, AnEmpBlockStopsAnActiveAbilityAndRestartsItsReload) {
    loadBattle();
    HeroUpdateLogic* h = hero(1);
    h->addAbility(HeroAbility::criticalDamage, 1);
    HeroAbility* ability = h->findAbility(HeroAbility::criticalDamage);
    steps(h, 180);  // 6 s: active since 5 s
    ASSERT_TRUE(ability->isActive());
    h->startEmpBlock(2.f);
    EXPECT_FALSE(ability->isActive());
    EXPECT_EQ(scripts->count(1, "addEmpBlock"), 1);
    EXPECT_TRUE(scripts->called("1:addEmpBlock((3015.62,1784.03),false)"));
    // The battle steps (counted from the block) on which the block ends and the ability
    // starts again.
    int blockEnd = 0, restart = 0;
    for (int step = 1; step <= 400 && !restart; ++step) {
        h->update(kStep);
        if (!blockEnd && scripts->count(1, "removeEmpBlock") == 1) blockEnd = step;
        if (scripts->count(1, "onStartAbility") == 2) restart = step;
    }
    EXPECT_EQ(h->getEmpTime(), 0.f);
    // The block's own countdown ends on the step after its 2 s (the float residue of 60
    // steps stays above 0); the ability then waits a full reload, step for step.
    EXPECT_GE(blockEnd, 2 * 30);
    EXPECT_LE(blockEnd, 2 * 30 + 1);
    EXPECT_EQ(restart, blockEnd + 10 * 30);
}

TEST_F(HeroTest, HackingWeakensTheShieldAndEndsOnTimeOrRising) {
    loadBattle();
    HeroUpdateLogic* h = hero(1);
    scripts->answer(1, "getMaxHealth", 1000.0);
    h->addAbility(HeroAbility::fullShield, 1);
    h->setHackTime(10.f);
    h->setHackingPerformance(0.5f);
    EXPECT_TRUE(h->isHacked());
    steps(h, 151);
    ASSERT_TRUE(h->hasBuff(BuffType::kineticArmorHeroAbility));
    EXPECT_FLOAT_EQ(h->getBuff(BuffType::kineticArmorHeroAbility)->getValue(), 250.f);
    EXPECT_TRUE(scripts->called("1:onAddBuff(6,250,3)"));
    steps(h, 150);
    EXPECT_EQ(scripts->count(1, "removeHacking"), 1);
    EXPECT_EQ(h->getHackingPerformance(), 1.f);

    // Rising ends a block and a hacking at once.
    h->setHackTime(5.f);
    h->setHackingPerformance(0.2f);
    h->startEmpBlock(4.f);
    h->setState(UnitUpdateLogic::stateRising);
    EXPECT_EQ(scripts->count(1, "removeEmpBlock"), 1);
    EXPECT_EQ(scripts->count(1, "removeHacking"), 2);
    EXPECT_EQ(h->getEmpTime(), 0.f);
    EXPECT_EQ(h->getHackingPerformance(), 1.f);
}

// A script that removes its hero when told the hacking ended: the step ends there. A hero
// whose life time runs out (a dead attacker of a defense wave) stays on the map: only its
// script removes it.
TEST_F(HeroTest, AHeroRemovedByItsScriptEndsItsStepButItsLifeTimeDoesNot) {
    loadBattle();
    HeroUpdateLogic* h = hero(1);
    h->setHackTime(kStep);
    scripts->answer(1, "removeHacking", [&](const std::vector<gameAPI::ScriptArg>&) {
        logics.clear();
        return gameAPI::ScriptResult{};
    });
    EXPECT_TRUE(h->update(kStep));
    EXPECT_TRUE(logics.empty());

    HeroUpdateLogic* mortal = hero(2);
    mortal->setState(UpdateLogic::stateDead);
    mortal->setLifeTime(2.5f * kStep);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(mortal->update(kStep)) << i;
    EXPECT_LE(mortal->getLifeTime(), 0.f);
}

TEST_F(HeroTest, AShieldOverTheHeldArmourTakesASecondReference) {
    loadBattle();
    HeroUpdateLogic* h = hero(1);
    scripts->answer(1, "getMaxHealth", 400.0);
    h->addBuff(BuffType::kineticArmorHeroAbility, 30.f, 100.f);
    h->addAbility(HeroAbility::fullShield, 1);
    steps(h, 151);
    const UnitBuff* buff = h->getBuff(BuffType::kineticArmorHeroAbility);
    EXPECT_EQ(buff->getRefs(), 2);
    EXPECT_FLOAT_EQ(buff->getValue(), 200.f);
    EXPECT_EQ(scripts->count(1, "onAddBuff"), 0);
}

// The pulse walks the units, then the heroes: another hero of its side, in both lists, is
// healed twice; the healer itself never.
TEST_F(HeroTest, TheHealingPulseHealsItsSideAndOtherHeroesTwice) {
    loadBattle();
    HeroUpdateLogic* healer = hero(1);
    healer->addAbility(HeroAbility::healing, 1);
    HeroUpdateLogic* friendHero = hero(2, {41.f, 40.f});
    auto* soldier = make<UnitUpdateLogic>(3, at({40.f, 41.5f}), nullptr, true);
    auto* enemy = make<UnitUpdateLogic>(4, at({40.5f, 40.f}), nullptr, true);
    enemy->setIsEnemy(true);
    auto* far = make<UnitUpdateLogic>(5, at({42.f, 40.f}), nullptr, true);  // exactly on the radius
    auto* dead = make<UnitUpdateLogic>(6, at({40.f, 40.5f}), nullptr, true);
    dead->setState(UpdateLogic::stateDead);
    for (int ref = 1; ref <= 6; ++ref) {
        scripts->answer(ref, "getMaxHealth", 500.0);
        scripts->answer(ref, "heal", true);
    }
    (void)friendHero, (void)soldier, (void)far;

    // Buildings of the base: one healed, one destroyed, one hacking.
    struct Hacking : BuildingUpdateLogic {
        using BuildingUpdateLogic::BuildingUpdateLogic;
        bool isHacking() const override { return true; }
    };
    auto* hq = make<BuildingUpdateLogic>(7, at({41.f, 41.f}));
    hq->setBuildingUID(gameAPI::gStarBase, 1);
    auto* pod = make<BuildingUpdateLogic>(8, at({39.f, 40.f}));
    pod->setBuildingUID(gameAPI::gStarBase, 2);
    pod->getBuildingApi()->setHealth(0.f);
    auto* storage = make<Hacking>(9, at({39.f, 39.f}));
    storage->setBuildingUID(gameAPI::gStarBase, 3);
    scripts->answer(7, "receiveDamage", true);
    const double hqHeal = 0.1 * hq->getBuildingApi()->getMaxHealth();

    // The pulse comes on the battle step of its first second, not before.
    steps(healer, 29);
    EXPECT_EQ(scripts->count(2, "heal"), 0);
    steps(healer, 1);
    EXPECT_EQ(scripts->count(2, "heal"), 2);
    EXPECT_TRUE(scripts->called("2:heal(50)"));
    EXPECT_EQ(scripts->count(2, "onHealEffect"), 2);
    EXPECT_EQ(scripts->count(3, "heal"), 1);
    for (int ref : {1, 4, 5, 6}) EXPECT_EQ(scripts->count(ref, "heal"), 0) << ref;
    EXPECT_TRUE(scripts->called("7:receiveDamage(" + std::to_string(int(-hqHeal)) + ")"));
    EXPECT_EQ(scripts->count(7, "onHealEffect"), 1);
    EXPECT_EQ(scripts->count(8, "receiveDamage"), 0);
    EXPECT_EQ(scripts->count(9, "receiveDamage"), 0);
    EXPECT_TRUE(scripts->called("1:onStartAbility(2,2,1)"));

    // An attacking healer heals no building.
    scripts->clear();
    HeroUpdateLogic* attacker = hero(10, {41.f, 40.5f});
    attacker->setIsEnemy(true);
    scripts->answer(4, "getMaxHealth", 500.0);
    scripts->answer(4, "heal", true);
    attacker->addAbility(HeroAbility::healing, 1);
    steps(attacker, 31);
    EXPECT_EQ(scripts->count(4, "heal"), 1);
    EXPECT_EQ(scripts->count(7, "receiveDamage"), 0);
}

TEST_F(HeroTest, InAReplayAHeroNeitherCountsDownNorRunsItsAbilities) {
    loadBase(game_logic::profile_data::MODE_REPLAY, gameAPI::AttackInfo::sBattle);
    HeroUpdateLogic* h = hero(1);
    auto* soldier = make<UnitUpdateLogic>(2, at({40.f, 41.f}), nullptr, true);
    scripts->answer(2, "getMaxHealth", 500.0);
    scripts->answer(2, "heal", true);
    h->addAbility(HeroAbility::healing, 1);
    h->startEmpBlock(1.f);
    h->setHackTime(1.f);
    steps(h, 90);
    EXPECT_EQ(scripts->count(1, "removeEmpBlock"), 0);
    EXPECT_EQ(scripts->count(1, "removeHacking"), 0);
    EXPECT_EQ(scripts->count(1, "onStartAbility"), 0);
    // The bridge starts it: only the hero's script hears of it.
    h->findAbility(HeroAbility::healing)->onStartAbility(1.f);
    EXPECT_EQ(scripts->count(2, "heal"), 0);
    EXPECT_TRUE(scripts->called("1:onStartAbility(2,2,1)"));
    (void)soldier;
}

TEST_F(HeroTest, AHeroWaitsForTheBattleAndLosesItsAbilitiesAfterIt) {
    gameAPI::StarBase& base = loadBase(game_logic::profile_data::MODE_ATTACK, gameAPI::AttackInfo::sGoingToBattle);
    HeroUpdateLogic* h = hero(1);
    h->addAbility(HeroAbility::criticalDamage, 1);
    EXPECT_TRUE(h->isOutsideBattle());
    steps(h, 200);
    EXPECT_FALSE(h->findAbility(HeroAbility::criticalDamage)->isStarted());

    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    quv_sendEvent(EVENT_ATTACK_STATUS_CHANGED);
    EXPECT_FALSE(h->isOutsideBattle());
    // The first start counts from the battle's start: 5 s of battle steps exactly.
    steps(h, 149);
    EXPECT_EQ(scripts->count(1, "onStartAbility"), 0);
    steps(h, 1);
    EXPECT_EQ(scripts->count(1, "onStartAbility"), 1);

    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sFinishing);
    quv_sendEvent(EVENT_ATTACK_STATUS_CHANGED);
    EXPECT_EQ(h->getAbilityCount(), 0);
}

TEST_F(HeroTest, TheRegistryKeepsItsOrderAndRefusesAWrongIndex) {
    loadBattle();
    HeroUpdateLogic* a = hero(1);
    HeroUpdateLogic* b = hero(2);
    HeroUpdateLogic* c = hero(3);
    EXPECT_EQ(a->getUID(), 10000);
    EXPECT_EQ(int32_t(a->getType()), 2);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 3);
    logics.erase(logics.begin() + 1);
    ASSERT_EQ(HeroUpdateLogic::getHeroCount(), 2);
    EXPECT_EQ(HeroUpdateLogic::getHero(0), a);
    EXPECT_EQ(HeroUpdateLogic::getHero(1), c);
    EXPECT_EQ(HeroUpdateLogic::getHero(2), nullptr);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < msHeroes.size()"));
    EXPECT_TRUE(mLog->contains("HeroUpdateLogic::getUnit - invalid index: 2"));
    (void)b;
}

TEST_F(HeroTest, AWallWalkerShowsItsPortalOnEnteringAndLeavingWalls) {
    loadBattle();
    pathfinder::getGrid()->setWeight(45, 40, 10.f);
    struct Case {
        int32_t walker;
        int spawns, finishes;
    };
    for (const Case c : {Case{4, 1, 1}, Case{0, 0, 0}}) {
        scripts->clear();
        Path path({44.f, 40.f}, 1.f, 1, c.walker, nullptr);
        HeroUpdateLogic* h = make<HeroUpdateLogic>(1, at({44.f, 40.f}), &path);
        h->onMoved();
        path.setPosition({45.5f, 40.5f});
        h->onMoved();
        EXPECT_TRUE(h->isInWall());
        h->onMoved();
        path.setPosition({46.f, 40.f});
        h->onMoved();
        EXPECT_FALSE(h->isInWall());
        EXPECT_EQ(scripts->count(1, "onSpawnWallPortalFX"), c.spawns) << c.walker;
        EXPECT_EQ(scripts->count(1, "onFinishWallPortalFX"), c.finishes) << c.walker;
        logics.pop_back();
    }
}

TEST_F(HeroTest, ADroneWalksItsPathOnlyWhileAlive) {
    loadBattle();
    for (int32_t r = 5; r < 16; ++r)
        for (int32_t c = 5; c < 20; ++c) pathfinder::getGrid()->setWeight(c, r, 1.f);
    Path path({10.f, 10.f}, 3.f, 1, 0, nullptr);
    auto* drone = make<DronUpdateLogic>(1, at({10.f, 10.f}), &path);
    EXPECT_EQ(drone->getUID(), 0);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 0);
    ASSERT_TRUE(path.gotoPos({14.f, 10.f}));
    drone->setState(UpdateLogic::stateDead);
    steps(drone, 60);
    EXPECT_EQ(path.getPosition(), glm::vec2(10.f, 10.f));
    drone->setState(UpdateLogic::stateAlive);
    for (int i = 0; i < 300 && !path.isFinished(); ++i) EXPECT_TRUE(drone->update(kStep));
    EXPECT_TRUE(path.isFinished());
    EXPECT_EQ(scripts->count(1, "onDestinationReached"), 1);
    steps(drone, 10);
    EXPECT_EQ(scripts->count(1, "onDestinationReached"), 1);
    EXPECT_EQ(scripts->count(1, "onMoved"), 0);
}

TEST_F(HeroTest, AMovingHeroDrawsItsSpritesAtTheMovingDepth) {
    loadBattle();
    struct Depths : battle::View {
        bool isVisible(const battle::ViewSprite*) const override { return true; }
        void setDepth(battle::ViewSprite*, int32_t d) override { depths.push_back(d); }
        std::vector<int32_t> depths;
    } view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    HeroUpdateLogic* h = hero(1);
    int a, b;
    h->addSpriteToUpdateList(reinterpret_cast<battle::ViewSprite*>(&a), {0.f, 0.f}, 2, false, false);
    h->addSpriteToUpdateList(reinterpret_cast<battle::ViewSprite*>(&b), {0.f, 0.f}, 0, true, false);
    h->update(kStep);
    h->setMoving(true);
    h->setMovingZ(77);
    h->update(kStep);
    battle::setView(nullptr);
    EXPECT_EQ(view.depths, (std::vector<int32_t>{2 + int32_t(1784.0251f + 1000.f), 77}));
}

}  // namespace
