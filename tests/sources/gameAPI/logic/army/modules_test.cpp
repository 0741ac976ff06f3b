// Modules, the module inventory and the supply pack offer on the model: loading from the
// wire, the catalogue's mappings and stat values, activation and hero slots, upgrades,
// sales and summons, each with the actions it queues.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameAPI/logic/StarBasePlayer.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/resources.h"
#include "tests/sources/gameAPI/logic/ModulesFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Inventory;
using gameAPI::Module;
namespace packs = gameAPI::ModulesSupplyPacks;

constexpr int32_t kNow = 1700000000;

std::string describe(const std::vector<Action>& actions) {
    std::string out;
    for (const Action& a : actions) {
        if (!out.empty()) out += " ";
        out += a.name + "(" + std::to_string(a.ints.count("module_type") ? a.ints.at("module_type") : -1) + "," +
               std::to_string(a.ints.count("module_tier") ? a.ints.at("module_tier") : -1) + ")";
    }
    return out;
}

TEST_F(ModulesTest, AWireModuleLoadsOneLowerAndIsSentOneHigher) {
    Inventory& inventory = loadModules({{Module::tTowerMultiRocket, Module::tRare, 2, false, 4, 0, 3}});
    ASSERT_EQ(inventory.getNumModules(), 1);
    Module* module = inventory.getModule(0);
    EXPECT_EQ(module->getType(), Module::tTowerMultiRocket);
    EXPECT_EQ(module->getTier(), Module::tRare);
    EXPECT_EQ(module->getLevel(), 2u);
    EXPECT_EQ(module->getPartsCount(), 4);
    EXPECT_EQ(module->countPlayerNotSeen(), 3);
    EXPECT_EQ(module->getListener(), &inventory);
    ASSERT_TRUE(inventory.activateModule(module));
    EXPECT_EQ(describe(takeActions()), "module_enable(3,2)");

    // Out-of-range wire numbers are asserted and kept as "none".
    game_logic::modules::Module broken;
    broken.set_type(static_cast<game_logic::modules::ModuleType>(36));
    broken.set_tier(static_cast<game_logic::modules::ModuleTier>(0));
    Module loose;
    mLog->clear();
    EXPECT_TRUE(loose.load(&broken));
    EXPECT_EQ(loose.getType(), Module::numTypes);
    EXPECT_EQ(loose.getTier(), Module::numTiers);
    EXPECT_TRUE(mLog->asserted("moduleType < numTypes"));
    EXPECT_TRUE(mLog->asserted("moduleTier < numTiers"));
    EXPECT_FALSE(loose.load(nullptr));

    game_logic::modules::ModuleReward reward;
    reward.set_type(game_logic::modules::MODULE_MARINE);
    reward.set_tier(game_logic::modules::TIER_LEGENDARY);
    reward.set_level(3);
    Module rewarded;
    ASSERT_TRUE(rewarded.loadFromReward(&reward));
    EXPECT_TRUE(rewarded.isActive());
    EXPECT_EQ(rewarded.getPartsCount(), 0);
    EXPECT_EQ(rewarded.getLevel(), 3u);
    EXPECT_TRUE(rewarded.hasAttribute(Module::aRange));  // legendary units
}

TEST_F(ModulesTest, AttributesComeFromTheGroupOrTheTechnologyAndGateEveryValue) {
    Inventory& inventory =
        loadModules({{Module::tUnitMarine, Module::tLegendary, 4}, {Module::tTechFury, Module::tSimple, 1},
                     {Module::tTechNanoHeal, Module::tSimple, 0}, {Module::tTowerGatling, Module::tRare, 4},
                     {Module::tTechTeleport, Module::tRare, 0}});
    EXPECT_TRUE(mLog->asserted("!\"Couldn't find atribute by name!\""));  // nano heal's bogus name
    // The teleport module has no attributes at all and is dropped.
    ASSERT_EQ(inventory.getNumModules(), 4);
    EXPECT_EQ(inventory.getModuleByTypeAndTier(Module::tTechTeleport, Module::tRare), nullptr);

    Module* marine = inventory.getModuleByTypeAndTier(Module::tUnitMarine, Module::tLegendary);
    Module* fury = inventory.getModuleByTypeAndTier(Module::tTechFury, Module::tSimple);
    Module* heal = inventory.getModuleByTypeAndTier(Module::tTechNanoHeal, Module::tSimple);
    Module* gatling = inventory.getModuleByTypeAndTier(Module::tTowerGatling, Module::tRare);
    ASSERT_TRUE(marine && fury && heal && gatling);
    EXPECT_TRUE(marine->hasAttribute(Module::aRange) && marine->hasAttribute(Module::aHealth));
    EXPECT_TRUE(fury->hasAttribute(Module::aDamageFury) && fury->hasAttribute(Module::aDuration));
    EXPECT_FALSE(fury->hasAttribute(Module::aDamage));
    EXPECT_TRUE(heal->hasAttribute(Module::aHealth));

    // tier x 1000 + level x 10 + attribute; the hero table is 500 higher.
    EXPECT_EQ(gatling->getAttributeValue(Module::aDamage, false), 2040);
    EXPECT_EQ(gatling->getAttributeValue(Module::aDamage, true), 2540);
    EXPECT_EQ(gatling->getAttributeValue(Module::aHealthBuildings, false), 2051);
    EXPECT_EQ(gatling->getAttributeValue(Module::aShield, false), 0);  // the document has one, the module not
    EXPECT_EQ(Module::getStatValue("module_stat", Module::aDamage, Module::tRare, 4), 2040);
    mLog->clear();
    EXPECT_EQ(gatling->getAttributeValue(Module::numAttributes, false), 0);
    EXPECT_TRUE(mLog->asserted("attribute < numAttributes"));
    EXPECT_EQ(Module::getStatValue("module_stat", Module::aDamage, 3, 1), 0);
    EXPECT_TRUE(mLog->asserted("tier < Module::numTiers"));
    EXPECT_EQ(Module::getStatValue("module_stat", Module::aDamage, Module::tRare, 9), 0);
    EXPECT_TRUE(mLog->asserted("statElem.isValid()"));

    // The personal bonus needs its attribute; none of these has it.
    EXPECT_EQ(marine->getPersonalBonusType(), Module::numPersonalBonusTypes);
    EXPECT_EQ(marine->getPersonalBonusBuildingType(), 57);
    EXPECT_FALSE(marine->isPersonalBonusForGroup(3));
    EXPECT_FALSE(marine->isPersonalBonusForGroup(10));
    EXPECT_TRUE(mLog->asserted("(group >= 0) && (group < techs::ObjectsGroup::numObjectsGroups)"));
}

TEST_F(ModulesTest, TheCatalogueMapsTypesBothWaysAndRefusesWhatIsNotInIt) {
    struct Case {
        int32_t got;
        int32_t expected;
        const char* assertion;  // "" for none
    };
    mLog->clear();
    const Case cases[] = {
        {Module::getTypeForBuilding(42), Module::tTowerAntiAir, ""},  // space anti-air
        {Module::getTypeForBuilding(26), Module::tTowerGatling, ""},  // gatling _am
        {Module::getTypeForBuilding(22), 35, "!\"Unknown building type!!\""},
        {Module::getTypeForUnit(9), Module::tUnitHeavyRobot, ""},
        {Module::getTypeForUnit(10), 35, "!\"Unknown unit type!!\""},
        {Module::getTypeForTech(3), Module::tTechFury, ""},
        {Module::getTypeForTech(-1), 35, "!\"Unknown tech type!!\""},
        {Module::getTypeForHero(1, Module::tsShield), Module::tHeroKiller_shield, ""},
        {Module::getTypeForHero(0, Module::tsShield), Module::tHeroTank_shield, ""},
        {Module::getTypeForHero(3, 0), 35, "!\"Unknown hero type!!\""},
        {Module::getTypeForHero(2, 3), 35, "subType < SubType::tsNumSubTypes"},
        {Module::getBuildingTypeOfType(Module::tTowerPlasma), 21, ""},
        {Module::getBuildingTypeOfType(Module::tUnitMarine), 57, ""},
        {Module::getUnitTypeOfType(Module::tUnitBuggy), 6, ""},
        {Module::getTechTypeOfType(Module::tTechHacking), 9, ""},
        {Module::getHeroTypeOfType(Module::tHeroHealer_attack), 2, ""},
        {Module::getHeroTypeOfType(Module::tTechHacking), 3, ""},
        {Module::getTypeByName("hacking"), 25, ""},
        {Module::getTypeByName("Hacking"), 35, "!\"Couldn't find type by name!\""},
        {Module::getTypeByName(""), 35, "typeName && *typeName"},
        {Module::getTierByName("legendary"), 2, ""},
        {Module::getAttributeByName("attack_fury"), Module::aDamageFury, ""},
        {Module::getHQLevelForUpgrade(Module::tRare, 0, 0), 0, ""},
        {Module::getHQLevelForUpgrade(Module::tRare, 0, 2), 4, ""},  // entry 1, rare
        {Module::getSalePrice(Module::tRare), 30, ""},
        {Module::getSalePrice(3), 0, "tier < numTiers"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].got, cases[i].expected);
        if (*cases[i].assertion) EXPECT_TRUE(mLog->asserted(cases[i].assertion));
    }
    EXPECT_STREQ(Module::getTypeName(Module::tTechHacking), "hacking");
    EXPECT_STREQ(Module::getTypeName(35), "");
    for (int32_t type = 0; type < Module::numTypes; ++type)
        EXPECT_EQ(Module::getTypeByName(Module::getTypeName(type)), type);
}

TEST_F(ModulesTest, TheListIsOrderedByTierThenLevelKeepingArrivalOrderAmongEquals) {
    Inventory& inventory =
        loadModules({{Module::tUnitMarine, Module::tRare, 3}, {Module::tUnitRaider, Module::tLegendary, 1},
                     {Module::tUnitBuggy, Module::tRare, 5}, {Module::tUnitGrenadier, Module::tRare, 3},
                     {Module::tUnitHelicopter, Module::tSimple, 4}});
    std::vector<int32_t> types;
    for (int32_t i = 0; i < inventory.getNumModules(); ++i) types.push_back(inventory.getModule(i)->getType());
    EXPECT_EQ(types, (std::vector<int32_t>{Module::tUnitRaider, Module::tUnitBuggy, Module::tUnitMarine,
                                           Module::tUnitGrenadier, Module::tUnitHelicopter}));
    EXPECT_EQ(inventory.getNumModulesByTier(Module::tRare), 3);
    EXPECT_EQ(inventory.getModuleByTier(Module::tRare, 2)->getType(), Module::tUnitGrenadier);
    EXPECT_EQ(inventory.getModuleByTier(Module::tRare, 3), nullptr);
    mLog->clear();
    EXPECT_EQ(inventory.getModule(5), nullptr);
    EXPECT_TRUE(mLog->asserted("index < mModules.size()"));
}

TEST_F(ModulesTest, ActiveHeroModulesFillTheirHerosSlotsAndAFourthGetsNone) {
    std::vector<WireModule> list;
    for (int32_t tier : {2, 1, 1, 0}) list.push_back({Module::tHeroTank_attack, tier, 1, true});
    list.push_back({Module::tHeroKiller_health, 0, 1, true});
    Inventory& inventory = loadModules(list);
    EXPECT_TRUE(mLog->contains("Too match active modules for hero 'tank', module name = 'tank_attack'"));
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(inventory.getModuleFromHero(0, slot), inventory.getModule(slot));
    EXPECT_TRUE(inventory.getModule(3)->isActive());  // active, without a slot
    EXPECT_EQ(inventory.getModuleFromHero(1, 0)->getType(), Module::tHeroKiller_health);
    EXPECT_EQ(inventory.getModuleFromHero(2, 0), nullptr);
    mLog->clear();
    EXPECT_EQ(inventory.getModuleFromHero(0, 3), nullptr);
    EXPECT_TRUE(mLog->asserted("slotID < Hero::HERO_MODULE_SLOTS_NUM"));
}

// The bonuses the base reads for the scripts: a coefficient is 100 plus the active
// module's value; without a module a tower reads level 1 and tier 0, an empty hero slot
// level 0 and tier numTiers, and the own base has no attacker's modules.
TEST_F(ModulesTest, BonusesOfTowersHeroSlotsAndTheAttacker) {
    Inventory& inventory = loadModules({{Module::tTowerGatling, 1, 2, true}, {Module::tHeroTank_attack, 1, 1, true}});
    gameAPI::StarBase& base = *mBase;
    const Module* tower = inventory.getActiveModuleByType(Module::tTowerGatling);
    ASSERT_NE(tower, nullptr);
    for (int32_t attribute = 0; attribute < 3; ++attribute)
        EXPECT_EQ(gameAPI::getModuleCoefForBuilding(base, gameAPI::Building::btGattlingTower, attribute),
                  100 + tower->getAttributeValue(attribute, false));
    EXPECT_EQ(gameAPI::getModuleLevelForBuilding(base, gameAPI::Building::btGattlingTower), 2);
    EXPECT_EQ(gameAPI::getModuleTierForBuilding(base, gameAPI::Building::btGattlingTower), 1);
    EXPECT_EQ(gameAPI::getModuleLevelForBuilding(base, gameAPI::Building::btRocketLauncher), 1);
    EXPECT_EQ(gameAPI::getModuleTierForBuilding(base, gameAPI::Building::btRocketLauncher), 0);

    const Module* hero = inventory.getModuleFromHero(0, 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(gameAPI::getModuleCoefForHero(base, 0, 0, true), hero->getAttributeValue(0, true));
    EXPECT_EQ(gameAPI::getModuleCountForHero(base, 0, true), 1);
    EXPECT_EQ(gameAPI::getModuleLevelForHero(base, 0, 0, true), 1);
    EXPECT_EQ(gameAPI::getModuleLevelForHero(base, 0, 1, true), 0);
    EXPECT_EQ(gameAPI::getModuleTierForHero(base, 0, 3, true), Module::numTiers);
    EXPECT_EQ(gameAPI::getModuleCountForHero(base, 0, false), 0);
    EXPECT_EQ(gameAPI::getModuleCoefForUnit(base, 0, 0), 100);
    EXPECT_TRUE(mLog->assertions().empty());
}

TEST_F(ModulesTest, ASecondModuleOfATypeTakesOverFromTheFirst) {
    Inventory& inventory = loadModules(
        {{Module::tTowerGatling, Module::tRare, 2, true}, {Module::tTowerGatling, Module::tSimple, 3}});
    Module* first = inventory.getModule(0);
    Module* second = inventory.getModule(1);
    ASSERT_TRUE(inventory.canActivateModule(second));
    mView.calls.clear();
    ASSERT_TRUE(inventory.activateModule(second));
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(inventory.getActiveModuleByType(Module::tTowerGatling), second);
    EXPECT_EQ(describe(takeActions()), "module_disable(1,2) module_enable(1,1)");
    EXPECT_EQ(mView.count("onUpdatePower"), 2);

    mLog->clear();
    EXPECT_FALSE(inventory.activateModule(second));  // already active
    EXPECT_TRUE(mLog->asserted("can"));
    EXPECT_FALSE(inventory.deactivateModule(first));
    EXPECT_TRUE(takeActions().empty());
    Module stranger;
    EXPECT_FALSE(inventory.canActivateModule(&stranger));
    EXPECT_FALSE(inventory.canDeactivateModule(nullptr));
}

TEST_F(ModulesTest, HeroModulesGoOnlyIntoAFreeSlotOfTheirHero) {
    Inventory& inventory = loadModules(
        {{Module::tHeroTank_attack, 1, 1}, {Module::tHeroTank_shield, 0, 1}, {Module::tHeroKiller_attack, 0, 1}});
    Module* tankAttack = inventory.getModuleByTypeAndTier(Module::tHeroTank_attack, 1);
    Module* tankShield = inventory.getModuleByTypeAndTier(Module::tHeroTank_shield, 0);
    Module* killer = inventory.getModuleByTypeAndTier(Module::tHeroKiller_attack, 0);

    EXPECT_FALSE(inventory.activateModule(tankAttack));
    EXPECT_TRUE(mLog->contains("hero mudules must bee activate by activateModuleToHero(..) only!"));
    EXPECT_FALSE(inventory.activateModuleToHero(killer, 0, 0));
    EXPECT_TRUE(mLog->contains("Can't activate module 'killer_attack' , it not suitable for hero 'tank'"));

    mView.calls.clear();
    ASSERT_TRUE(inventory.activateModuleToHero(tankAttack, 0, 1));
    EXPECT_EQ(inventory.getModuleFromHero(0, 1), tankAttack);
    EXPECT_EQ(mView.count("onUpdatePower"), 1);
    EXPECT_FALSE(inventory.activateModuleToHero(tankShield, 0, 1));
    EXPECT_TRUE(
        mLog->contains("hero slot(1) is not empty for hero 'tank', can't activate module name = 'tank_shield'"));
    EXPECT_FALSE(inventory.activateModuleToHero(tankShield, 0, 3));
    EXPECT_TRUE(mLog->asserted("slotID < Hero::HERO_MODULE_SLOTS_NUM"));
    EXPECT_EQ(describe(takeActions()), "module_enable(27,2)");

    ASSERT_TRUE(inventory.deactivateModule(tankAttack));
    EXPECT_EQ(inventory.getModuleFromHero(0, 1), nullptr);
    EXPECT_EQ(describe(takeActions()), "module_disable(27,2)");
}

TEST_F(ModulesTest, AnUpgradeTakesItsPartsAndPriceAndEndsByTimeOrForCrystals) {
    // Level 2 to 3 needs 12 - 5 = 7 parts and costs 300 x 2 titan (rare).
    struct Case {
        uint32_t parts;
        bool started;
        int32_t partsLeft;
    };
    for (const Case& c : {Case{6, false, 6}, Case{9, true, 2}}) {
        SCOPED_TRACE(c.parts);
        Inventory& inventory = loadModules({{Module::tUnitMarine, Module::tRare, 2, false, c.parts}});
        const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
        EXPECT_EQ(inventory.startUpgrade(Module::tUnitMarine, Module::tRare), c.started);
        Module* module = inventory.getModule(0);
        EXPECT_EQ(module->getPartsCount(), c.partsLeft);
        EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - (c.started ? 600 : 0));
        EXPECT_EQ(module->getUpgradeTimestamp(), c.started ? kNow + 3600 : 0);
        EXPECT_EQ(describe(takeActions()), c.started ? "start_upgrade_module(7,2)" : "");
    }
    EXPECT_TRUE(mBase->getInventory().isModuleUpgrading(Module::tUnitMarine, Module::tRare));
    EXPECT_EQ(mBase->getInventory().getNumUpgradingModules(), 1);
    EXPECT_EQ(mBase->getInventory().getUpgradingModuleByIndex(0), 106);
    EXPECT_EQ(mBase->getInventory().getModule(0)->getUpgradeTime(), 3600);

    mView.calls.clear();
    step(3599.0f);
    EXPECT_EQ(mBase->getInventory().getModule(0)->getLevel(), 2u);
    step(1.0f);
    EXPECT_EQ(mBase->getInventory().getModule(0)->getLevel(), 3u);
    EXPECT_EQ(mBase->getInventory().getModule(0)->getUpgradeTime(), 0);
    EXPECT_TRUE(mView.called("onModuleUpgradeFinished(6,1)"));
    EXPECT_TRUE(takeActions().empty());  // an upgrade that ends by time is not reported
}

TEST_F(ModulesTest, FinishingForCrystalsNeedsARunningUpgradeAndPaysForTheTimeLeft) {
    Inventory& inventory = loadModules({{Module::tUnitMarine, Module::tSimple, 1, false, 0, kNow + 59},
                                        {Module::tUnitRaider, Module::tSimple, 1, false, 9}});
    // No upgrade runs: refused, not a free level.
    EXPECT_FALSE(inventory.finishNowUpgrade(Module::tUnitRaider, Module::tSimple));
    EXPECT_EQ(inventory.getModuleByTypeAndTier(Module::tUnitRaider, Module::tSimple)->getLevel(), 1u);
    EXPECT_EQ(inventory.getModuleByTypeAndTier(Module::tUnitRaider, Module::tSimple)->getUpgradeTime(), 0);

    const int32_t crystals = mBase->getCrystals();
    const int32_t price = gameAPI::resources::getCrystalsForTime(59);
    mView.calls.clear();
    ASSERT_TRUE(inventory.finishNowUpgrade(Module::tUnitMarine, Module::tSimple));
    Module* marine = inventory.getModuleByTypeAndTier(Module::tUnitMarine, Module::tSimple);
    EXPECT_EQ(marine->getLevel(), 2u);
    EXPECT_FALSE(marine->isUpgrading());
    EXPECT_EQ(mBase->getCrystals(), crystals - price);
    EXPECT_TRUE(mView.called("onModuleUpgradeFinished(6,0)"));
    EXPECT_EQ(describe(takeActions()), "finish_now_upgrade_module(7,1)");
    EXPECT_FALSE(inventory.finishNowUpgrade(Module::tUnitMarine, Module::tSimple));  // once only
}

TEST_F(ModulesTest, TheTopLevelHasNoUpgrade) {
    Inventory& inventory = loadModules({{Module::tUnitMarine, Module::tSimple, 4, false, 50}});
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    EXPECT_FALSE(inventory.startUpgrade(Module::tUnitMarine, Module::tSimple));
    EXPECT_EQ(inventory.getModule(0)->getPartsCount(), 50);
    EXPECT_FALSE(inventory.getModule(0)->isUpgrading());
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan);
    EXPECT_FALSE(inventory.finishNowUpgrade(Module::tUnitMarine, Module::tSimple));
    EXPECT_EQ(inventory.getModule(0)->getLevel(), 4u);
    EXPECT_TRUE(takeActions().empty());

    // An upgrade the server left running at the top level is not finished for crystals,
    // and its end by time gives no level.
    Inventory& running = loadModules({{Module::tUnitRaider, Module::tSimple, 4, false, 0, kNow + 10}});
    const int32_t crystals = mBase->getCrystals();
    EXPECT_FALSE(running.finishNowUpgrade(Module::tUnitRaider, Module::tSimple));
    EXPECT_EQ(mBase->getCrystals(), crystals);
    step(10.0f);
    EXPECT_EQ(running.getModule(0)->getLevel(), 4u);
    EXPECT_FALSE(running.getModule(0)->isUpgrading());
    EXPECT_TRUE(mLog->contains("module 'raider' upgrade ends at its top level 4"));
}

TEST_F(ModulesTest, SellingPartsPaysEveryPartAndSeeingClearsTheNotices) {
    Inventory& inventory = loadModules({{Module::tUnitMarine, Module::tRare, 1, false, 7, 0, 2}});
    mBase->addResource(gameAPI::resources::rtTitan, -1000, false);
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    ASSERT_TRUE(inventory.sellModuleParts(Module::tUnitMarine, Module::tRare));
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan + 7 * 30);
    EXPECT_EQ(inventory.getModule(0)->getPartsCount(), 0);
    EXPECT_FALSE(inventory.sellModuleParts(Module::tUnitMarine, Module::tLegendary));

    // 0 parts and one unseen copy: every copy is unseen.
    EXPECT_FALSE(inventory.isNeedHUDNotification());
    ASSERT_TRUE(inventory.setModulePlayerSeen(Module::tUnitMarine, Module::tRare));
    EXPECT_TRUE(inventory.setModulePlayerSeen(Module::tUnitMarine, Module::tRare));  // nothing more to send
    EXPECT_EQ(describe(takeActions()), "sell_excess_module_parts(7,2) modules_set_player_see_setup(7,2)");
    EXPECT_EQ(inventory.getModule(0)->countPlayerNotSeen(), 0);

    // A parts count from the server too large for the sum gives a bounded sum, not a
    // wrapped (negative) one.
    Inventory& many = loadModules({{Module::tUnitRaider, Module::tRare, 1, false, 1700000600u}});
    const int32_t before = mBase->getResource(gameAPI::resources::rtTitan);
    ASSERT_TRUE(many.sellModuleParts(Module::tUnitRaider, Module::tRare));
    EXPECT_GE(mBase->getResource(gameAPI::resources::rtTitan), before);
    EXPECT_EQ(many.getModule(0)->getPartsCount(), 0);

    Inventory& fresh = loadModules({{Module::tUnitMarine, Module::tRare, 1, false, 0, 0, 1}});
    EXPECT_TRUE(fresh.isNeedHUDNotification());
    mLog->clear();
    EXPECT_EQ(fresh.getUpgradingModuleByIndex(0), 0);  // no getNumUpgradingModules yet
    EXPECT_TRUE(mLog->asserted("index < (int)mUpgradingModulesCache.size()"));
}

TEST_F(ModulesTest, OutsideTheOwnModeChangesStayLocal) {
    game_logic::profile_data::ProfileData profile = profileWithModules(
        {{Module::tTowerTesla, Module::tSimple, 1}, {Module::tUnitMarine, Module::tSimple, 1, false, 3}});
    profile.set_mode(game_logic::profile_data::MODE_GUEST);
    Inventory& inventory = loadBase(profile).getInventory();
    ASSERT_EQ(mBase->getMode(), gameAPI::StarBase::modeGuest);
    EXPECT_TRUE(inventory.activateModule(inventory.getModuleByTypeAndTier(Module::tTowerTesla, Module::tSimple)));
    EXPECT_TRUE(inventory.sellModuleParts(Module::tUnitMarine, Module::tSimple));
    EXPECT_TRUE(takeActions().empty());
    EXPECT_FALSE(inventory.requestCurrentModules());
    EXPECT_FALSE(inventory.canBuySupplyPack("crystal_pack", true));
}

TEST_F(ModulesTest, TheHealthBonusCountsEachTowerModuleOnce) {
    game_logic::profile_data::ProfileData profile = profileWith({{10, 16, 1}, {11, 16, 1}, {12, 26, 1}});
    for (const WireModule& m : {WireModule{Module::tTowerGatling, Module::tSimple, 1, true},
                                WireModule{Module::tTowerTesla, Module::tSimple, 2, true}})
        addWireModule(profile.mutable_star_base()->mutable_modules(), m);
    Inventory& inventory = loadBase(profile).getInventory();
    // Only the gatling towers stand: simple, level 1, health_buildings (11).
    EXPECT_EQ(inventory.getHealthBuildingsBonus(), 1021);

    // An attacked or replayed base gets it on every building but its towers.
    const auto maxHealth = [&](game_logic::profile_data::StarBaseEnterMode mode, int32_t type) {
        profile.set_mode(mode);
        return loadBase(profile).getBuildingOfType(type, 0)->getMaxHealth();
    };
    const int32_t hq = gameAPI::Building::getInfo_health(gameAPI::Building::btHeadquarters, 3);
    EXPECT_EQ(maxHealth(game_logic::profile_data::MODE_OWN, gameAPI::Building::btHeadquarters), hq);
    for (auto mode : {game_logic::profile_data::MODE_ATTACK, game_logic::profile_data::MODE_REPLAY}) {
        EXPECT_EQ(maxHealth(mode, gameAPI::Building::btHeadquarters),
                  static_cast<int32_t>(static_cast<float>(hq) * (1.0f + 1021 * 0.01f)))
            << mode;
    }
    // A tower takes its own module bonus in an attack, and none of the buildings' one.
    EXPECT_EQ(maxHealth(game_logic::profile_data::MODE_REPLAY, 16), maxHealth(game_logic::profile_data::MODE_OWN, 16));
}

TEST_F(ModulesTest, FreeAndAdvertisedSummonsFollowTheSettingsAndThePayerFlag) {
    Inventory& inventory = loadModules({});
    EXPECT_EQ(inventory.getFreeModulesNum(), 3);
    EXPECT_TRUE(inventory.canBuyModuleFree());
    EXPECT_TRUE(inventory.canBuyModuleAds());
    inventory.setPayer(true);
    EXPECT_FALSE(inventory.canBuyModuleAds());  // ads for payers are off
    EXPECT_TRUE(inventory.canBuyModuleFree());
    mLog->clear();
    EXPECT_FALSE(inventory.buyModuleAds());
    EXPECT_TRUE(mLog->asserted("can"));

    game_logic::profile_data::ProfileData payer = ownProfile();
    payer.set_is_payer(true);
    EXPECT_FALSE(loadBase(payer).getInventory().canBuyModuleAds());
}

TEST_F(ModulesTest, APurchaseThatCannotBeSentPaysNothing) {
    // The request client is not running here, so no request can be queued.
    Inventory& inventory = loadModules({});
    const int32_t crystals = mBase->getCrystals();
    ASSERT_TRUE(inventory.canBuySupplyPack("crystal_pack", false));
    mLog->clear();
    EXPECT_FALSE(inventory.buySupplyPack("crystal_pack", false));
    EXPECT_TRUE(mLog->asserted("mBuySupplyPackRequestHandle != GS_HANDLE_INVALID"));
    EXPECT_EQ(mBase->getCrystals(), crystals);
    EXPECT_FALSE(inventory.isPurchasePending());
    EXPECT_FALSE(inventory.buyModuleFree());
    EXPECT_EQ(inventory.getFreeModulesNum(), 3);  // the summons stay for the next try
    mLog->clear();
    EXPECT_FALSE(inventory.buyModule("gatling_rare", 1, 10, "crystals"));
    EXPECT_FALSE(inventory.buyRandomModule(7, 10, "crystals"));
    EXPECT_TRUE(mLog->asserted("mBuySupplyPackRequestHandle != GS_HANDLE_INVALID"));
    EXPECT_EQ(mBase->getCrystals(), crystals);
    mLog->clear();
    EXPECT_FALSE(inventory.buyModule("gatling_rare", 1, crystals + 1, "crystals"));  // not affordable
    EXPECT_TRUE(mLog->asserted("can"));
    EXPECT_FALSE(inventory.requestCurrentModules());
    EXPECT_TRUE(mLog->asserted("mRequestHandle != GS_HANDLE_INVALID"));
}

TEST_F(ModulesTest, PacksArePricedAndGatedBeforeAnythingIsSent) {
    Inventory& inventory = loadModules({});
    ASSERT_EQ(mBase->getCrystals(), 100);
    EXPECT_TRUE(inventory.canBuySupplyPack("crystal_pack", false));
    EXPECT_TRUE(inventory.canBuySupplyPack("titan_pack", false));
    EXPECT_FALSE(inventory.canBuySupplyPack("tutorial_pack", false));  // cost 0
    EXPECT_TRUE(inventory.canBuySupplyPack("tutorial_pack", true));
    mBase->addCrystals(-1, "test");
    EXPECT_FALSE(inventory.canBuySupplyPack("crystal_pack", false));
    EXPECT_TRUE(inventory.canBuyModule(99, "crystals"));
    EXPECT_FALSE(inventory.canBuyModule(100, "crystals"));
    EXPECT_TRUE(inventory.canBuyModule(500, "titan"));
    EXPECT_FALSE(inventory.canBuyModule(500, "energy"));
}

TEST_F(ModulesTest, ThePackOfferIsReadWithItsDefaults) {
    EXPECT_EQ(packs::getPacksCount(), 3);
    EXPECT_STREQ(packs::getPackName(0), "crystal_pack");
    mLog->clear();
    EXPECT_STREQ(packs::getPackName(3), "");
    EXPECT_TRUE(mLog->asserted("elem.isValid()"));

    EXPECT_TRUE(packs::isPackVisible("crystal_pack"));
    EXPECT_FALSE(packs::isPackVisible("titan_pack"));
    EXPECT_EQ(packs::getPackTier("crystal_pack"), Module::tRare);
    EXPECT_EQ(packs::getPackTier("titan_pack"), 3);  // "Legendary"
    EXPECT_TRUE(mLog->asserted("tierType < Module::Tier::numTiers"));
    EXPECT_EQ(packs::getPackOrder("crystal_pack"), 2);
    EXPECT_EQ(packs::getPackOrder("titan_pack"), 1);
    EXPECT_EQ(packs::getPackTimestamp("titan_pack"), 0);
    EXPECT_STREQ(packs::getPackModuleType("crystal_pack"), "gatling");
    EXPECT_EQ(packs::getPackModuleType("titan_pack"), nullptr);
    EXPECT_TRUE(packs::isPackByCrystals("crystal_pack"));
    EXPECT_FALSE(packs::isPackByCrystals("tutorial_pack"));  // "Crystals"
    EXPECT_EQ(packs::getPackCostType("titan_pack"), gameAPI::resources::rtTitan);
    EXPECT_EQ(packs::getPackCost("crystal_pack"), 100);

    struct Slot {
        int32_t index;
        int32_t type, rarest, simplest, minCards, maxCards;
    };
    for (const Slot& s : {Slot{0, packs::stMixed, 2, 1, 2, 6}, Slot{1, packs::numSlotTypes, 0, 0, 0, 0},
                          Slot{2, packs::stHeroCards, 1, 0, 0, 0}, Slot{3, packs::stModule, 3, 2, 0, 0}}) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(packs::getPackSlotType("crystal_pack", s.index), s.type);
        EXPECT_EQ(packs::getPackSlotRarestTier("crystal_pack", s.index), s.rarest);
        EXPECT_EQ(packs::getPackSlotSimplestTier("crystal_pack", s.index), s.simplest);
        EXPECT_EQ(packs::getPackSlotHeroCardCountMin("crystal_pack", s.index), s.minCards);
        EXPECT_EQ(packs::getPackSlotHeroCardCountMax("crystal_pack", s.index), s.maxCards);
    }
    EXPECT_TRUE(mLog->asserted("heroCardCountElem.isValid()"));
    EXPECT_TRUE(mLog->asserted("!\"Couldn't find tier by name!\""));  // "epic"
    mLog->clear();
    EXPECT_EQ(packs::getPackSlotsNum("crystal_pack"), 4);
    EXPECT_EQ(packs::getPackSlotRarestTier("crystal_pack", 4), 0);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < slotsArray.getNumElems()"));
    EXPECT_EQ(packs::getPackSlotType("crystal_pack", -1), packs::stModule);
    EXPECT_TRUE(mLog->asserted("slotElem.isValid()"));
    mLog->clear();
    EXPECT_EQ(packs::getPackCost("missing"), 0);
    EXPECT_EQ(packs::getPackSlotsNum(nullptr), 0);
    EXPECT_TRUE(mLog->asserted("packParams.isValid()"));

    EXPECT_EQ(Inventory::getModulePackItemGuaranteeTier(Module::tRare, 0), Module::tRare);
    mLog->clear();
    EXPECT_EQ(Inventory::getModulePackItemGuaranteeTier(Module::tRare, 1), 3);
    EXPECT_TRUE(mLog->asserted("!\"No guarantee tiers in module pack!!!\""));
    EXPECT_EQ(Inventory::getModulePackItemGuaranteeTier(Module::tRare, 2), 3);
    EXPECT_TRUE(mLog->asserted("itemIndex >= 0 && itemIndex < (int)tierElem.getNumElems()"));
}

}  // namespace
}  // namespace starbase_test
