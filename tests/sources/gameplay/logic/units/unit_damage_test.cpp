// The damage intake of a unit, in its order: shield breaking, invulnerability, the
// absorbing buffs with the artifacts tried along the way, the 0.001 threshold, then the
// script's own receiveDamage.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "tests/sources/gameplay/logic/units/FakeScripts.h"
#include "tests/support/LogCapture.h"

namespace units_test {
namespace {

constexpr int32_t kSelf = 1;
constexpr int32_t kAttacker = 2;
constexpr int32_t kBreakerType = 30;

using DamageSetup = std::function<void(UnitUpdateLogic&, FakeScripts&)>;

void activeShield(UnitUpdateLogic& unit, FakeScripts&) {
    unit.setupShield(5.f);
    unit.setShieldActive(true);
}
void attackerIsShieldBreaker(UnitUpdateLogic&, FakeScripts& s) {
    s.answerBool(kAttacker, "isBuilding", true);
    s.answerBool(kAttacker, "canDeactivateShield", true);
}
void armour(UnitUpdateLogic& unit, FakeScripts&) { unit.addBuff(BuffType::kineticArmor, 10.f, 0.f); }

struct DamageCase {
    const char* name;
    std::vector<DamageSetup> setup;
    float damage;
    int32_t attacker;
    bool answer;
    // The calls on the unit's own script object, in order.
    std::vector<std::string> calls;
    // The damage handed to the script's receiveDamage, when it is called.
    float passed = -1.f;
};

TEST(UnitDamageIntake, CallsAndAnswersInTheirOrder) {
    const auto invulnerable = [](UnitUpdateLogic& u, FakeScripts&) { u.addBuff(BuffType::invulnerability, 1.f, 0.f); };
    const auto twice = [](UnitUpdateLogic& u, FakeScripts&) {
        u.addBuff(BuffType::kineticArmor, 10.f, 0.f);
        u.addBuff(BuffType::kineticArmor, 10.f, 0.f);
    };
    const auto heroArmour = [](UnitUpdateLogic& u, FakeScripts&) {
        u.addBuff(BuffType::kineticArmorHeroAbility, 10.f, 0.f);
    };
    const auto quantum = [](UnitUpdateLogic& u, FakeScripts&) { u.setHasQuantumArtifact(true); };
    const auto quantumSaves = [](UnitUpdateLogic& u, FakeScripts& s) {
        u.setHasQuantumArtifact(true);
        s.answerBool(kSelf, "tryToUseQuantumArtifact", true);
    };
    const auto reflection = [](UnitUpdateLogic& u, FakeScripts&) { u.setHasReflectionArtifact(true); };
    const auto durability = [](UnitUpdateLogic& u, FakeScripts&) { u.setState(UnitUpdateLogic::stateDurability); };
    const auto shieldSetUp = [](UnitUpdateLogic& u, FakeScripts&) { u.setupShield(5.f); };
    const auto debugBreaker = [](UnitUpdateLogic&, FakeScripts& s) {
        debug_logic::setTowerShieldAttackType(2);
        debug_logic::setTowerShieldAttackFor(kBreakerType, true);
        s.answerBool(kAttacker, "isBuilding", true);
        s.answerNumber(kAttacker, "getBuildingType", kBreakerType);
    };

    const DamageCase cases[] = {
        {"a plain hit reaches the script", {}, 10.f, kAttacker, true, {"receiveDamage"}, 10.f},
        {"invulnerability refuses a positive hit", {invulnerable}, 10.f, kAttacker, false, {}},
        {"a shield-breaking building ends the shield before invulnerability refuses",
         {invulnerable, activeShield, attackerIsShieldBreaker}, 10.f, kAttacker, false, {"onShieldIsOver"}},
        {"armour takes a smaller hit whole", {armour}, 4.f, kAttacker, false, {"onUpdateBuff"}},
        {"with the shield up armour takes a smaller hit and keeps its value", {activeShield, armour}, 4.f, -1,
         false, {}},
        {"armour held twice absorbs its value once and keeps it", {twice}, 15.f, kAttacker, true, {"receiveDamage"},
         5.f},
        {"armour then the hero's armour, each removed", {armour, heroArmour}, 25.f, kAttacker, true,
         {"onRemoveBuff", "onRemoveBuff", "receiveDamage"}, 5.f},
        {"a remainder of 0.0005 stops at the threshold", {armour}, 10.0005f, kAttacker, false, {"onRemoveBuff"}},
        {"a remainder of 0.002 goes on", {}, 0.002f, kAttacker, true, {"receiveDamage"}, 0.002f},
        {"zero damage never reaches the script", {}, 0.f, kAttacker, false, {}},
        {"quantum is tried once though two armours are held", {quantum, armour, heroArmour}, 25.f, kAttacker, true,
         {"tryToUseQuantumArtifact", "onRemoveBuff", "onRemoveBuff", "receiveDamage"}, 5.f},
        {"quantum that works avoids the hit", {quantumSaves}, 10.f, kAttacker, false, {"tryToUseQuantumArtifact"}},
        {"quantum is not tried without an attacker", {quantum}, 10.f, -1, true, {"receiveDamage"}, 10.f},
        {"quantum is not tried in durability", {quantum, durability}, 10.f, kAttacker, true, {"receiveDamage"},
         10.f},
        {"quantum is not tried behind an active shield", {quantum, activeShield}, 10.f, kAttacker, true,
         {"receiveDamage"}, 10.f},
        {"quantum is not tried for no damage", {quantum}, 0.f, kAttacker, false, {}},
        {"reflection gets the damage and the attacker", {reflection}, 10.f, kAttacker, true,
         {"tryToUseReflectionArtifact", "receiveDamage"}, 10.f},
        {"a set-up shield comes up on the first hit", {shieldSetUp}, 10.f, kAttacker, true,
         {"onShieldActivated", "receiveDamage"}, 10.f},
        {"the debug breaker ends an active shield", {activeShield, debugBreaker}, 10.f, kAttacker, true,
         {"onShieldIsOver", "receiveDamage"}, 10.f},
        {"the debug breaker keeps a set-up shield down", {shieldSetUp, debugBreaker}, 10.f, kAttacker, true,
         {"receiveDamage"}, 10.f},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScripts scripts;
        scripts.answerBool(kSelf, "receiveDamage", true);
        GamePosition position;
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.setScriptRef(kSelf);
        for (const DamageSetup& s : c.setup) s(unit, scripts);
        scripts.clear();
        EXPECT_EQ(unit.receiveDamage(c.damage, c.attacker), c.answer);
        EXPECT_EQ(scripts.methods(kSelf), c.calls);
        const auto passed = scripts.callsOf(kSelf, "receiveDamage");
        if (!passed.empty()) {
            EXPECT_FLOAT_EQ(float(passed[0].args[0].number), c.passed);
            EXPECT_EQ(passed[0].args[1].number, c.attacker);
        }
        debug_logic::setTowerShieldAttackType(0);
        debug_logic::setTowerShieldAttackFor(kBreakerType, false);
    }
}

TEST(UnitDamageIntake, WhatTheBuffsAndTheShieldKeepAfterAHit) {
    FakeScripts scripts;
    GamePosition position;
    {
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.setScriptRef(kSelf);
        armour(unit, scripts);
        unit.receiveDamage(4.f, kAttacker);
        const auto update = scripts.callsOf(kSelf, "onUpdateBuff");
        ASSERT_EQ(update.size(), 1u);
        EXPECT_EQ(update[0].args[0].number, BuffType::kineticArmor);
        EXPECT_EQ(update[0].args[1].number, 6.0);
        EXPECT_EQ(update[0].args[2].number, 10.0);
        EXPECT_EQ(unit.getBuff(BuffType::kineticArmor)->getValue(), 6.f);
    }
    {
        UnitUpdateLogic unit(&position, nullptr, false);
        activeShield(unit, scripts);
        armour(unit, scripts);
        unit.receiveDamage(4.f, -1);
        EXPECT_EQ(unit.getBuff(BuffType::kineticArmor)->getValue(), 10.f);
    }
    {
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.addBuff(BuffType::kineticArmor, 10.f, 0.f);
        unit.addBuff(BuffType::kineticArmor, 10.f, 0.f);
        unit.receiveDamage(15.f, kAttacker);
        EXPECT_EQ(unit.getBuff(BuffType::kineticArmor)->getRefs(), 1);
        EXPECT_EQ(unit.getBuff(BuffType::kineticArmor)->getValue(), 10.f);
    }
    {
        scripts.clear();
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.setScriptRef(kSelf);
        activeShield(unit, scripts);
        attackerIsShieldBreaker(unit, scripts);
        unit.receiveDamage(1.f, kAttacker);
        EXPECT_FALSE(unit.isShieldSetUp());
        EXPECT_FALSE(unit.isShieldActive());
        EXPECT_EQ(unit.getShieldTime(), -1.f);
        const auto over = scripts.callsOf(kSelf, "onShieldIsOver");
        ASSERT_EQ(over.size(), 1u);
        ASSERT_EQ(over[0].args.size(), 1u);
        EXPECT_TRUE(over[0].args[0].boolean);
    }
}

TEST(UnitDamageIntake, DefenseModeCountsTheDamageOfAttackingUnitsOnly) {
    static float sCounted = 0.f;
    sCounted = 0.f;
    UnitUpdateLogic::setEnemyDamageHook([](float damage) { sCounted += damage; });
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic attacking(&position, nullptr, false);
    attacking.setIsEnemy(true);
    UnitUpdateLogic defending(&position, nullptr, false);
    attacking.receiveDamage(7.f, kAttacker);
    defending.receiveDamage(5.f, kAttacker);
    attacking.receiveDamage(0.0005f, kAttacker);
    UnitUpdateLogic::setEnemyDamageHook(nullptr);
    EXPECT_EQ(sCounted, 7.f);
}

TEST(UnitDamageIntake, NotANumberNeverGetsThrough) {
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    unit.setScriptRef(kSelf);
    EXPECT_FALSE(unit.receiveDamage(std::numeric_limits<float>::quiet_NaN(), kAttacker));
    EXPECT_EQ(scripts.count(kSelf, "receiveDamage"), 0);
}

TEST(TowerShieldDebug, BuildingTypesNeverSetReadFalse) {
    EXPECT_FALSE(debug_logic::canUseTowerShieldAttackFor(12));
    debug_logic::setTowerShieldAttackFor(12, true);
    EXPECT_TRUE(debug_logic::canUseTowerShieldAttackFor(12));
    debug_logic::setTowerShieldAttackFor(12, false);
    EXPECT_FALSE(debug_logic::canUseTowerShieldAttackFor(12));
    debug_logic::setTowerShieldAttackType(2);
    EXPECT_EQ(debug_logic::getTowerShieldAttackType(), 2);
    debug_logic::setTowerShieldAttackType(0);
}

}  // namespace
}  // namespace units_test
