// The list of building kinds against the factory: each row makes exactly its class, every
// type but the two without a class has one row, and a type outside the table makes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingKinds.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;

class BuildingKindsTest : public StarBaseTest {};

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

}  // namespace
}  // namespace starbase_test
