#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "tests/sources/gameplay/logic/technologies/TechFixture.h"

namespace {

using techs_logic::EnergyShieldUpdateLogic;
using techs_logic::FuryUpdateLogic;
using techs_logic::KineticArmorUpdateLogic;
using techs_logic::NanoHealUpdateLogic;
using techs_logic::TeleportUpdateLogic;

class TechAttackersTest : public tech_test::TechTest {
protected:
    static int32_t refs(const UnitUpdateLogic* unit, int32_t type) { return unit->getBuff(type)->getRefs(); }
    // Heal amounts each unit got, by script reference, in order.
    std::vector<std::pair<int32_t, double>> heals() const {
        std::vector<std::pair<int32_t, double>> out;
        for (const tech_test::Call& c : callsOf("heal")) out.emplace_back(c.ref, c.args[0].number);
        return out;
    }
};

TEST_F(TechAttackersTest, EnergyShieldCoversCapacityUnitsInRegistryOrderAndPassesOnAFreedPlace) {
    UnitUpdateLogic* a = addUnit({10, 10});
    UnitUpdateLogic* defender = addUnit({10, 11}, false);
    UnitUpdateLogic* b = addUnit({11, 10});
    UnitUpdateLogic* c = addUnit({10, 9});
    UnitUpdateLogic* far = addUnit({20, 20});
    auto* shield = addTech<EnergyShieldUpdateLogic>({10, 10});
    shield->setLevel(0);  // capacity 2, range 3
    ASSERT_EQ(shield->getCapacity(), 2);
    shield->start();
    EXPECT_EQ(mSounds.sounds, std::vector<std::string>{"tech_area_loop"});

    step(shield);
    EXPECT_TRUE(a->hasBuff(BuffType::invulnerability));
    EXPECT_TRUE(b->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(c->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(defender->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(far->hasBuff(BuffType::invulnerability));
    EXPECT_EQ(count("onAddBuff"), 2);

    // A leaves: its shield goes and C takes the place in the same step.
    a->getPosition()->x = 30.f;
    step(shield);
    EXPECT_FALSE(a->hasBuff(BuffType::invulnerability));
    EXPECT_EQ(count("onRemoveBuff", a->getScriptRef()), 1);
    EXPECT_TRUE(b->hasBuff(BuffType::invulnerability));
    EXPECT_TRUE(c->hasBuff(BuffType::invulnerability));

    // The end takes every shield it gave.
    shield->end();
    EXPECT_FALSE(b->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(c->hasBuff(BuffType::invulnerability));
    EXPECT_TRUE(shield->affected().uids().empty());
}

TEST_F(TechAttackersTest, FuryOnAFuriedUnitAddsAReferenceAndTheOtherKeepsIt) {
    UnitUpdateLogic* marine = addUnit({10, 10}, true, 0);
    UnitUpdateLogic* copter = addUnit({10, 11}, true, 5);
    auto* first = addTech<FuryUpdateLogic>({10, 10});
    first->setLevel(0);  // 20 dps
    step(first);
    EXPECT_FLOAT_EQ(marine->getBuff(BuffType::attackDPS)->getValue(), 20.f * 1.5f);
    EXPECT_FLOAT_EQ(copter->getBuff(BuffType::attackDPS)->getValue(), 20.f * 0.75f);
    EXPECT_EQ(count("onAddBuff"), 2);
    // Stepping again adds nothing.
    step(first);
    EXPECT_EQ(refs(marine, BuffType::attackDPS), 1);

    auto* second = addTech<FuryUpdateLogic>({10, 10});
    second->setLevel(0);
    step(second);
    EXPECT_EQ(refs(marine, BuffType::attackDPS), 2);
    EXPECT_EQ(count("onAddBuff"), 2);

    destroyTech(first);
    EXPECT_TRUE(marine->hasBuff(BuffType::attackDPS));
    EXPECT_EQ(refs(marine, BuffType::attackDPS), 1);
    EXPECT_EQ(count("onRemoveBuff"), 0);
    second->end();
    EXPECT_FALSE(marine->hasBuff(BuffType::attackDPS));
    EXPECT_FALSE(copter->hasBuff(BuffType::attackDPS));
}

TEST_F(TechAttackersTest, BuffsOfDeadUnitsStayAndRisingUnitsLoseTheirMark) {
    UnitUpdateLogic* dying = addUnit({10, 10});
    UnitUpdateLogic* rising = addUnit({10, 11});
    auto* fury = addTech<FuryUpdateLogic>({10, 10});
    fury->setLevel(0);
    step(fury);
    dying->setState(UnitUpdateLogic::stateDead);
    rising->setState(UnitUpdateLogic::stateRising);
    step(fury);
    EXPECT_EQ(fury->affected().uids(), std::vector<int32_t>{dying->getUID()});
    fury->end();
    EXPECT_TRUE(dying->hasBuff(BuffType::attackDPS));
    EXPECT_TRUE(rising->hasBuff(BuffType::attackDPS));
    EXPECT_TRUE(fury->affected().uids().empty());
}

TEST_F(TechAttackersTest, ANewKineticArmorReplacesTheOldOne) {
    UnitUpdateLogic* unit = addUnit({10, 10});
    UnitUpdateLogic* outside = addUnit({14, 10});
    auto* old = addTech<KineticArmorUpdateLogic>({10, 10});
    old->setLevel(0);  // 200 armour for 10 s
    old->start();
    EXPECT_FLOAT_EQ(unit->getBuff(BuffType::kineticArmor)->getValue(), 200.f * 1.5f);
    EXPECT_FLOAT_EQ(unit->getBuff(BuffType::kineticArmor)->getTime(), 10.f);
    EXPECT_FALSE(outside->hasBuff(BuffType::kineticArmor));

    auto* fresh = addTech<KineticArmorUpdateLogic>({10, 10});
    fresh->setLevel(4);  // 5 s
    fresh->start();
    EXPECT_EQ(refs(unit, BuffType::kineticArmor), 1);
    EXPECT_FLOAT_EQ(unit->getBuff(BuffType::kineticArmor)->getTime(), 5.f);
    EXPECT_EQ(count("onAddBuff", unit->getScriptRef()), 2);
    EXPECT_EQ(count("onRemoveBuff", unit->getScriptRef()), 1);
    // The armour lasts by its own time.
    destroyTech(old);
    destroyTech(fresh);
    EXPECT_TRUE(unit->hasBuff(BuffType::kineticArmor));
}

// The per-unit marks have room for every uid a battle gives, however many objects came
// before: a unit far past uid 12047 still gets and loses its buff.
TEST_F(TechAttackersTest, UnitsPastTwoThousandUidsKeepTheirEffects) {
    for (int i = 0; i < 3000; ++i) mBattle.nextUid();
    UnitUpdateLogic* late = addUnit({10, 10});
    ASSERT_GT(late->getUID(), 12047);
    auto* shield = addTech<EnergyShieldUpdateLogic>({10, 10});
    auto* heal = addTech<NanoHealUpdateLogic>({10, 10});
    shield->setLevel(0);
    heal->setLevel(0);
    step(shield);
    step(heal);
    EXPECT_TRUE(late->hasBuff(BuffType::invulnerability));
    EXPECT_TRUE(late->hasBuff(BuffType::healthRecover));
    EXPECT_EQ(shield->affected().uids(), std::vector<int32_t>{late->getUID()});
    shield->end();
    heal->end();
    EXPECT_FALSE(late->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(late->hasBuff(BuffType::healthRecover));

    // A uid no registered unit can have is refused aloud.
    techs_logic::AffectedUnits marks;
    for (int32_t uid : {0, 9999, 65536}) {
        mLog->clear();
        EXPECT_FALSE(marks.set(uid, true)) << uid;
        EXPECT_TRUE(mLog->contains("cannot carry a technology's effect")) << uid;
        EXPECT_FALSE(marks.test(uid));
    }
    EXPECT_TRUE(marks.set(65535, true));
    EXPECT_TRUE(marks.test(65535));
}

TEST_F(TechAttackersTest, OnlyTheNewestNanoHealTicksOnceASecondForEveryHeldUnit) {
    UnitUpdateLogic* inFirst = addUnit({10, 10});
    UnitUpdateLogic* inBoth = addUnit({12, 10});
    UnitUpdateLogic* flyer = addUnit({14, 10}, true, 8);
    UnitUpdateLogic* defender = addUnit({12, 10}, false);
    auto* older = addTech<NanoHealUpdateLogic>({10, 10});
    older->setLevel(0);  // 50 hps, range 3
    auto* newer = addTech<NanoHealUpdateLogic>({14, 10});
    newer->setState(3.f, 10.f, 0.f);  // no level: 0 hps
    EXPECT_EQ(NanoHealUpdateLogic::getCurrent(), newer);
    newer->setLevel(0);
    ASSERT_FLOAT_EQ(newer->getHealthPerSecond(), 50.f);

    const auto run = [&](int32_t steps) {
        for (int i = 0; i < steps; ++i) {
            step(older);
            step(newer);
        }
    };
    run(29);
    EXPECT_TRUE(heals().empty());
    EXPECT_TRUE(inFirst->hasBuff(BuffType::healthRecover));
    EXPECT_EQ(refs(inBoth, BuffType::healthRecover), 2);
    EXPECT_TRUE(flyer->hasBuff(BuffType::healthRecover));
    EXPECT_FALSE(defender->hasBuff(BuffType::healthRecover));
    // The first tick falls after one second (the sum of the steps may round either side).
    run(2);
    const std::vector<std::pair<int32_t, double>> once = {
        {inFirst->getScriptRef(), 75.0}, {inBoth->getScriptRef(), 75.0}, {flyer->getScriptRef(), 37.5}};
    EXPECT_EQ(heals(), once);
}

// The heal ticks follow the newest nano heal still living, whatever uid a script gives it,
// and pass to the one before when it ends.
TEST_F(TechAttackersTest, NanoHealTicksGoOnAfterSetUidAndAfterTheNewestEnds) {
    UnitUpdateLogic* unit = addUnit({10, 10});
    auto* older = addTech<NanoHealUpdateLogic>({10, 10});
    older->setLevel(0);  // 10 s
    auto* newer = addTech<NanoHealUpdateLogic>({10, 10});
    newer->setLevel(3);  // 2 s
    newer->setUID(4242);
    const auto run = [&](int32_t steps) {
        for (int i = 0; i < steps; ++i) {
            step(older);
            step(newer);
        }
    };
    run(31);
    EXPECT_EQ(count("heal", unit->getScriptRef()), 1);
    run(45);  // the newer one ends after 2 s
    EXPECT_LT(newer->getLiveTime(), 0.f);
    EXPECT_EQ(NanoHealUpdateLogic::getCurrent(), older);
    EXPECT_EQ(count("heal", unit->getScriptRef()), 2);
    run(30);
    EXPECT_EQ(count("heal", unit->getScriptRef()), 3);
    // The unit still holds the older nano heal's buff; the newer one took its own away.
    EXPECT_EQ(refs(unit, BuffType::healthRecover), 1);

    destroyTech(older);
    EXPECT_EQ(NanoHealUpdateLogic::getCurrent(), nullptr);
    EXPECT_FALSE(unit->hasBuff(BuffType::healthRecover));
}

TEST_F(TechAttackersTest, TheHealClockStartsAfreshInEachBattle) {
    addUnit({10, 10});
    auto* heal = addTech<NanoHealUpdateLogic>({10, 10});
    heal->setLevel(0);
    step(heal, 15);
    EXPECT_NEAR(NanoHealUpdateLogic::getHealClock(), 0.5f, 1e-5f);
    mTechs.clear();
    mUnits.clear();
    mBattle.begin(9);
    EXPECT_EQ(NanoHealUpdateLogic::getHealClock(), 1.f);
}

int32_t gSpawnChoice = -1;

TEST_F(TechAttackersTest, TeleportOffersItsCapacityFromStartToEnd) {
    gEnvironment.spawnChoice = [] { return gSpawnChoice; };
    gEnvironment.mercenaryPlaces = [] { return 5; };
    techs_logic::setEnvironment(gEnvironment);
    gSpawnChoice = 1000;

    auto* teleport = addTech<TeleportUpdateLogic>({10, 10});
    auto* other = addTech<TeleportUpdateLogic>({30, 30});
    teleport->setLevel(0);  // capacity 2, range 3
    other->setState(5.f, 10.f, 0.f);
    teleport->start();
    other->start();
    EXPECT_EQ(TeleportUpdateLogic::getTeleportCount(), 2);
    EXPECT_FLOAT_EQ(TeleportUpdateLogic::getTeleportRadius(), 25.f);
    ASSERT_EQ(count("setCapacity", teleport->getScriptRef()), 1);
    EXPECT_EQ(callsOf("setCapacity")[0].args[0].number, 2.0);
    EXPECT_EQ(callsOf("setCapacity")[0].args[1].number, 2.0);

    step(teleport);
    EXPECT_EQ(count("setActive"), 0);
    gSpawnChoice = 101;  // the mercenaries need 5 places
    step(teleport, 3);
    EXPECT_FALSE(teleport->isActive());
    ASSERT_EQ(count("setActive"), 1);
    EXPECT_FALSE(callsOf("setActive")[0].args[0].boolean);
    gSpawnChoice = 500;  // needs nothing
    step(teleport);
    EXPECT_TRUE(teleport->isActive());
    EXPECT_EQ(count("setActive"), 2);

    teleport->end();
    EXPECT_EQ(TeleportUpdateLogic::getTeleportCount(), 1);
    EXPECT_EQ(TeleportUpdateLogic::getTeleport(0), other);
    teleport->start();
    EXPECT_EQ(TeleportUpdateLogic::getTeleport(1), teleport);
    // A second start while listed lists it once.
    teleport->start();
    EXPECT_EQ(TeleportUpdateLogic::getTeleportCount(), 2);

    teleport->forceEnd();
    EXPECT_EQ(count("forceEnd", teleport->getScriptRef()), 1);
    EXPECT_TRUE(teleport->isRemoved());
    destroyTech(other);
    EXPECT_EQ(TeleportUpdateLogic::getTeleportCount(), 0);
}


// A pass meets the units, then the heroes, and heroes are units too: a hero is healed twice
// a tick and given its armour twice; the shield's count of places reaches it twice, after
// every unit.
TEST_F(TechAttackersTest, APassMeetsEachHeroTwiceAfterTheUnits) {
    HeroUpdateLogic* tank = addHero({10, 10}, true, 0);
    HeroUpdateLogic* healer = addHero({10, 11}, true, 2);
    UnitUpdateLogic* unit = addUnit({11, 10});
    HeroUpdateLogic* hacked = addHero({11, 11}, true, 1);
    hacked->setHackTime(3.f);

    auto* heal = addTech<NanoHealUpdateLogic>({10, 10});
    heal->setLevel(0);
    for (int i = 0; i < 31; ++i) step(heal);
    const std::vector<std::pair<int32_t, double>> twice = {{tank->getScriptRef(), 50.f * 0.8f},
                                                           {healer->getScriptRef(), 50.f * 0.6f},
                                                           {unit->getScriptRef(), 75.0},
                                                           {tank->getScriptRef(), 50.f * 0.8f},
                                                           {healer->getScriptRef(), 50.f * 0.6f}};
    EXPECT_EQ(heals(), twice);
    EXPECT_EQ(refs(tank, BuffType::healthRecover), 1);
    EXPECT_FALSE(hacked->hasBuff(BuffType::healthRecover));

    // Capacity 2: the tank and the healer; the unit after them finds no place. Once the
    // healer leaves, the unit takes its place in the same step.
    auto* shield = addTech<EnergyShieldUpdateLogic>({10, 10});
    shield->setLevel(0);
    step(shield);
    EXPECT_TRUE(tank->hasBuff(BuffType::invulnerability));
    EXPECT_TRUE(healer->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(unit->hasBuff(BuffType::invulnerability));
    EXPECT_EQ(refs(tank, BuffType::invulnerability), 1);
    healer->getPosition()->x = 30.f;
    step(shield);
    EXPECT_TRUE(unit->hasBuff(BuffType::invulnerability));
    EXPECT_FALSE(healer->hasBuff(BuffType::invulnerability));

    // The second meeting replaces the first armour: one reference, told twice.
    auto* armor = addTech<KineticArmorUpdateLogic>({10, 10});
    armor->setLevel(0);
    clearCalls();
    armor->start();
    EXPECT_EQ(count("onAddBuff", tank->getScriptRef()), 2);
    EXPECT_EQ(count("onAddBuff", unit->getScriptRef()), 1);
    EXPECT_EQ(refs(tank, BuffType::kineticArmor), 1);
    EXPECT_FLOAT_EQ(tank->getBuff(BuffType::kineticArmor)->getValue(), 200.f * 0.8f);
    EXPECT_FALSE(hacked->hasBuff(BuffType::kineticArmor));
}


float gRepairParam(int32_t type, const char* name, float def) {
    if (type != techs_logic::dttRepair) return def;
    if (std::strcmp(name, "radius") == 0) return 12.f;
    if (std::strcmp(name, "healPercent") == 0) return 30.f;
    if (std::strcmp(name, "healTime") == 0) return 3.f;
    return def;
}

TEST_F(TechAttackersTest, DefenseModeRepairHealsTheBuildingsInItsAreaBySharesOfTheirHealth) {
    gEnvironment.isDefenseMode = [] { return true; };
    gEnvironment.defenseParam = &gRepairParam;
    techs_logic::setEnvironment(gEnvironment);
    game_logic::profile_data::ProfileData profile = ownProfile();
    load(profile);
    std::vector<std::unique_ptr<BuildingUpdateLogic>> buildings;
    for (int32_t uid : {1, 2, 3}) {
        // The headquarters and the storage stand within 12 cells; the drone pod at 20.
        const glm::vec2 cell = uid == 2 ? glm::vec2(30.f, 10.f) : glm::vec2(10.f + uid, 10.f);
        auto* logic = new BuildingUpdateLogic(addPosition(cell, 3));
        logic->setScriptRef(100 + uid);
        logic->setBuildingUID(gameAPI::gStarBase, uid);
        buildings.emplace_back(logic);
    }
    buildings[2]->getBuildingApi()->setHealth(0.f);
    UnitUpdateLogic* unit = addUnit({10, 10});

    auto* repair = addTech<NanoHealUpdateLogic>({10, 10});
    repair->setLevel(2);
    EXPECT_TRUE(repair->isDefenseMode());
    EXPECT_FLOAT_EQ(repair->getLiveTime(), 3.f);
    EXPECT_FLOAT_EQ(repair->getRepairPercentPerSecond(), 10.f);
    EXPECT_EQ(repair->getLevel(), -1);
    step(repair);
    // 10 % of the maximum health a second, in this step's share.
    const auto healed = callsOf("receiveDamage");
    ASSERT_EQ(healed.size(), 1u);
    EXPECT_EQ(healed[0].ref, 101);
    const double maxHealth = buildings[0]->getBuildingApi()->getMaxHealth();
    EXPECT_NEAR(-healed[0].args[0].number, maxHealth * 0.01 * 10.0 * kStep, 1e-4 * maxHealth);
    EXPECT_EQ(count("onHealEffect", 101), 1);
    EXPECT_FALSE(unit->hasBuff(BuffType::healthRecover));
    EXPECT_EQ(NanoHealUpdateLogic::getCurrent(), nullptr);
    destroyTech(repair);
}

}  // namespace
