// BuildingUpdateLogic and HeropadUpdateLogic bound by scripts to the buildings of a loaded
// star base: destruction as the building's health says, battle damage, and the hero pad's
// count of heroes it has already put into the battle.
#include <gtest/gtest.h>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameplay/bindings/buildings/LogicScriptFixture.h"

namespace bindings_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;

class BuildingStarBaseBindings : public LogicScriptTestOf<starbase_test::StarBaseTest> {
protected:
    void SetUp() override {
        LogicScriptTestOf::SetUp();
        if (HasFatalFailure()) return;
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        load(profile).getAttackInfoPtr()->setStatus(gameAPI::AttackInfo::sBattle);
        ASSERT_FALSE(mBase->getBuildings(Building::btHeadquarters).empty());
        mHeadquarters = mBase->getBuildings(Building::btHeadquarters)[0];
        addObject("obj");
    }
    void TearDown() override {
        mObjects.clear();
        LogicScriptTestOf::TearDown();
    }

    Building* mHeadquarters = nullptr;
};

TEST_F(BuildingStarBaseBindings, ABoundBuildingIsDestroyedOnceItsHealthIsGone) {
    run("b = obj:createBuildingUpdateLogic()");
    auto* logic = dynamic_cast<BuildingUpdateLogic*>(mObjects.back()->getUpdateLogic());
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(eval("b:isStateDestroyed()"), "false");
    run("b:setBuildingUID(" + std::to_string(mHeadquarters->getUID()) + ")");
    EXPECT_EQ(logic->getBuildingApi(), mHeadquarters);
    EXPECT_EQ(eval("b:isStateDestroyed()"), "false");
    // The headquarters is no space platform.
    EXPECT_EQ(eval("b:canSpacePlatformMove()"), "false");
    EXPECT_TRUE(mLog->asserted("Invalid building type for check moving!"));

    const double before = mHeadquarters->getHealth();
    EXPECT_EQ(eval("b:makeDamage(1)"), "true");
    EXPECT_LT(mHeadquarters->getHealth(), before);
    EXPECT_EQ(eval("b:isStateDestroyed()"), "false");
    run("b:makeDamage(1e9)");
    EXPECT_LT(mHeadquarters->getHealth(), 0.001);
    EXPECT_EQ(eval("b:isStateDestroyed()"), "true");
}

TEST_F(BuildingStarBaseBindings, AHeroPadKeepsTheHeroItHasSent) {
    mBase->getHeroesInventory().addHero(gameAPI::Hero::htTank);
    makeBuilding(Building::btHeroPad, 501, mBase.get());
    gameAPI::HeroPad* padBuilding = nullptr;
    for (Building* b : mBase->getBuildings(Building::btHeroPad))
        if (b->getUID() == 501) padBuilding = static_cast<gameAPI::HeroPad*>(b);
    ASSERT_NE(padBuilding, nullptr);

    run("p = obj:createHeropadUpdateLogic()");
    auto* pad = dynamic_cast<HeropadUpdateLogic*>(mObjects.back()->getUpdateLogic());
    ASSERT_NE(pad, nullptr);
    run("p:setBuildingUID(501)");
    EXPECT_EQ(pad->getSpawned(), 0);
    padBuilding->setHero(gameAPI::Hero::htTank);
    run("p:setBuildingUID(501)");
    EXPECT_EQ(pad->getSpawned(), 1);
    // Bound to a building without defending heroes, it still counts the one it sent.
    run("p:setBuildingUID(" + std::to_string(mHeadquarters->getUID()) + ")");
    EXPECT_EQ(pad->getSpawned(), 1);
    EXPECT_EQ(pad->getBuildingApi(), mHeadquarters);
    EXPECT_EQ(eval("p:isStateDestroyed()"), "false");
}

}  // namespace
}  // namespace bindings_test
