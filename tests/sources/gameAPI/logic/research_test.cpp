// Research of technology and unit levels and of new ceilings: a round trip with its
// drone and experience, cancel refunds, instant research refused before any payment at
// the top, the developer base's instant completion, and a stored level above a lowered
// maximum.
#include <gtest/gtest.h>

#include "research_unlocks.pb.h"
#include "sources/gameAPI/logic/StarBaseQueries.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::ResearchedUnlocks;
using gameAPI::resources::rtTitan;

class ResearchTest : public FullBaseTest {
protected:
    gameAPI::TechCenter* center() { return static_cast<gameAPI::TechCenter*>(mBase->findBuilding(10)); }
    gameAPI::BaseUnitResearch* academy() { return static_cast<gameAPI::BaseUnitResearch*>(mBase->findBuilding(12)); }
};

TEST_F(ResearchTest, ATechResearchTakesADroneAndGivesItsLevelAndExperience) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    EXPECT_EQ(center()->getNumEntries(), 10);
    EXPECT_EQ(center()->getTechLevel(0), 1);
    ASSERT_TRUE(center()->canUpgradeType(0));
    ASSERT_TRUE(center()->startTechUpgrade(0));
    EXPECT_EQ(base.getResource(rtTitan), 6800);
    EXPECT_TRUE(center()->hasDrone());
    EXPECT_EQ(base.getCurrentDrones().getNumFreeDrones(), 0);
    EXPECT_TRUE(mView.called("onTechUpgradeStarted(10,0)"));
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("technology_research_start", {{"technology_type", 1}})});
    // A second research waits for the first; no free drone is left either.
    EXPECT_FALSE(center()->startTechUpgrade(2));
    EXPECT_TRUE(mLog->asserted("!mUpgradeTechProcess"));

    for (int i = 0; i < 600; ++i) step(1.0f);
    EXPECT_EQ(center()->getTechLevel(0), 2);
    EXPECT_EQ(base.getExp(), 24);  // (int)sqrt(600)
    EXPECT_FALSE(center()->isResearching());
    EXPECT_EQ(base.getCurrentDrones().getNumFreeDrones(), 1);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ResearchTest, ACancelRefundsTheConfiguredShareAndEveryCard) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    const int32_t cards = gameAPI::ResourceWS::getCardTypeForTech(1);
    base.getResourceWS().grant(cards, 5);
    ASSERT_TRUE(center()->startTechUpgrade(1));  // 200 titan and 2 cards
    EXPECT_EQ(base.getResourceWS().getCount(cards), 3u);
    queued();
    ASSERT_TRUE(center()->cancelTechUpgrade());
    EXPECT_EQ(base.getResource(rtTitan), 6800 + 100);  // "cancelResourceRestorePercent" 50
    EXPECT_EQ(base.getResourceWS().getCount(cards), 5u);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("technology_research_cancel", {{"technology_type", 2}})});
    EXPECT_FALSE(center()->cancelTechUpgrade());
    EXPECT_TRUE(mLog->asserted("isTechUpgrading()"));
}

TEST_F(ResearchTest, InstantResearchAtTheTopLevelIsRefusedBeforeAnyPayment) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}}));
    base.getPlayerInfoPtr()->setCrystals(10000);
    // "earthquake" has two entries: level 1 is its highest.
    EXPECT_EQ(center()->getTechLevel(2), 1);
    EXPECT_FALSE(center()->canUpgradeTechInstantly(2));
    EXPECT_FALSE(center()->upgradeTechInstantly(2));
    EXPECT_EQ(base.getCrystals(), 10000);
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    EXPECT_TRUE(queued().empty());

    const int32_t price = center()->getNumCrystalsForResearchInstantly(0);
    ASSERT_TRUE(center()->upgradeTechInstantly(0));
    EXPECT_EQ(center()->getTechLevel(0), 2);
    EXPECT_EQ(base.getCrystals(), 10000 - price);
    EXPECT_EQ(base.getResource(rtTitan), 6800);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("technology_research_instantly",
                                                            {{"technology_type", 1}, {"crystals", price}})});
}

TEST_F(ResearchTest, UnitResearchCompletesWithExperienceAndTheQuestAction) {
    gameAPI::StarBase& base = loadBase(profileWith({{12, Building::btAcademy, 1}}));
    // The academy lists the units it researches; the machine shop's raider is not one.
    EXPECT_EQ(academy()->getLevelOf(0), 1);
    EXPECT_EQ(academy()->getLevelOf(1), 0);  // researcher level 2
    EXPECT_EQ(academy()->getLevelOf(2), -1);
    ASSERT_TRUE(academy()->startUnitUpgrade(0));
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("unit_research_start", {{"type", 1}})});
    for (int i = 0; i < 60; ++i) step(1.0f);
    EXPECT_EQ(academy()->getLevelOf(0), 2);
    EXPECT_EQ(base.getExp(), 7);  // (int)sqrt(60)
}

// The researchers the screens ask for by building type, and the levels they hold.
TEST_F(ResearchTest, TheMainLevelsComeFromTheFirstResearcherOfTheType) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}, {12, Building::btAcademy, 1}}));
    namespace queries = gameAPI::queries;
    EXPECT_EQ(queries::getUnitResearcherByType(base, Building::btAcademy), academy());
    EXPECT_EQ(queries::getUnitResearcherByType(base, Building::btTechCenter), nullptr);  // not a unit researcher
    EXPECT_EQ(queries::getUnitResearcherByType(base, Building::numBuildingTypes), nullptr);
    EXPECT_TRUE(mLog->asserted("buildingType < Building::numBuildingTypes"));
    EXPECT_EQ(queries::getTechResearcher(base), center());
    EXPECT_EQ(queries::getMainUnitLevel(base, 0), 1);
    EXPECT_EQ(queries::getMainUnitLevel(base, 2), -1);  // the machine shop's raider: no such building
    EXPECT_EQ(queries::getMainTechLevel(base, 0), 1);
}

TEST_F(ResearchTest, UnlockResearchFiltersItsTargetsAndRefusesThePaidStepAtTheLimit) {
    gameAPI::StarBase& base = loadBase(profileWith({{12, Building::btAcademy, 1}, {14, Building::btCommandCenter, 1}}));
    base.getPlayerInfoPtr()->setCrystals(10000);
    gameAPI::UnlockResearcher* researcher = academy()->getUnlockResearcher();
    auto* commandCenter = static_cast<gameAPI::CommandCenter*>(base.findBuilding(14));
    // Each owner takes only its own kind of target.
    EXPECT_FALSE(researcher->isResearchAvailable(ResearchedUnlocks::tTech, 0));
    EXPECT_FALSE(researcher->canResearchInstantly(ResearchedUnlocks::tHero, 0));
    EXPECT_FALSE(commandCenter->getUnlockResearcher()->canResearchInstantly(ResearchedUnlocks::tUnit, 0));
    // The marine's ceiling is 2 (its level 3 needs a space unlock) and its limit 3.
    EXPECT_EQ(base.getCosts().getUnitMaxLevel(0), 2);
    ASSERT_TRUE(researcher->isResearchAvailable(ResearchedUnlocks::tUnit, 0));
    const int32_t price = researcher->getNumCrystalsForResearchInstantly(ResearchedUnlocks::tUnit, 0);
    ASSERT_TRUE(researcher->researchInstantly(ResearchedUnlocks::tUnit, 0));
    EXPECT_EQ(base.getCosts().getUnitMaxLevel(0), 3);
    EXPECT_EQ(base.getResource(rtTitan), 6700);
    EXPECT_EQ(base.getCrystals(), 10000 - price);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction(
                            "unlock_research_instant",
                            {{"objUID", 12}, {"research_type", 2}, {"target_type", 1}, {"crystals", price}})});

    // At the limit the next step cannot be recorded: nothing is paid or sent.
    EXPECT_FALSE(researcher->isResearchAvailable(ResearchedUnlocks::tUnit, 0));
    EXPECT_FALSE(researcher->researchInstantly(ResearchedUnlocks::tUnit, 0));
    EXPECT_EQ(base.getResource(rtTitan), 6700);
    EXPECT_EQ(base.getCrystals(), 10000 - price);
    EXPECT_TRUE(queued().empty());
}

// A running unlock research's drone is its owner's, before the owner's upgrade's.
TEST_F(ResearchTest, AnUnlockResearchLendsItsDroneToItsOwner) {
    gameAPI::StarBase& base = loadBase(profileWith({{12, Building::btAcademy, 1}, {14, Building::btCommandCenter, 1}}));
    base.getPlayerInfoPtr()->setCrystals(10000);
    auto* commandCenter = static_cast<gameAPI::CommandCenter*>(base.findBuilding(14));
    struct Case {
        Building* owner;
        gameAPI::UnlockResearcher* researcher;
        int32_t kind;
    };
    const Case cases[] = {
        {academy(), academy()->getUnlockResearcher(), ResearchedUnlocks::tUnit},
        {commandCenter, commandCenter->getUnlockResearcher(), ResearchedUnlocks::tHero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner->getBuildingType());
        EXPECT_FALSE(c.owner->hasDrone());
        EXPECT_EQ(c.owner->droneUID(), -1);
        ASSERT_TRUE(c.researcher->startResearch(c.kind, 0));
        ASSERT_TRUE(c.researcher->getProcess()->hasDron());
        EXPECT_TRUE(c.owner->hasDrone());
        EXPECT_EQ(c.owner->droneUID(), c.researcher->getProcess()->getDronUID());
        EXPECT_GE(c.owner->droneUID(), 0);
        ASSERT_TRUE(c.researcher->cancelResearch());
        EXPECT_FALSE(c.owner->hasDrone());
        EXPECT_EQ(c.owner->droneUID(), -1);
    }
}

TEST_F(ResearchTest, TheDeveloperBaseCompletesAnUnlockResearchAtOnce) {
    auto profile = profileWith({{12, Building::btAcademy, 1}});
    profile.set_mode(game_logic::profile_data::MODE_DEVELOPER);
    gameAPI::StarBase& base = loadBase(profile);
    gameAPI::UnlockResearcher* researcher = academy()->getUnlockResearcher();
    ASSERT_TRUE(researcher->startResearch(ResearchedUnlocks::tUnit, 0));
    EXPECT_FALSE(researcher->isResearching());
    EXPECT_EQ(base.getResearchedUnlocks().getLevel(ResearchedUnlocks::tUnit, 0), 3);
    EXPECT_EQ(base.getNumProcesses(), 0);
    EXPECT_TRUE(mView.called("onUnlockResearchStarted(12)"));
}

TEST_F(ResearchTest, AStoredLevelAboveALoweredMaximumIsClampedAndTheBuildingStays) {
    auto profile = profileWith({{12, Building::btAcademy, 1}});
    auto* build = profile.mutable_star_base()->mutable_builds(profile.star_base().builds_size() - 1);
    auto* level = build->add_unit_levels();
    level->set_kind(game_logic::units::UNIT_LEVEL_KIND_1);
    level->set_unit_type(game_logic::units::UNIT_SPACE_MARINE);
    level->set_level(9);
    gameAPI::StarBase& base = loadBase(profile);
    ASSERT_NE(base.findBuilding(12), nullptr);
    EXPECT_EQ(academy()->getLevelOf(0), 3);
    EXPECT_TRUE(mLog->contains("above the maximum 3; clamped"));
}

TEST_F(ResearchTest, AResearchBuildingListsAtMostEightUnits) {
    // Every unit type researched by the academy: the first eight are listed.
    std::string text = "<plist version=\"1.0\"><dict>";
    for (int32_t unit = 0; unit < 10; ++unit)
        text += std::string("<key>") + gameAPI::units::getName(unit) +
                "</key><array><dict><key>researcher</key><string>academy</string>"
                "<key>researcher_level</key><integer>1</integer></dict></array>";
    useDocumentText(12, text + "</dict></plist>");
    loadBase(profileWith({{12, Building::btAcademy, 1}}));
    EXPECT_EQ(academy()->getNumEntries(), 8);
    EXPECT_EQ(academy()->getEntry(7).type, 7);
    EXPECT_EQ(academy()->getLevelOf(8), -1);
    EXPECT_TRUE(mLog->asserted("mUnits.canAdd()"));
}

}  // namespace
}  // namespace starbase_test
