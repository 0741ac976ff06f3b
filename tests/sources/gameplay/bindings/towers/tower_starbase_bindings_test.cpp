// Towers bound by scripts to a gatling tower of a loaded base: the favourite unit of the
// "towers" document, and the tower artifacts as scripts reach them through the tower's
// building view (durability, absorption, reflection and the quantum cancel).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/sources/gameplay/bindings/buildings/LogicScriptFixture.h"

namespace bindings_test {
namespace {

using gameAPI::Artifact;
using gameAPI::Building;

constexpr uint32_t kTowerUid = 50;
constexpr int32_t kFavorite = 3;

// Every tower artifact level works every time.
std::string modulesDocument() {
    const std::string level = "<dict><key>restore_coef</key><integer>50</integer><key>damage_coef</key>"
                              "<integer>20</integer><key>duration</key><integer>4</integer>"
                              "<key>probability</key><dict><key>attempts</key><integer>1</integer>"
                              "<key>actions</key><integer>1</integer><key>delay</key><real>0</real></dict></dict>";
    std::string artifacts;
    for (const char* name : {"towers_absorption", "towers_quantum", "towers_reflection", "towers_durability"})
        artifacts += std::string("<key>") + name + "</key><dict><key>levels</key><array>" + level + level +
                     "</array></dict>";
    return "<plist version=\"1.0\"><dict><key>artifacts_max_level</key><integer>2</integer>"
           "<key>artifacts</key><dict>" +
           artifacts + "</dict></dict></plist>";
}

std::string towersDocument() {
    const std::string level = std::string("<dict><key>dps</key><integer>30</integer><key>favorite_unit</key><string>") +
                              gameAPI::units::getName(kFavorite) +
                              "</string><key>favorite_dmg_coef</key><real>1.5</real></dict>";
    return "<plist version=\"1.0\"><dict><key>gattling_tower</key><array>" + level + level + level +
           "</array></dict></plist>";
}

class TowerStarBaseBindings : public LogicScriptTestOf<starbase_test::FullBaseTest> {
protected:
    void SetUp() override {
        LogicScriptTestOf::SetUp();
        if (HasFatalFailure()) return;
        useDocumentText(34, modulesDocument());
        useDocumentText(11, towersDocument());
    }
    void TearDown() override {
        mObjects.clear();
        LogicScriptTestOf::TearDown();
    }

    // The base with a gatling tower holding the given artifacts, in its battle; the script
    // tower `t` bound to it, its building view `b`.
    towers_logic::GatlingUpdateLogic* boundTower(const std::vector<int32_t>& artifacts, bool upgrading = false) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        auto* base = profile.mutable_star_base();
        auto* build = starbase_test::addBuild(base, kTowerUid, Building::btGattlingTower, 1, 10, 10);
        if (upgrading) {
            auto* upgrade = build->mutable_upgrade_process()->mutable_data();
            upgrade->set_elapsed_time(100);
            upgrade->set_duration(3600);
            upgrade->set_value_4(0);
        }
        for (int32_t type : artifacts) {
            auto* a = base->mutable_modules()->add_artifacts();
            a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
            a->set_level(1);
            a->set_upgrade_notification_shown(true);
            a->set_building_type(static_cast<game_logic::builds::BuildingType>(
                Building::getProtoBuildingTypeByBuildingType(Building::btGattlingTower)));
        }
        loadBase(profile).getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
        addObject("obj", 10.f, 10.f);
        run("t = obj:createGatlingUpdateLogic() t:setDPS(30) b = t:asBuildingUpdateLogic()");
        run("t:setGameAPIBaseObjectUniqueID(" + std::to_string(kTowerUid) + ")");
        run("b:setBuildingUID(" + std::to_string(kTowerUid) + ")");
        return dynamic_cast<towers_logic::GatlingUpdateLogic*>(mObjects.back()->getUpdateLogic());
    }
};

TEST_F(TowerStarBaseBindings, TheFavouriteUnitComesFromTheTowersDocument) {
    auto* tower = boundTower({});
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->getBaseTower(), nullptr);
    EXPECT_EQ(tower->getFavoriteUnit(), kFavorite);
    EXPECT_FLOAT_EQ(tower->getFavoriteDamageCoef(), 1.5f);
    EXPECT_EQ(eval("t:isActive()"), "true");
    // Without artifacts the building view answers as a plain building.
    EXPECT_EQ(eval("b:canUseDurabilityArtifact()"), "false");
    EXPECT_EQ(eval("b:getDurabilityDuration()"), "0");
    // A uid of no tower: none, no favourite, factor 1.
    run("t:setGameAPIBaseObjectUniqueID(12345)");
    EXPECT_EQ(tower->getBaseTower(), nullptr);
    EXPECT_EQ(tower->getFavoriteUnit(), towers_logic::TowerLogicBase::kNoFavoriteUnit);
    EXPECT_FLOAT_EQ(tower->getFavoriteDamageCoef(), 1.f);
}

TEST_F(TowerStarBaseBindings, AnUnfinishedUpgradeKeepsTheTowerIdleWithoutAPause) {
    auto* tower = boundTower({}, true);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->getBaseTower(), nullptr);
    ASSERT_NE(tower->getBaseTower()->getUpgradeProcess(), nullptr);
    EXPECT_EQ(eval("t:isActive()"), "false");
    EXPECT_EQ(tower->getPauseCount(), 0);
}

TEST_F(TowerStarBaseBindings, TheDurabilityArtifactSavesTheTowerOnce) {
    auto* tower = boundTower({Artifact::tTowersDurability});
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(eval("b:getDurabilityDuration()"), "4");
    EXPECT_EQ(eval("b:canUseDurabilityArtifact()"), "true");
    EXPECT_EQ(eval("b:isUsingArtifact(" + std::to_string(Artifact::tTowersDurability) + ")"), "true");
    clearCalls();
    EXPECT_EQ(eval("b:makeDamage(1e9)"), "true");
    EXPECT_EQ(calls(), "startDurability(4)");
}

TEST_F(TowerStarBaseBindings, EnabledArtifactsActOnTheDamageScriptsDeal) {
    auto* tower = boundTower({Artifact::tTowersAbsorption, Artifact::tTowersReflection, Artifact::tTowersQuantum});
    ASSERT_NE(tower, nullptr);
    run("attacker = {name = 'attacker'}");
    // Not enabled: the hit goes to the twin as it is.
    clearCalls();
    EXPECT_EQ(eval("b:receiveDamage(10, attacker)"), "true");
    EXPECT_EQ(calls(), "receiveDamage(10)");
    run("b:setEnabledArtifacts(true)");
    clearCalls();
    EXPECT_EQ(eval("b:receiveDamage(10, attacker)"), "false");
    const std::string twinCalls = calls();
    const std::string attacker = eval("tostring(attacker)");
    // Half of the 30 dps in hundredths is restored; a fifth of the 10 reflected.
    EXPECT_EQ(twinCalls, "absorbDamageFromTarget(" + attacker + ", 0.15) tryToUseReflectionArtifact(" + attacker +
                             ", 2) startQuantumFX()");
    EXPECT_EQ(twinCalls.find("receiveDamage("), std::string::npos) << twinCalls;
}

}  // namespace
}  // namespace bindings_test
