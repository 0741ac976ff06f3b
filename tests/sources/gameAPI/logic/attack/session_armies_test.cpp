// The attack session's armies and bookkeeping: star port choice, the spawn reports and
// their exceptions, technologies, heroes, unit damage, destruction and loot.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/attack/BattleEvents.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/sources/gameAPI/logic/ModulesFixture.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"

namespace starbase_test {
namespace {

using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
constexpr int32_t kMarine = 0, kRaider = 2, kHelicopter = 5;

TEST_F(SessionTest, StarPortChoice) {
    struct Case {
        const char* what;
        std::vector<uint32_t> capacities;
        bool allowEmpty;
        int32_t remembered;
        int32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {"largest wins", {3, 9, 4}, false, -1, 1},
             {"equal: the first without empty ports allowed", {5, 5}, false, -1, 0},
             {"equal: the last with empty ports allowed", {5, 5}, true, -1, 1},
             {"an empty port is never chosen", {0, 0}, false, -1, -1},
             {"an empty port may be chosen", {0, 0}, true, -1, 1},
             {"the remembered port", {9, 2}, false, 1, 1},
             {"a remembered empty port is forgotten", {9, 0}, false, 1, 0},
             {"a remembered port out of range is forgotten", {9}, false, 4, 0},
         }) {
        AttackArmies::setRememberedStarPort(c.remembered);
        AttackData data = attackData();
        for (size_t i = 0; i < c.capacities.size(); ++i)
            addStarPort(data, 100 + static_cast<uint32_t>(i), c.capacities[i]);
        if (c.allowEmpty) data.set_allow_empty_star_port(true);
        loadAttack(data);
        EXPECT_EQ(session().getArmies().getSelectedStarPortIndex(), c.expected) << c.what;
        if (c.expected != c.remembered) {
            EXPECT_EQ(AttackArmies::getRememberedStarPort(), c.remembered >= 0 ? -1 : c.remembered) << c.what;
        }
    }
}

TEST_F(SessionTest, MainArmyFollowsTheSelectedPort) {
    AttackData data = attackData();
    addStarPort(data, 100, 5);
    addStarPort(data, 200, 8);
    addUnits(data.mutable_own_units(), kMarine, 5, 2, 100);
    addUnits(data.mutable_own_units(), kRaider, 4, 1, 200);
    addUnits(data.mutable_own_units(), kHelicopter, 1, 1, 999);  // no such port: straight to army 0
    loadAttack(data);
    ASSERT_EQ(session().getArmies().getSelectedStarPortIndex(), 1);
    EXPECT_EQ(session().getArmies().getNumUnitGroups(AttackInfo::armyMain), 1);
    EXPECT_EQ(session().getArmies().getUnitGroupType(AttackInfo::armyMain, 0), kRaider);
    ASSERT_TRUE(session().getArmiesPtr()->selectStartPort(0));
    EXPECT_EQ(AttackArmies::getRememberedStarPort(), 0);
    EXPECT_EQ(session().getArmies().getUnitGroupType(AttackInfo::armyMain, 0), kMarine);
    EXPECT_EQ(session().getArmies().getUnitGroupLevel(AttackInfo::armyMain, 0), 2);
    EXPECT_FALSE(session().getArmiesPtr()->selectStartPort(2));
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < (int)mStarports.size()"));
    // Missing groups and armies answer the neutral values.
    EXPECT_EQ(session().getArmies().getUnitGroupType(AttackInfo::armyMain, 7), 10);
    EXPECT_EQ(session().getArmies().getUnitGroupLevel(AttackInfo::armyMain, 7), -1);
    EXPECT_EQ(session().getArmies().getNumUnitGroups(4), -1);
    EXPECT_EQ(session().getArmies().getMercenariesCooldown(), 0);
}

TEST_F(SessionTest, MercenaryCooldowns) {
    AttackData data = attackData();
    addStarPort(data, 100, 5);
    data.mutable_star_ports(0)->set_mercenaries_cooldown_end(1700000000 + 100);
    addStarPort(data, 200, 1);
    data.mutable_star_ports(1)->set_mercenaries_cooldown_end(1700000000 + 99999);
    loadAttack(data);
    EXPECT_EQ(session().getArmies().getMercenariesCooldown(), 100);
    // Counted down by the frames in every state; never past the configured maximum.
    step(30.0f);
    EXPECT_EQ(session().getArmies().getMercenariesCooldown(), 70);
    ASSERT_TRUE(session().getArmiesPtr()->selectStartPort(1));
    EXPECT_EQ(session().getArmies().getMercenariesCooldown(), 3600 - 30);
    session().getArmiesPtr()->setMaxMercenariesCooldown();
    EXPECT_EQ(session().getArmies().getMercenariesCooldown(), 3600);

    loadAttack(attackData());
    EXPECT_EQ(session().getArmies().getMercenariesCooldown(), 999);
    EXPECT_TRUE(mLog->asserted("!\"Invalid mSelectedStarPortIndex!\""));
}

TEST_F(SessionTest, BadGroupFailsTheWholeLoad) {
    AttackData data = attackData();
    addUnits(data.mutable_reinforcement_units(), kMarine, 2, 9);  // level above the maximum
    loadAttack(data);
    EXPECT_EQ(session().getStatus(), AttackInfo::sInvalid);
    EXPECT_TRUE(mLog->asserted(
        "unitType < numUnitTypes && count > 0 && level >= 0 && level <= getInfo_unitMaxLevel(unitType)"));

    data = attackData();
    auto* tech = data.add_technologies();
    tech->set_tech_type(game_logic::technology::TECHNOLOGY_EARTHQUAKE);  // no levels in the document
    tech->set_count(1);
    tech->set_level(1);
    loadAttack(data);
    EXPECT_EQ(session().getStatus(), AttackInfo::sInvalid);
    EXPECT_TRUE(mLog->asserted("!\"Fail to add tech group!\""));
}

TEST_F(SessionTest, SpawnReports) {
    AttackData data = attackData();
    addUnits(data.mutable_own_units(), kMarine, 3);
    addUnits(data.mutable_reinforcement_units(), kRaider, 2);
    addUnits(data.mutable_daily_units(), kHelicopter, 1);
    addUnits(data.mutable_mercenary_units(), kMarine, 1);
    addUnits(data.mutable_mercenary_units(), kRaider, 2);
    loadAttack(data);
    EXPECT_FALSE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 1, 1, false));  // not in battle
    enterBattle();
    takeActions();

    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 1, 1, false));
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyReinforcements, 0, 1, 1, false));
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyDaily, 0, 1, 1, false));
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "unit_spawn");
    EXPECT_EQ(actions[0].ints["type"], kMarine + 1);
    EXPECT_EQ(actions[1].name, "additional_units_spawn");
    EXPECT_EQ(actions[1].ints["units_type"], kRaider + 1);
    EXPECT_EQ(actions[2].ints["units_type"], kHelicopter + 1);

    // "merc_spawn" once, with the spawn that empties the last mercenary group.
    ASSERT_TRUE(session().getArmiesPtr()->spawnMercs(0, 1, 1));
    ASSERT_TRUE(session().getArmiesPtr()->spawnMercs(1, 1, 1));
    EXPECT_TRUE(actionNames().empty());
    ASSERT_TRUE(session().getArmiesPtr()->spawnMercs(1, 1, 1));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"merc_spawn"});
    EXPECT_FALSE(session().getArmiesPtr()->spawnMercs(1, 1, 1));
    EXPECT_TRUE(mLog->asserted("ug && ug->spawned < ug->count"));

    // Two revived units of a group are spawned again without a report, then reports resume.
    const int32_t first = 10000;
    ASSERT_TRUE(session().getArmiesPtr()->reversibilityUnit(first));
    ASSERT_TRUE(session().getArmiesPtr()->reversibilityUnit(first));
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 1, 1, false));
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 1, 1, false));
    EXPECT_TRUE(actionNames().empty());
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 1, 1, false));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"unit_spawn"});

    // A clone adds to its group and is never reported.
    const int32_t before = session().getArmies().getUnitGroup(AttackInfo::armyMain, 0)->count;
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnitAll(kMarine, 1, 1, true));
    EXPECT_EQ(session().getArmies().getUnitGroup(AttackInfo::armyMain, 0)->count, before + 1);
    EXPECT_TRUE(actionNames().empty());
    // spawnUnitAll looks through armies 0, 1 and 3 for units left.
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnitAll(kRaider, 1, 1, false));
    EXPECT_EQ(session().getArmies().getUnitGroup(AttackInfo::armyReinforcements, 0)->spawned, 2);
    EXPECT_FALSE(session().getArmiesPtr()->spawnUnitAll(kRaider, 1, 1, false));
    EXPECT_TRUE(session().getArmies().isAnyUnitSpawned(AttackInfo::armyDaily));
    EXPECT_EQ(session().getArmies().countUnitsOfType(kRaider, AttackArmies::gvSpawned, true), 2);
}

TEST_F(SessionTest, UnitDamage) {
    AttackData data = attackData();
    addUnits(data.mutable_own_units(), kMarine, 2, 2);
    loadAttack(data);
    enterBattle();
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 0, 0, false));
    const AttackArmies::SpawnedUnit* rec = session().getArmies().getSpawnedUnit(10000);
    ASSERT_NE(rec, nullptr);
    EXPECT_FLOAT_EQ(rec->maxHealth, 140.0f);
    EXPECT_TRUE(session().getArmiesPtr()->hitUnit(10000, 25.0f));
    EXPECT_FLOAT_EQ(rec->health, 105.0f);
    EXPECT_TRUE(session().getArmiesPtr()->hitUnit(10000, 100.0f));
    EXPECT_EQ(rec->health, 0.0f);
    EXPECT_EQ(session().getArmies().getUnitGroup(AttackInfo::armyMain, 0)->killed, 1);
    EXPECT_FALSE(session().getArmiesPtr()->hitUnit(10000, 100.0f));
    EXPECT_EQ(session().getArmies().getUnitGroup(AttackInfo::armyMain, 0)->killed, 1);
    EXPECT_TRUE(session().getArmiesPtr()->respawnUnit(10000));
    EXPECT_FLOAT_EQ(rec->health, 140.0f);
    EXPECT_EQ(session().getArmies().getSpawnedUnit(10001), nullptr);
    EXPECT_FALSE(session().getArmiesPtr()->hitUnit(9999, 10.0f));
}

// What the scripts report: damage in whole percents, none for a damage that is no number,
// and a shield recorded for any id in the battle only.
TEST_F(SessionTest, ScriptReportedDamageAndShield) {
    namespace ev = gameAPI::battle_events;
    AttackData data = attackData();
    addUnits(data.mutable_own_units(), kMarine, 2, 2);
    loadAttack(data);
    EXPECT_FALSE(ev::setUnitShield(session(), 10000, true));
    enterBattle();
    ASSERT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 0, 0, false));
    const AttackArmies::SpawnedUnit* rec = session().getArmies().getSpawnedUnit(10000);
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(ev::hitUnit(session(), 10000, NAN));
    EXPECT_TRUE(mLog->contains("the damage of unit 10000 is not a number"));
    EXPECT_FLOAT_EQ(rec->health, 140.0f);
    EXPECT_TRUE(ev::hitUnit(session(), 10000, 25.9f));
    EXPECT_FLOAT_EQ(rec->health, 105.0f);
    EXPECT_TRUE(ev::setUnitShield(session(), 4242, true));
}

TEST_F(SessionTest, Technologies) {
    AttackData data = attackData();
    auto* tech = data.add_technologies();
    tech->set_tech_type(game_logic::technology::TECHNOLOGY_ROCKET_STRIKE);
    tech->set_count(1);
    tech->set_level(1);
    loadAttack(data);
    EXPECT_FALSE(session().getArmiesPtr()->techUse(AttackInfo::armyMain, 0, 0, 0));  // not in battle, no assertion
    EXPECT_TRUE(mLog->assertions().empty());
    enterBattle();
    takeActions();
    EXPECT_FALSE(session().getArmies().isAnyTechUsed(AttackInfo::armyMain));
    ASSERT_TRUE(session().getArmiesPtr()->techUse(AttackInfo::armyMain, 0, 0, 0));
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "technology_spawn");
    EXPECT_EQ(actions[0].ints["technology_type"], 1);
    EXPECT_TRUE(session().getArmies().isAllTechsUsed(AttackInfo::armyMain));
    EXPECT_FALSE(session().getArmiesPtr()->techUse(AttackInfo::armyMain, 0, 0, 0));
    EXPECT_TRUE(mLog->asserted("!\"Fail to use tech in battle!\""));
    EXPECT_EQ(session().getArmies().getTechGroupNumUsed(AttackInfo::armyMain, 0), 1);
    EXPECT_FALSE(session().getArmies().isAllTechsUsed(AttackInfo::armyReinforcements));
}

TEST_F(SessionTest, Heroes) {
    AttackData data = attackData();
    auto* tank = data.add_heroes();
    tank->set_hero_type(game_logic::heroes::HeroType(1));
    tank->set_level(2);
    tank->set_grade(1);
    auto* healer = data.add_heroes();
    healer->set_hero_type(game_logic::heroes::HeroType(3));
    healer->set_level(1);
    healer->set_grade(1);
    loadAttack(data);
    EXPECT_TRUE(session().getArmies().getAllowEmptyStarport());  // heroes listed
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(0), 1);
    EXPECT_EQ(session().getArmies().getHeroCounts(2).owned, 1);
    enterBattle();

    // Without "max_heroes_in_battle" no hero can be used.
    EXPECT_FALSE(session().getArmies().canUseHero(0));
    EXPECT_FALSE(session().getArmiesPtr()->spawnHero(0, 1, 1));
    EXPECT_FALSE(session().getArmies().canUseHero(3));
    EXPECT_TRUE(mLog->asserted("type < Hero::numTypes"));

    gameAPI::cfg::get(gameAPI::cfg::docHeroes).addInt("max_heroes_in_battle", 1);
    ASSERT_TRUE(session().getArmiesPtr()->spawnHero(0, 1, 1));
    EXPECT_EQ(session().getArmies().getHeroCounts(0).onField, 1);
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(0), 0);
    EXPECT_FALSE(session().getArmies().canUseHero(2));  // the limit of one is on the field
    const AttackArmies::SpawnedUnit* rec = session().getArmies().getSpawnedUnit(10000);
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->isHero);
    EXPECT_EQ(rec->group, -1);

    ASSERT_TRUE(session().getArmiesPtr()->hitHero(0, 10000, 40.0f));
    EXPECT_FLOAT_EQ(rec->health, 0.4f * rec->maxHealth);
    ASSERT_TRUE(session().getArmiesPtr()->hitHero(0, 10000, 0.0f));
    EXPECT_EQ(session().getArmies().getHeroCounts(0).onField, 0);
    EXPECT_EQ(session().getArmies().getHeroCounts(0).dead, 1);
    EXPECT_FALSE(session().getArmiesPtr()->hitHero(0, 10000, 50.0f));
    EXPECT_TRUE(session().getArmies().canUseHero(2));
    session().getArmiesPtr()->restoreHero(0);
    EXPECT_EQ(session().getArmies().getAvailableHeroesSizeByType(0), 1);
}

TEST_F(SessionTest, DestructionAndLoot) {
    AttackData data = attackData();
    data.mutable_grab_resource_percent()->set_storage_percent(50);
    loadAttack(data);
    auto* storage = static_cast<gameAPI::BaseStorage*>(mBase->findBuilding(3));
    auto* hq = mBase->findBuilding(1);
    ASSERT_NE(storage, nullptr);
    ASSERT_NE(hq, nullptr);
    session().startPreview();
    const int32_t available = session().getLedger().getAvailableResource(gameAPI::resources::rtTitan);
    EXPECT_GT(available, 0);
    EXPECT_EQ(session().getLedger().getDestroyedPercent(), 0);
    session().goToBattle();
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    const int32_t toDestroy = session().getLedger().getBuildingsToDestroy();
    ASSERT_GT(toDestroy, 1);
    takeActions();

    ASSERT_TRUE(storage->makeDamage(storage->getMaxHealth() * 0.5));
    const int32_t looted = session().getLedger().getLootedResource(gameAPI::resources::rtTitan);
    EXPECT_GT(looted, 0);
    EXPECT_EQ(session().getLedger().getAvailableResource(gameAPI::resources::rtTitan), available - looted);
    EXPECT_EQ(session().getLedger().getResultResource(gameAPI::resources::rtTitan, false), looted + 700);
    EXPECT_TRUE(actionNames().empty());  // hits and loot go with the batch's tallies

    // The storage gives up its whole lootable share (half of its 2000 titan) once destroyed.
    ASSERT_TRUE(storage->makeDamage(storage->getMaxHealth()));
    EXPECT_EQ(session().getLedger().getLootedResource(gameAPI::resources::rtTitan), 1000);
    EXPECT_EQ(session().getLedger().getAvailableResource(gameAPI::resources::rtTitan), available - 1000);
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "attack_progress");
    EXPECT_EQ(actions[0].ints["total_destroyed_persent"], 100 / toDestroy);
    EXPECT_EQ(actions[0].ints["hq_destroyed"], 0);
    EXPECT_TRUE(mLog->contains("newPercentDestroyed = "));

    ASSERT_TRUE(hq->makeDamage(hq->getMaxHealth()));
    actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].ints["hq_destroyed"], 1);
    EXPECT_TRUE(session().getLedger().getHQDestroyed());
    EXPECT_EQ(session().getLedger().getAliveBuildingsCount(gameAPI::Building::btHeadquarters), 0);
    EXPECT_EQ(session().getLedger().getAliveBuildingsCount(99), 0);

    // A non-positive amount is refused and changes nothing.
    session().getLedgerPtr()->lootResource(gameAPI::resources::rtTitan, -5);
    EXPECT_TRUE(mLog->asserted("resourceType < numResourceTypes && count > 0"));
    EXPECT_EQ(session().getLedger().getLootedResource(gameAPI::resources::rtTitan), available);  // the headquarters gave its share too
    EXPECT_EQ(session().getLedger().getLootedResource(7), -1);
    EXPECT_FALSE(session().getLedgerPtr()->buildingHit(nullptr, 1.0f));
    EXPECT_TRUE(mLog->asserted("building"));
}

TEST_F(SessionTest, TrophiesAndWarPoints) {
    AttackData data = attackData();
    for (int v : {1, 2, 3, 4, 5}) data.add_trophies_by_stars(v);
    data.add_war_points_by_stars(9);
    loadAttack(data);
    EXPECT_EQ(session().getLedger().getAttackerMinTrophies(), 1);
    EXPECT_EQ(session().getLedger().getAttackerMaxTrophies(), 4);
    EXPECT_EQ(session().getLedger().getAttackerTrophiesForStar(4), 0);
    EXPECT_TRUE(mLog->asserted("star >= 0 && star < ARR_SZ(mTrophiesByStars)"));
    EXPECT_EQ(session().getLedger().getAttackerMinWarPoints(), 9);
    EXPECT_EQ(session().getLedger().getAttackerMaxWarPoints(), 0);
}

// The attacker's modules and artifacts: the session's own lists, beside the base's, made
// from the attack-mode data; a record the documents refuse is dropped and the rest kept.
TEST_F(SessionTest, AttackerModulesAndArtifacts) {
    using gameAPI::Artifact;
    using gameAPI::Module;
    useDocument(34, "army/modules");  // artifacts up to level 2
    loadBase(ownProfile());
    EXPECT_EQ(session().getAttackerInventory(), nullptr);
    EXPECT_EQ(session().getAttackerArtifactList(), nullptr);

    AttackData data = attackData();
    game_logic::modules::PlayerModules* modules = data.mutable_modules();
    addWireModule(modules, {Module::tUnitMarine, Module::tRare, 2, true});
    addWireModule(modules, {Module::tTowerGatling, Module::tSimple, 1});
    auto artifact = [modules](int32_t type, uint32_t level, int unitWire) {
        game_logic::modules::Artifact* a = modules->add_artifacts();
        a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
        a->set_level(level);
        if (unitWire) a->set_unit_type(static_cast<game_logic::units::UnitType>(unitWire));
    };
    artifact(Artifact::tDestruction, 2, kRaider + 1);
    artifact(Artifact::tBerserk, 7, 0);  // above the highest level
    artifact(Artifact::tQuantum, 1, 0);
    loadAttack(data);
    ASSERT_EQ(session().getStatus(), AttackInfo::sInited);
    EXPECT_TRUE(mLog->asserted("Artifact level is too high!"));

    gameAPI::Inventory* inventory = session().getAttackerInventory();
    ASSERT_NE(inventory, nullptr);
    EXPECT_NE(inventory, &mBase->getInventory());
    ASSERT_EQ(inventory->getNumModules(), 2);
    const Module* marine = inventory->getModuleByTypeAndTier(Module::tUnitMarine, Module::tRare);
    ASSERT_NE(marine, nullptr);
    EXPECT_EQ(marine->getLevel(), 2u);
    EXPECT_TRUE(marine->isActive());
    EXPECT_EQ(mBase->getInventory().getNumModules(), 0);

    gameAPI::ArtifactList* list = session().getAttackerArtifactList();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, &mBase->getArtifactList());
    ASSERT_EQ(list->getArtifactsCount(), 2);
    EXPECT_EQ(list->getArtifactByType(Artifact::tDestruction)->getUnitsType(), kRaider);
    EXPECT_EQ(list->getArtifactByType(Artifact::tDestruction)->getLevel(), 2);
    EXPECT_TRUE(list->hasArtifact(Artifact::tQuantum));
    EXPECT_FALSE(list->hasArtifact(Artifact::tBerserk));
    EXPECT_EQ(mBase->getArtifactList().getArtifactsCount(), 0);

    // Without the field the attacker brings none; the lists are there all the same.
    loadAttack(attackData());
    ASSERT_NE(session().getAttackerInventory(), nullptr);
    EXPECT_EQ(session().getAttackerInventory()->getNumModules(), 0);
    EXPECT_EQ(session().getAttackerArtifactList()->getArtifactsCount(), 0);
}

// In the space state the attack-mode data's modules are not read.
TEST_F(SessionTest, SpaceAttackLeavesTheAttackerListsEmpty) {
    AttackData data = attackData();
    starbase_test::addWireModule(data.mutable_modules(), {gameAPI::Module::tUnitMarine, gameAPI::Module::tRare, 1});
    game_logic::profile_data::ProfileData profile = attackProfile(data);
    profile.mutable_star_base()->set_is_space(true);
    load(profile);
    ASSERT_EQ(mBase->getState(), gameAPI::StarBase::stateSpace);
    ASSERT_TRUE(session().isValid());
    ASSERT_NE(session().getAttackerInventory(), nullptr);
    EXPECT_EQ(session().getAttackerInventory()->getNumModules(), 0);
}

}  // namespace
}  // namespace starbase_test

namespace starbase_test {
namespace {

// Whether another base follows and may be searched: the attack-mode data's fields on a
// planet; in space, whether the space map holds more than one base, whatever the fields.
TEST_F(SessionTest, TheSearchFlagsOfASpaceAttackComeFromTheSpaceMap) {
    const struct {
        bool space;
        int mapEntries;
        bool hasNextField, canSearchField, setFields;
        bool hasNext, canSearch;
    } cases[] = {
        {false, 3, false, true, true, false, true},
        {false, 0, false, false, false, true, false},  // absent: a next one, no search
        {true, 0, true, true, true, false, false},
        {true, 1, true, true, true, false, false},
        {true, 2, false, false, true, true, true},
        {true, 3, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "space " << c.space << ", map entries " << c.mapEntries);
        AttackData data = attackData();
        if (c.setFields) {
            data.set_has_next(c.hasNextField);
            data.set_can_search_other(c.canSearchField);
        }
        game_logic::profile_data::ProfileData profile = attackProfile(data);
        profile.mutable_star_base()->set_is_space(c.space);
        for (int i = 0; i < c.mapEntries; ++i) profile.add_space_maps()->set_player_id("p" + std::to_string(i));
        load(profile);
        ASSERT_TRUE(session().isValid());
        EXPECT_EQ(session().getHasNext(), c.hasNext);
        EXPECT_EQ(session().canSearchOther(), c.canSearch);
        EXPECT_EQ(mBase->getAttackerSpaceMap().getItemsCount(), c.space ? c.mapEntries : 0);
    }
}

}  // namespace
}  // namespace starbase_test
