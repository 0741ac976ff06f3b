// The list of building kinds against the factory: each row makes exactly its class, every
// type but the two without a class has one row, and a type outside the table makes nothing.
// The research kinds made by it answer a type they do not list with the assertion, a
// tower's health with bonuses needs the base, an idle producer or unlock researcher has no
// times to give, and the unit store asserts an index outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;

class BuildingKindsTest : public StarBaseTest {};
// The kinds on the full documents: their tables and figures.
class BuildingKindsFullTest : public FullBaseTest {};

TEST_F(BuildingKindsTest, EachRowMakesItsOwnClassAndEveryTypeButTwoHasOneRow) {
    gameAPI::StarBase& base = load(ownProfile());
    int rows[Building::numBuildingTypes] = {};
#define QUV_EXPECT_BUILDING_KIND(kind, Made, Script, how)                \
    {                                                                    \
        ++rows[Building::kind];                                          \
        Building* building = makeBuilding(Building::kind, 0, &base);     \
        ASSERT_NE(building, nullptr) << #kind;                           \
        EXPECT_EQ(typeid(*building), typeid(gameAPI::Made)) << #kind;    \
        EXPECT_EQ(building->getBuildingType(), Building::kind) << #kind; \
    }
    QUV_BUILDING_KINDS(QUV_EXPECT_BUILDING_KIND)
#undef QUV_EXPECT_BUILDING_KIND
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
        const bool classless = type == Building::btScienceFacility || type == Building::btExperimentalLab;
        EXPECT_EQ(rows[type], classless ? 0 : 1) << type;
    }
}

TEST_F(BuildingKindsTest, ATypeWithoutAClassOrOutsideTheTableMakesNothing) {
    gameAPI::StarBase& base = load(ownProfile());
    struct Case {
        int32_t type;
        const char* assertion;
    };
    const Case cases[] = {
        {Building::btScienceFacility, "!\"Unknown building type!\""},
        {Building::btExperimentalLab, "!\"Unknown building type!\""},
        {Building::numBuildingTypes, "type < numBuildingTypes"},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        mLog->clear();
        EXPECT_EQ(makeBuilding(c.type, 0, &base), nullptr);
        if (c.assertion)
            EXPECT_TRUE(mLog->asserted(c.assertion)) << mLog->text();
        else
            EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
    }
}

TEST_F(BuildingKindsFullTest, AResearchBuildingAssertsATypeItDoesNotList) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}, {12, Building::btAcademy, 1}}));
    auto* center = dynamic_cast<gameAPI::TechCenter*>(base.findBuilding(10));
    auto* academy = dynamic_cast<gameAPI::ResearchBuilding*>(base.findBuilding(12));
    ASSERT_NE(center, nullptr);
    ASSERT_NE(academy, nullptr);
    struct Case {
        gameAPI::ResearchBuilding* building;
        int32_t type;
        const char* assertion;  // null: a listed type
    };
    const Case cases[] = {
        {center, 0, nullptr},
        {center, gameAPI::ResearchBuilding::kNumTypes, "Unknown tech type!"},
        {center, -1, "Unknown tech type!"},
        {academy, gameAPI::units::utMarine, nullptr},
        {academy, gameAPI::units::utRider, "Unknown unit type!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int32_t level = c.building->getLevelOf(c.type);
        EXPECT_EQ(level >= 0, c.assertion == nullptr);
        mLog->clear();
        EXPECT_EQ(c.building->getListedLevel(c.type), level);
        EXPECT_EQ(c.building->isAvailable(c.type), level > 0);
        if (c.assertion) {
            EXPECT_EQ(mLog->assertions().size(), 2u) << mLog->text();
            EXPECT_TRUE(mLog->asserted(c.assertion)) << mLog->text();
        } else {
            EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
        }
        if (c.building != center) continue;
        // Of a listed type the center answers what its research answers.
        const bool upgradeAvailable = !c.assertion && center->isUpgradeAvailable(c.type);
        const bool canUpgrade = !c.assertion && center->canUpgradeType(c.type);
        EXPECT_EQ(center->getTechLevel(c.type), level);
        mLog->clear();
        EXPECT_EQ(center->isTechUpgradeAvailable(c.type), upgradeAvailable);
        EXPECT_EQ(center->canTechUpgrade(c.type), canUpgrade);
        if (c.assertion) EXPECT_EQ(mLog->assertions().size(), 2u) << mLog->text();
    }
}

TEST_F(BuildingKindsFullTest, ATowersHealthWithBonusesIsTheBasesAndAssertedWithoutOne) {
    const gameAPI::BaseContext* base = &loadBase(ownProfile());
    struct Case {
        int32_t type;
        const gameAPI::BaseContext* base;
        float coef;
        bool asserted;
    };
    const Case cases[] = {
        {Building::btGattlingTower, base, base->getBuildsDefenseCoef(), false},
        {Building::btGattlingTower, nullptr, 1.0f, true},
        {Building::btTitanStorage, nullptr, 1.0f, false},
        {Building::btTitanStorage, base, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int32_t health = Building::getInfo_health(c.type, 1);
        ASSERT_GT(health, 0);
        mLog->clear();
        EXPECT_EQ(Building::getInfo_healthWithBonuses(c.base, c.type, 1), static_cast<int32_t>(health * c.coef));
        EXPECT_EQ(mLog->asserted("gStarBase != nullptr"), c.asserted) << mLog->text();
        EXPECT_EQ(mLog->assertions().size(), c.asserted ? 1u : 0u) << mLog->text();
    }
}

TEST_F(BuildingKindsFullTest, AnIdleProducerAssertsItsTimes) {
    gameAPI::StarBase& base = loadBase(profileWith({{20, Building::btStarPort, 1}}));
    auto* port = dynamic_cast<gameAPI::StarPort*>(base.findBuilding(20));
    ASSERT_NE(port, nullptr);
    const gameAPI::Producer& producer = *port->getUnitProducer();
    step(1.0f);  // drops the empty queue the port was loaded with
    ASSERT_EQ(producer.getProcess(), nullptr);
    mLog->clear();
    EXPECT_EQ(producer.getProductionRemainedTime(), 0.0f);
    EXPECT_TRUE(mLog->asserted("mProcess != NULL")) << mLog->text();
    mLog->clear();
    EXPECT_EQ(producer.getProductionCurrentRemainedTime(), 0);
    EXPECT_EQ(producer.getProductionGroupRemainedTime(0), 0);
    EXPECT_EQ(mLog->assertions().size(), 2u) << mLog->text();
    EXPECT_TRUE(mLog->asserted("mProcess")) << mLog->text();
}

TEST_F(BuildingKindsFullTest, AnIdleUnlockResearcherAssertsItsTimes) {
    gameAPI::StarBase& base = loadBase(profileWith({{12, Building::btAcademy, 1}}));
    auto* academy = dynamic_cast<gameAPI::ResearchBuilding*>(base.findBuilding(12));
    ASSERT_NE(academy, nullptr);
    const gameAPI::UnlockResearcher* researcher = academy->getUnlockResearcher();
    ASSERT_NE(researcher, nullptr);
    ASSERT_EQ(researcher->getProcess(), nullptr);
    mLog->clear();
    EXPECT_EQ(researcher->getResearchRemainedTime(), -1.0f);
    EXPECT_EQ(researcher->getResearchPercent(), -1);
    EXPECT_EQ(mLog->assertions().size(), 2u) << mLog->text();
    EXPECT_TRUE(mLog->asserted("mProcess")) << mLog->text();
}

// The unit store asserts an index outside it; the tech store reads 0 without a word.
TEST_F(BuildingKindsFullTest, AStoredCountOutsideTheUnitStoreIsAsserted) {
    gameAPI::StarBase& base = loadBase(profileWith({{10, Building::btTechCenter, 1}, {20, Building::btStarPort, 1}}));
    auto* center = dynamic_cast<gameAPI::TechCenter*>(base.findBuilding(10));
    auto* port = dynamic_cast<gameAPI::StarPort*>(base.findBuilding(20));
    ASSERT_NE(center, nullptr);
    ASSERT_NE(port, nullptr);
    gameAPI::Producer* units = port->getUnitProducer();
    gameAPI::Producer* techs = center->getTechProducer();
    ASSERT_NE(techs, nullptr);
    ASSERT_TRUE(units->addToStore(gameAPI::units::utMarine, 2));
    ASSERT_TRUE(techs->addToStore(0, 1));
    const char* outside = "index >= 0 && index < (int)mStoredUnits.size()";
    struct Case {
        const gameAPI::Producer* store;
        int32_t index;
        int32_t count;
        const char* assertion;
    };
    const Case cases[] = {
        {units, 0, 2, nullptr}, {units, 1, 0, outside}, {units, -1, 0, outside},
        {techs, 0, 1, nullptr}, {techs, 1, 0, nullptr}, {techs, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.store == units ? "units " : "techs ") << c.index);
        mLog->clear();
        EXPECT_EQ(c.store->getStoredCount(c.index), c.count);
        if (c.assertion)
            EXPECT_TRUE(mLog->asserted(c.assertion)) << mLog->text();
        else
            EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
    }
}

}  // namespace
}  // namespace starbase_test
