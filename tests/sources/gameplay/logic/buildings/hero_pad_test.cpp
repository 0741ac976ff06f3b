#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameplay/logic/buildings/FakeScripts.h"

namespace {

using buildings_test::FakeScripts;

class HeroPadTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(13, R"(<plist version="1.0"><dict>
            <key>max_heroes_in_defend</key><integer>2</integer>
            <key>defenders_spawn_delay</key><real>0.5</real>
            </dict></plist>)");
        scripts = std::make_unique<FakeScripts>();
        runner = std::make_unique<battle::Runner>(3);
    }
    void TearDown() override {
        HeroSpawnUpdateLogic::shutdown();
        runner.reset();
        scripts.reset();
        StarBaseTest::TearDown();
    }

    gameAPI::StarBase& loadAttacked() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        return load(profile);
    }

    // A pad of script reference `ref` bound to a new hero pad building of uid `uid`.
    HeropadUpdateLogic* addPad(int32_t ref, int32_t uid) {
        gameAPI::makeBuilding(gameAPI::Building::btHeroPad, uid, mBase.get());
        GameLuaObject* object = runner->addObject({float(10 + 4 * ref), 40.f}, 3, nullptr);
        object->setScriptRef(ref);
        auto* pad = new HeropadUpdateLogic(&object->getGamePosition());
        object->setUpdateLogic(pad);
        objects.push_back(object);
        pad->setBuildingUID(gameAPI::gStarBase, uid);
        return pad;
    }
    gameAPI::HeroPad* padBuilding(int32_t uid) {
        for (gameAPI::Building* b : mBase->getBuildings(gameAPI::Building::btHeroPad))
            if (b->getUID() == uid) return static_cast<gameAPI::HeroPad*>(b);
        return nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runner->frame(1.f / 30.f);
            HeroSpawnUpdateLogic::update(1.f / 30.f);
        }
    }

    std::unique_ptr<FakeScripts> scripts;
    std::unique_ptr<battle::Runner> runner;
    std::vector<GameLuaObject*> objects;
};

TEST_F(HeroPadTest, APadHoldingAHeroCountsItAsSent) {
    gameAPI::StarBase& base = loadAttacked();
    base.getHeroesInventory().addHero(gameAPI::Hero::htTank);
    HeropadUpdateLogic* empty = addPad(1, 501);
    EXPECT_EQ(empty->getSpawned(), 0);
    EXPECT_EQ(int32_t(empty->getType()), 0);
    padBuilding(501)->setHero(gameAPI::Hero::htTank);
    empty->setBuildingUID(gameAPI::gStarBase, 501);
    EXPECT_EQ(empty->getSpawned(), 1);
    // The registry keeps its order when a pad leaves.
    addPad(2, 502);
    HeropadUpdateLogic* third = addPad(3, 503);
    const int32_t count = HeropadUpdateLogic::getHeroPadsCount();
    objects[objects.size() - 2]->setUpdateLogic(nullptr);  // deletes the second
    EXPECT_EQ(HeropadUpdateLogic::getHeroPadsCount(), count - 1);
    EXPECT_EQ(HeropadUpdateLogic::getHeroPad(count - 3), empty);
    EXPECT_EQ(HeropadUpdateLogic::getHeroPad(count - 2), third);
    EXPECT_EQ(HeropadUpdateLogic::getHeroPad(count - 1), nullptr);
}

TEST_F(HeroPadTest, TheSpawnerSendsNoMoreThanTheDefendersLimit) {
    gameAPI::StarBase& base = loadAttacked();
    std::vector<HeropadUpdateLogic*> pads;
    for (int i = 0; i < 3; ++i) {
        pads.push_back(addPad(i + 1, 601 + i));
        base.getHeroesInventory().addHero(i);
        padBuilding(601 + i)->setHero(i);
        scripts->answer(i + 1, "spawnHero", true);
    }
    HeroSpawnUpdateLogic::init(mBase.get());
    EXPECT_EQ(HeroSpawnUpdateLogic::getHeroLimit(), 2);
    EXPECT_FLOAT_EQ(HeroSpawnUpdateLogic::getSpawnDelay(), 0.5f);

    // Nothing before the battle.
    frames(30);
    EXPECT_EQ(scripts->count(1, "spawnHero"), 0);
    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    frames(14);
    EXPECT_EQ(scripts->count(1, "spawnHero"), 0);
    frames(1);  // 0.5 s of battle steps
    EXPECT_EQ(scripts->count(1, "spawnHero"), 1);
    EXPECT_EQ(scripts->count(2, "spawnHero"), 1);
    EXPECT_EQ(scripts->count(3, "spawnHero"), 0);
    EXPECT_EQ(HeroSpawnUpdateLogic::getSpawnedTotal(), 2);
    EXPECT_EQ(pads[0]->getSpawned(), 1);
    EXPECT_EQ(pads[2]->getSpawned(), 0);
    frames(60);
    EXPECT_EQ(scripts->count(3, "spawnHero"), 0);

    // The attack-start answer counts what the pads sent.
    pads[0]->setSpawned(0);
    quv_sendEvent(EVENT_ATTACK_STARTED);
    EXPECT_EQ(HeroSpawnUpdateLogic::getSpawnedTotal(), 1);
    frames(15);
    EXPECT_EQ(scripts->count(1, "spawnHero"), 2);
    EXPECT_EQ(scripts->count(3, "spawnHero"), 0);
}

TEST_F(HeroPadTest, APadThatRefusesOrHasNoHeroIsSkipped) {
    gameAPI::StarBase& base = loadAttacked();
    for (int i = 0; i < 3; ++i) base.getHeroesInventory().addHero(i);
    addPad(1, 701);  // no hero on it
    addPad(2, 702);
    padBuilding(702)->setHero(1);
    addPad(3, 703);
    padBuilding(703)->setHero(2);
    scripts->answer(2, "spawnHero", false);
    scripts->answer(3, "spawnHero", true);
    HeroSpawnUpdateLogic::init(mBase.get());
    base.getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
    frames(15);
    EXPECT_EQ(scripts->count(1, "spawnHero"), 0);
    EXPECT_EQ(scripts->count(2, "spawnHero"), 1);
    EXPECT_EQ(HeroSpawnUpdateLogic::getSpawnedTotal(), 1);
    // A second start drops the first registrations: one handler runs.
    HeroSpawnUpdateLogic::init(mBase.get());
    EXPECT_FALSE(mLog->asserted("res"));
}

}  // namespace
