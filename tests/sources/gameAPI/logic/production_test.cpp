// Technology and unit production: the time-spending loop, the stores counted in places,
// free production finishes, star ports taking turns, merged unit orders, and what a
// removal gives back.
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"

#include <gtest/gtest.h>

#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/ResearchBuilding.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;
using gameAPI::resources::rtTitan;

class ProductionTest : public FullBaseTest {
protected:
    gameAPI::TechProducer* techs() {
        return static_cast<gameAPI::TechCenter*>(mBase->findBuilding(10))->getTechProducer();
    }
    gameAPI::UnitProducer* port(int32_t uid) {
        return static_cast<gameAPI::StarPort*>(mBase->findBuilding(uid))->getUnitProducer();
    }
    std::vector<std::string> callsAfter(const std::string& prefix) {
        const int at = mView.indexOf(prefix);
        return at < 0 ? std::vector<std::string>()
                      : std::vector<std::string>(mView.calls.begin() + at, mView.calls.end());
    }
};

TEST_F(ProductionTest, TwoTenSecondItemsAndOneLongUpdateStoreBothAndFinish) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    ASSERT_TRUE(techs()->addToProduction(0, 2));
    EXPECT_EQ(base.getResource(rtTitan), 7000 - 2 * 100);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction(
                            "technology_production_add", {{"objUID", 10}, {"technology_type", 1}, {"value", 2}})});
    EXPECT_TRUE(mView.called("onTechAddedToProduction(10,0,2)"));
    EXPECT_EQ(techs()->getProductionTotalTime(), 1.0f);
    EXPECT_EQ(techs()->getProductionRemainedTime(), 20.0f);

    step(25.0f);
    EXPECT_EQ(callsAfter("onProductionTechsStart"),
              (std::vector<std::string>{"onProductionTechsStart(10)", "onProductionTechsCompete(10)",
                                        "onProductionTechsCompete(10)", "onProductionTechsFinish(10)"}));
    EXPECT_EQ(techs()->getStoredCount(techs()->getStoredIndex(0)), 2);
    EXPECT_FALSE(techs()->hasProduction());
    EXPECT_EQ(techs()->getProductionTotalTime(), 0.0f);
    EXPECT_EQ(techs()->getProcess(), nullptr);
    EXPECT_EQ(base.getNumProcesses(), 0);
}

TEST_F(ProductionTest, TimeLeftOverFromOneItemGoesToTheNext) {
    loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    ASSERT_TRUE(techs()->addToProduction(0, 2));
    step(9.0f);
    EXPECT_EQ(techs()->getNumStoredGroups(), 0);
    step(6.0f);
    EXPECT_EQ(techs()->getStoredCount(0), 1);
    EXPECT_EQ(techs()->getProductionCurrentRemainedTime(), 5);
    EXPECT_EQ(techs()->getProductionGroupRemainedTime(0), 5 + 1 * 10 - 1);
    // Completions leave what was ordered into the group.
    EXPECT_EQ(techs()->getProductionCountMax(0), 2);
    EXPECT_EQ(techs()->getProductionCount(0), 1);
}

TEST_F(ProductionTest, StoreIsCountedInPlacesAndHoldsSixteenGroups) {
    loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    gameAPI::TechProducer* p = techs();
    EXPECT_EQ(p->getTotalCapacity(), 10);
    ASSERT_TRUE(p->addToStore(0, 3));
    EXPECT_EQ(p->getStoredSpaceSize(), 6);
    EXPECT_EQ(p->getTotalFreeSpace(), 4);
    EXPECT_TRUE(p->canAddToStore(0, 2));
    EXPECT_FALSE(p->canAddToStore(0, 3));
    EXPECT_FALSE(p->addToStore(10, 1));
    EXPECT_TRUE(mLog->asserted("techType < techs::numTechTypes && count > 0"));
    EXPECT_FALSE(p->removeFromStore(0, 4));
    EXPECT_TRUE(p->removeFromStore(0, 3));
    EXPECT_EQ(p->getNumStoredGroups(), 0);
    EXPECT_EQ(gameAPI::Producer::kMaxStored, 16u);
    EXPECT_EQ(gameAPI::ProductionProcess::kMaxGroups, 16u);
}

TEST_F(ProductionTest, AFreeProductionFinishCostsNothingAndIsUsedUp) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    base.getPlayerInfoPtr()->setFreeProductionFinishes(1);
    ASSERT_TRUE(techs()->addToProduction(0, 2));
    queued();
    EXPECT_EQ(techs()->getNumCrystalsForFinishProduction(), 0);
    ASSERT_TRUE(techs()->finishProduction());
    EXPECT_EQ(techs()->getStoredCount(0), 2);
    EXPECT_EQ(base.getCrystals(), 100);
    EXPECT_EQ(base.getPlayerInfo().getFreeProductionFinishes(), 0);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("technology_production_finish_now",
                                                            {{"objUID", 10}, {"objUID", 10}})});
}

TEST_F(ProductionTest, StarPortsTakeTurnsAndUnitOrdersMerge) {
    loadBase(profileWith({{12, Building::btAcademy, 1}, {20, Building::btStarPort, 1}, {21, Building::btStarPort, 1}}));
    ASSERT_TRUE(port(20)->addToProduction(0, 3));
    ASSERT_TRUE(port(20)->addToProduction(0, 2));
    ASSERT_TRUE(port(21)->addToProduction(0, 10));
    // 20 and 21 differ, so the first order went out when the second began.
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("star_port_production_add_unit",
                                                            {{"objUID", 20}, {"type", 1}, {"value", 5}})});

    step(1.0f);
    EXPECT_EQ(mView.count("onProductionTroopsStart"), 1);
    EXPECT_TRUE(mView.called("onProductionTroopsStart(20)"));
    EXPECT_FALSE(port(21)->isProductionInProgress());

    // Port 21 waits: speeding it up spends nothing and sends nothing.
    EXPECT_FALSE(port(21)->speedUpProduction(100));
    EXPECT_EQ(port(21)->getProductionRemainedTime(), 100.0f);

    step(49.0f);
    EXPECT_TRUE(mView.called("onProductionTroopsFinish(20)"));
    EXPECT_TRUE(mView.called("onProductionTroopsStart(21)"));
    EXPECT_EQ(port(20)->getStoredCount(0), 5);
    // Port 21 took the rest of that update: 49 of its 100 seconds. The pending order of
    // port 21 goes out before the next action; only the seconds left are applied.
    ASSERT_TRUE(port(21)->speedUpProduction(100));
    EXPECT_EQ(queued(), (std::vector<std::string>{
                            wireAction("star_port_production_add_unit", {{"objUID", 21}, {"type", 1}, {"value", 10}}),
                            wireAction("star_port_production_force", {{"objUID", 21}, {"count_seconds", 51}})}));
    EXPECT_EQ(port(21)->getStoredCount(0), 10);
    EXPECT_EQ(port(21)->getProcess(), nullptr);
}

TEST_F(ProductionTest, EveryProducedUnitIsToldToTheQuestList) {
    // Four marines trained at research level 2 or above; one light robot at any level.
    useDocumentText(gameAPI::cfg::docQuests, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>army</key><array>
<dict><key>name</key><string>marines</string><key>action</key><string>train</string>
<key>target</key><string>space_marine</string><key>level</key><integer>2</integer><key>amount</key><integer>4</integer></dict>
<dict><key>name</key><string>robots</string><key>action</key><string>train</string>
<key>target</key><string>light_robot</string><key>amount</key><integer>1</integer></dict>
</array></dict></plist>)");
    auto profile =
        profileWith({{10, Building::btTechCenter, 1}, {12, Building::btAcademy, 1}, {20, Building::btStarPort, 1}});
    auto* unlock = profile.mutable_player_info()->add_unlocks();
    unlock->set_type(game_logic::unlocks::UNLOCK_QUESTS);
    unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
    for (const char* name : {"marines", "robots"}) {
        auto* quest = profile.add_quests();
        quest->set_name(name);
        quest->set_group("army");
    }
    gameAPI::StarBase& base = loadBase(profile);
    const gameAPI::Quest* marines = base.getQuestList().getQuestByName("marines");
    const gameAPI::Quest* robots = base.getQuestList().getQuestByName("robots");
    ASSERT_NE(marines, nullptr);
    ASSERT_NE(robots, nullptr);

    // Marines of research level 1 do not count.
    ASSERT_TRUE(port(20)->addToProduction(0, 3));
    ASSERT_TRUE(techs()->addToProduction(0, 2));
    step(1.0f);
    step(24.0f);
    step(30.0f);
    EXPECT_EQ(mView.count("onProductionTroopCompete"), 3);
    EXPECT_EQ(marines->getProgress(), 0);

    // Finishing at once tells every unit of the queue, and the script none of them;
    // technologies are no units.
    auto* academy = static_cast<gameAPI::ResearchBuilding*>(base.findBuilding(12));
    ASSERT_TRUE(academy->setLevelOf(0, 2));
    ASSERT_TRUE(port(20)->addToProduction(0, 2));
    ASSERT_TRUE(port(20)->finishProduction());
    EXPECT_EQ(marines->getProgress(), 2);
    EXPECT_FALSE(marines->isActionCompleted());
    EXPECT_EQ(mView.count("onProductionTroopCompete"), 3);
    EXPECT_EQ(techs()->getStoredCount(0), 2);

    ASSERT_TRUE(port(20)->addToProduction(0, 2));
    ASSERT_TRUE(port(20)->finishProduction());
    EXPECT_EQ(marines->getProgress(), 4);
    EXPECT_TRUE(marines->isActionCompleted());
    EXPECT_EQ(mView.count("onQuestCompleted"), 1);
    EXPECT_TRUE(mView.called("onQuestCompleted(marines)"));
    EXPECT_EQ(robots->getProgress(), 0);
}

TEST_F(ProductionTest, ARemovalGivesBackWhatTheItemsPaid) {
    gameAPI::StarBase& base = loadBase(profileWith({{12, Building::btAcademy, 1}, {20, Building::btStarPort, 1}}));
    ASSERT_TRUE(port(20)->addToProduction(0, 2));  // level 1: 20 each
    EXPECT_EQ(base.getResource(rtTitan), 6960);
    // The academy's level rises; the queued marines keep what they cost.
    auto* academy = static_cast<gameAPI::ResearchBuilding*>(base.findBuilding(12));
    ASSERT_TRUE(academy->setLevelOf(0, 2));
    ASSERT_TRUE(port(20)->removeFromProduction(0, 1));
    EXPECT_EQ(base.getResource(rtTitan), 6980);
    // More than is queued: only what is queued comes out and is refunded.
    ASSERT_TRUE(port(20)->removeFromProduction(0, 5));
    EXPECT_TRUE(mLog->asserted("mProductionQueue[i].count >= count"));
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    EXPECT_EQ(queued(),
              (std::vector<std::string>{
                  wireAction("star_port_production_add_unit", {{"objUID", 20}, {"type", 1}, {"value", 2}}),
                  wireAction("star_port_production_remove_unit", {{"objUID", 20}, {"type", 1}, {"value", 1}}),
                  wireAction("star_port_production_remove_unit", {{"objUID", 20}, {"type", 1}, {"value", 1}})}));
}

TEST_F(ProductionTest, TutorialMarinesAreFreeAndGiveNothingBackLater) {
    auto profile = profileWith({{20, Building::btStarPort, 1}});
    profile.mutable_tutorial()->set_value_1(1);
    profile.mutable_tutorial()->set_complete(false);
    gameAPI::StarBase& base = loadBase(profile);
    // No academy: only the space marine, at level 1, and free during the tutorial.
    EXPECT_EQ(gameAPI::UnitProducer::getUnitCurrentLevel(&base, 0), 1);
    EXPECT_EQ(gameAPI::UnitProducer::getUnitCurrentLevel(&base, 1), 0);
    EXPECT_FALSE(port(20)->canAddToProduction(1, 1));
    ASSERT_TRUE(port(20)->addToProduction(0, 3));
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    // An energy generator ends the free marines; the queued ones still paid nothing.
    ASSERT_NE(makeBuilding(Building::btEnergyGenerator, 0, &base), nullptr);
    EXPECT_EQ(port(20)->itemCost(0, 1), 20);
    ASSERT_TRUE(port(20)->removeFromProduction(0, 3));
    EXPECT_EQ(base.getResource(rtTitan), 7000);
}

}  // namespace
}  // namespace starbase_test
