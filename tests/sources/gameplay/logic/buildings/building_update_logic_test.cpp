#include "sources/gameplay/logic/building_update_logic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameplay/logic/buildings/FakeScripts.h"
#include "tests/support/CurrentBase.h"
#include "tests/support/Restore.h"

namespace {

using buildings_test::FakeScripts;

struct Record {
    int action;
    int uid;
    int percent;
};
std::vector<Record> gRecords;

bool recordDamage(uint16_t uid, int8_t percent) {
    gRecords.push_back({9, uid, percent});
    return true;
}
bool recordDurability(uint16_t uid) {
    gRecords.push_back({38, uid, 0});
    return true;
}

// A tower-like building that the durability artifact can save.
class DurableBuilding : public BuildingUpdateLogic {
public:
    using BuildingUpdateLogic::BuildingUpdateLogic;
    bool canUseDurabilityArtifact() const override { return true; }
    int32_t getDurabilityDuration() const override { return 7; }
};

class BuildingLogicTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        gRecords.clear();
        building_log::setRecorder({&recordDamage, &recordDurability});
        scripts = std::make_unique<FakeScripts>();
        runner = std::make_unique<battle::Runner>(7);
    }
    void TearDown() override {
        runner.reset();
        scripts.reset();
        building_log::setRecorder({});
        StarBaseTest::TearDown();
    }

    // The fixture's base as the attacked one, its attack in the battle.
    gameAPI::StarBase& loadAttacked() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        gameAPI::StarBase& base = load(profile);
        base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
        return base;
    }

    // A map object of script reference `ref` centred on `cell`, owning a logic made by `make`.
    template <class Logic = BuildingUpdateLogic>
    Logic* add(int32_t ref, glm::vec2 cell, int32_t size) {
        GameLuaObject* object = runner->addObject(cell, size, nullptr);
        object->setScriptRef(ref);
        auto* logic = new Logic(&object->getGamePosition());
        object->setUpdateLogic(logic);
        objects.push_back(object);
        return logic;
    }

    // Whole steps of the battle clock, one a frame.
    void runFor(float seconds) {
        for (int i = 0; i < int(seconds * 30.f + 0.5f); ++i) runner->frame(1.f / 30.f);
    }

    std::unique_ptr<FakeScripts> scripts;
    std::unique_ptr<battle::Runner> runner;
    std::vector<GameLuaObject*> objects;
};

TEST_F(BuildingLogicTest, RegistryMovesTheLastEntryIntoARemovedOne) {
    std::vector<std::unique_ptr<BuildingUpdateLogic>> logics;
    for (int i = 0; i < 4; ++i) logics.push_back(std::make_unique<BuildingUpdateLogic>(nullptr));
    const int32_t base = BuildingUpdateLogic::getBuildingsCount() - 4;
    logics[1].reset();
    ASSERT_EQ(BuildingUpdateLogic::getBuildingsCount(), base + 3);
    EXPECT_EQ(BuildingUpdateLogic::getBuilding(base + 0), logics[0].get());
    EXPECT_EQ(BuildingUpdateLogic::getBuilding(base + 1), logics[3].get());
    EXPECT_EQ(BuildingUpdateLogic::getBuilding(base + 2), logics[2].get());

    EXPECT_EQ(BuildingUpdateLogic::getBuilding(base + 3), nullptr);
    EXPECT_EQ(BuildingUpdateLogic::getBuilding(-1), nullptr);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < (int)mBuildings.size()"));
}

TEST_F(BuildingLogicTest, AFullRegistryLeavesTheNextLogicOut) {
    loadAttacked();
    std::vector<std::unique_ptr<BuildingUpdateLogic>> logics;
    while (BuildingUpdateLogic::getBuildingsCount() < BuildingUpdateLogic::kMaxBuildings)
        logics.push_back(std::make_unique<BuildingUpdateLogic>(nullptr));
    EXPECT_FALSE(mLog->asserted("canAdd()"));
    BuildingUpdateLogic extra(nullptr);
    extra.setBuildingUID(gameAPI::gStarBase, 1);
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    EXPECT_EQ(BuildingUpdateLogic::getBuildingsCount(), BuildingUpdateLogic::kMaxBuildings);
    EXPECT_EQ(BuildingUpdateLogic::getBuildingByUID(1), nullptr);
    // Leaving, it takes no one else's entry.
    BuildingUpdateLogic* last = logics.back().get();
    { BuildingUpdateLogic gone(nullptr); }
    EXPECT_EQ(BuildingUpdateLogic::getBuilding(BuildingUpdateLogic::kMaxBuildings - 1), last);
}

TEST_F(BuildingLogicTest, BindsTheBaseBuildingOfItsUid) {
    gameAPI::StarBase& base = loadAttacked();
    struct Binding : BuildingUpdateLogic {
        using BuildingUpdateLogic::BuildingUpdateLogic;
        void onBuildingSet() override { ++calls; }
        int calls = 0;
    };
    auto* logic = add<Binding>(5, {12.f, 12.f}, 3);
    logic->setBuildingUID(&base, 3);
    EXPECT_EQ(logic->calls, 1);
    ASSERT_NE(logic->getBuildingApi(), nullptr);
    EXPECT_EQ(logic->getBuildingApi(), base.getBuildings(gameAPI::Building::btTitanStorage).front());
    EXPECT_EQ(BuildingUpdateLogic::getBuildingByUID(3), logic);
    EXPECT_FALSE(logic->isStateDestroyed());

    logic->setBuildingUID(&base, 99);
    EXPECT_EQ(logic->calls, 2);
    EXPECT_EQ(logic->getBuildingApi(), nullptr);
    EXPECT_FALSE(logic->isStateDestroyed());

    // The base handed over is searched, whichever base is current.
    test::setCurrentBase(nullptr);
    logic->setBuildingUID(&base, 3);
    EXPECT_NE(logic->getBuildingApi(), nullptr);
    mBase.reset();
    EXPECT_EQ(logic->getBuildingApi(), nullptr);  // the removed building reads as gone
    // Without a base: asserted, nothing bound.
    logic->setBuildingUID(nullptr, 3);
    EXPECT_TRUE(mLog->asserted("gStarBase != nullptr"));
    EXPECT_EQ(logic->getBuildingApi(), nullptr);
}

TEST_F(BuildingLogicTest, DamageAndHealingGoToTheScriptAboveTheThreshold) {
    auto* logic = add(5, {12.f, 12.f}, 3);
    scripts->answer(5, "receiveDamage", true);
    struct Case {
        bool heal;
        double amount;
        bool answer;
        const char* call;
    };
    const Case cases[] = {
        {false, 0.001, false, nullptr},
        {false, 0.0, false, nullptr},
        {false, -3.0, false, nullptr},
        {false, 0.0011, true, "5:receiveDamage(0.0011)"},
        {false, 40.0, true, "5:receiveDamage(40)"},
        {true, 0.001, false, nullptr},
        {true, 5.0, true, "5:receiveDamage(-5)"},
    };
    for (const Case& c : cases) {
        scripts->clear();
        const bool answer = c.heal ? logic->heal(c.amount) : logic->receiveDamage(c.amount, 9);
        EXPECT_EQ(answer, c.answer) << c.amount;
        if (c.call) {
            EXPECT_EQ(scripts->calls, std::vector<std::string>{c.call});
        } else {
            EXPECT_TRUE(scripts->calls.empty()) << c.amount;
        }
    }
    // The script's answer is the answer.
    scripts->answer(5, "receiveDamage", false);
    EXPECT_FALSE(logic->receiveDamage(10.f, -1));
}

TEST_F(BuildingLogicTest, StepsCallTheExternalUpdateOnlyWhenAsked) {
    auto* logic = add(5, {12.f, 12.f}, 3);
    runner->frame(1.f / 30.f);
    EXPECT_EQ(scripts->count(5, "externalUpdate"), 0);
    logic->setNeedExternalUpdate(true);
    runner->frame(2.f / 30.f);
    EXPECT_EQ(scripts->count(5, "externalUpdate"), 2);
    EXPECT_TRUE(scripts->called("5:externalUpdate(0.0333333)"));
    // A building never ends its own map object.
    EXPECT_EQ(runner->objects().size(), 1u);
    EXPECT_FLOAT_EQ(logic->getTimeSinceHealthRecord(), 3.f / 30.f);
}

TEST_F(BuildingLogicTest, PlacesItsSpritesOnItsFootprint) {
    struct Placed : battle::View {
        bool isVisible(const battle::ViewSprite* s) const override { return s != hidden; }
        void setPosition(battle::ViewSprite*, glm::vec2 p) override { positions.push_back(p); }
        void setDepth(battle::ViewSprite*, int32_t d) override { depths.push_back(d); }
        bool advanceAnimation(battle::ViewSprite*, float) override { return false; }
        const battle::ViewSprite* hidden = nullptr;
        std::vector<glm::vec2> positions;
        std::vector<int32_t> depths;
    } view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    auto* logic = add(5, {12.f, 12.f}, 3);
    int a, b, c;
    auto* shown = reinterpret_cast<battle::ViewSprite*>(&a);
    auto* kept = reinterpret_cast<battle::ViewSprite*>(&b);
    view.hidden = reinterpret_cast<battle::ViewSprite*>(&c);
    logic->addSpriteToUpdateList(shown, {2.f, -1.f}, 3, false, false);
    logic->addSpriteToUpdateList(kept, {0.f, 0.f}, 0, true, true);
    logic->addSpriteToUpdateList(const_cast<battle::ViewSprite*>(view.hidden), {0.f, 0.f}, 0, false, false);
    logic->update(1.f / 30.f);
    battle::setView(nullptr);

    // Centre (12, 12): x = 24 * 35.4717 + 177.8868; the corner (11, 11) gives the layer.
    ASSERT_EQ(view.positions.size(), 2u);
    EXPECT_FLOAT_EQ(view.positions[0].x, 24.f * 35.4717f + 177.8868f + 2.f);
    EXPECT_FLOAT_EQ(view.positions[0].y, 1784.0251f - 1.f);
    ASSERT_EQ(view.depths.size(), 1u);
    EXPECT_EQ(view.depths[0], 3 + int32_t(1784.0251f + 1000.f));
    // The kept sprite is not animated: asserted and left.
    EXPECT_TRUE(mLog->asserted("aminSpr"));

    logic->removeSpriteFromUpdateList(shown);
    EXPECT_EQ(logic->getSprites().size(), 2);
    logic->removeSpriteFromUpdateList(shown);
    EXPECT_TRUE(mLog->asserted("index >= 0"));
    logic->removeAllSpritesFromUpdateList();
    EXPECT_EQ(logic->getSprites().size(), 0);
}

TEST_F(BuildingLogicTest, BattleDamageIsRecordedAsLostPercentOrOncePerSecond) {
    loadAttacked();
    auto* logic = add(5, {12.f, 12.f}, 3);
    logic->setBuildingUID(gameAPI::gStarBase, 1);
    gameAPI::Building* hq = logic->getBuildingApi();
    ASSERT_NE(hq, nullptr);
    const double max = hq->getMaxHealth();
    ASSERT_GT(max, 100.0);

    // 100 % to 89.5 %: 11 percent lost, recorded at once.
    EXPECT_TRUE(logic->makeDamage(max * 0.105));
    ASSERT_EQ(gRecords.size(), 1u);
    EXPECT_EQ(gRecords[0].action, 9);
    EXPECT_EQ(gRecords[0].uid, 1);
    EXPECT_EQ(gRecords[0].percent, 11);

    // A scratch that costs no percent waits for a second since the last record.
    const double scratch = max * 0.001;
    runFor(0.6f);
    EXPECT_TRUE(logic->makeDamage(scratch));
    EXPECT_EQ(gRecords.size(), 1u);
    runFor(0.6f);
    EXPECT_TRUE(logic->makeDamage(scratch));
    ASSERT_EQ(gRecords.size(), 2u);
    EXPECT_EQ(gRecords[1].percent, 0);
    EXPECT_EQ(logic->getTimeSinceHealthRecord(), 0.f);

    // Outside the battle nothing is applied or recorded.
    mBase->getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sFinished);
    EXPECT_FALSE(logic->makeDamage(max * 0.2));
    EXPECT_EQ(gRecords.size(), 2u);
    // Nothing bound: asserted, false.
    auto* unbound = add(6, {20.f, 20.f}, 3);
    EXPECT_FALSE(unbound->makeDamage(10.0));
    EXPECT_TRUE(mLog->asserted("building"));
}

TEST_F(BuildingLogicTest, TheDurabilityArtifactSavesABuildingAtTheEdge) {
    loadAttacked();
    auto* logic = add<DurableBuilding>(5, {12.f, 12.f}, 3);
    logic->setBuildingUID(gameAPI::gStarBase, 2);
    gameAPI::Building* pod = logic->getBuildingApi();
    ASSERT_NE(pod, nullptr);
    const double max = pod->getMaxHealth();

    // Down to 30 %: not saved.
    EXPECT_TRUE(logic->makeDamage(max * 0.7));
    EXPECT_EQ(scripts->count(5, "startDurability"), 0);
    gRecords.clear();
    // Down to 0: saved, recorded as one percent less, and the script starts the durability.
    EXPECT_TRUE(logic->makeDamage(max));
    ASSERT_EQ(gRecords.size(), 2u);
    EXPECT_EQ(gRecords[0].action, 38);
    EXPECT_EQ(gRecords[0].uid, 2);
    EXPECT_EQ(gRecords[1].action, 9);
    EXPECT_EQ(gRecords[1].percent, 30 - 1);
    EXPECT_TRUE(scripts->called("5:startDurability(7)"));
    EXPECT_TRUE(logic->isStateDestroyed());
}

TEST_F(BuildingLogicTest, ASpacePlatformMovesOnlyWithWhatFitsOnIt) {
    gameAPI::StarBase& base = loadAttacked();
    ASSERT_NE(gameAPI::makeBuilding(gameAPI::Building::btSpacePlatform, 500, &base), nullptr);
    // A platform of 10 cells from (20, 20), and a building of 3 inside it.
    auto* platform = add(5, {24.5f, 24.5f}, 10);
    platform->setBuildingUID(gameAPI::gStarBase, 500);
    auto* inside = add(6, {28.f, 28.f}, 3);  // cells 27..29
    for (int r = 27; r < 30; ++r)
        for (int c = 27; c < 30; ++c) pathfinder::getGrid()->node(c, r)->object = objects.back();
    EXPECT_TRUE(platform->canSpacePlatformMove());
    (void)inside;

    // One sticking out over the far edge (cells 28..30).
    add(7, {29.f, 25.f}, 3);
    for (int r = 24; r < 27; ++r)
        for (int c = 28; c < 31; ++c) pathfinder::getGrid()->node(c, r)->object = objects.back();
    EXPECT_FALSE(platform->canSpacePlatformMove());

    // Any other building cannot be asked.
    auto* hq = add(8, {50.f, 50.f}, 3);
    hq->setBuildingUID(gameAPI::gStarBase, 1);
    EXPECT_FALSE(hq->canSpacePlatformMove());
    EXPECT_TRUE(mLog->asserted("Invalid building type for check moving!"));
}

TEST_F(BuildingLogicTest, ATimedEventsUpdaterEndsWhenItsScriptSaysSo) {
    auto* updater = new TimedEventsUpdater();
    EXPECT_EQ(int32_t(updater->getType()), 4);
    GameLuaObject* object = runner->addObject({1.f, 1.f}, 1, updater);
    object->setScriptRef(9);
    int steps = 0;
    scripts->answer(9, "update", FakeScripts::Answer([&](const std::vector<gameAPI::ScriptArg>&) {
                        gameAPI::ScriptResult r;
                        r.kind = gameAPI::ScriptResult::kBool;
                        r.boolean = ++steps < 3;
                        return r;
                    }));
    runner->frame(2.f / 30.f);
    EXPECT_EQ(runner->objects().size(), 1u);
    runner->frame(1.f / 30.f);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(runner->objects().empty());

    // A failing call ends it too.
    GameLuaObject* silent = runner->addObject({1.f, 1.f}, 1, new TimedEventsUpdater());
    silent->setScriptRef(10);
    runner->frame(1.f / 30.f);
    EXPECT_TRUE(runner->objects().empty());
}

TEST_F(BuildingLogicTest, ABattleOfBuildingsAndHeroesStepsTheSameAtAnyFrameRate) {
    useDocumentText(13, R"(<plist version="1.0"><dict><key>abilities</key><dict>
        <key>critical_damage</key><dict><key>first_start_countdown</key><real>1</real>
          <key>duration</key><real>0.5</real><key>reload_countdown</key><real>2</real></dict>
        <key>healing</key><dict><key>first_start_countdown</key><real>0.5</real>
          <key>duration</key><real>1</real><key>reload_countdown</key><real>3</real>
          <key>radius</key><real>30</real><key>hp_recover_percent</key><real>5</real></dict>
        </dict></dict></plist>)");
    scripts->answer(5, "receiveDamage", true);
    scripts->answer(6, "getMaxHealth", 300.0);
    auto run = [&](float frame) {
        runner.reset();
        loadAttacked();
        runner = std::make_unique<battle::Runner>(21);
        auto* hq = add(5, {12.f, 12.f}, 3);
        hq->setBuildingUID(gameAPI::gStarBase, 1);
        hq->setNeedExternalUpdate(true);
        GameLuaObject* object = runner->addObject({14.f, 12.f}, 1, nullptr);
        object->setScriptRef(6);
        auto* hero = new HeroUpdateLogic(&object->getGamePosition(), nullptr);
        object->setUpdateLogic(hero);
        hero->addAbility(HeroAbility::criticalDamage, 1);
        hero->addAbility(HeroAbility::healing, 1);
        runner->addInput(2.0, [](battle::Runner&) {
            if (HeroUpdateLogic* h = HeroUpdateLogic::getHero(0)) h->startEmpBlock(0.7f);
        });
        runner->addInput(3.0, [](battle::Runner&) {
            if (BuildingUpdateLogic* b = BuildingUpdateLogic::getBuildingByUID(1)) b->makeDamage(40.0);
        });
        for (int i = 0; i < int(6.f / frame + 0.5f); ++i) runner->frame(frame);
        std::vector<uint64_t> hashes = runner->stepHashes();
        runner.reset();
        return hashes;
    };
    const std::vector<uint64_t> at30 = run(1.f / 30.f);
    EXPECT_EQ(at30.size(), 180u);
    EXPECT_EQ(run(1.f / 60.f), at30);
    EXPECT_EQ(run(1.f / 20.f), at30);
    // The healer reached the building, and both abilities ran.
    EXPECT_GT(scripts->count(5, "receiveDamage"), 0);
    EXPECT_GT(scripts->count(6, "onStartAbility"), 0);
    EXPECT_GT(scripts->count(6, "removeEmpBlock"), 0);
}

}  // namespace
