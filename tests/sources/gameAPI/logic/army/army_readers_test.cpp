// The unit and technology readers: maximum levels with and without the space unlock,
// the level limits, every level key with its default or sentinel, and the assertions
// that name a missing entry or an unknown text.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyTypeNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
namespace units = gameAPI::units;
namespace techs = gameAPI::techs;

const std::string kHead = "<plist version=\"1.0\">";

// Six marine levels, the fourth behind the space unlock; a grenadier whose first level
// needs it; a raider whose flag is a number, not a boolean; odd texts at marine level 1.
const std::string kUnits = kHead + R"(<dict>
<key>space_marine</key><array>
  <dict><key>prod_time</key><string>1h30m</string><key>prod_cost</key><integer>25</integer>
        <key>prod_cost_resource</key><string>energy</string><key>health</key><integer>120</integer>
        <key>target</key><string>air</string><key>priority</key><string>favorite</string>
        <key>places_count</key><integer>2</integer><key>shoot_over_wall</key><true/>
        <key>favorite_target</key><string>wall</string><key>researcher</key><string>heavy_vehicle_factory</string>
        <key>researcher_level</key><integer>4</integer><key>research_cost_resource</key><string>antimatter</string>
        <key>dps</key><integer>40</integer>
        <key>range</key><real>6</real><key>favorite_damage_coef</key><real>3</real></dict>
  <dict><key>target</key><string>sky</string><key>priority</key><string>nearest</string>
        <key>favorite_target</key><string></string><key>researcher</key><string></string></dict>
  <dict><key>favorite_target</key><string>moon</string><key>researcher</key><string>castle</string></dict>
  <dict><key>required_space_unlock</key><true/></dict>
  <dict/><dict/></array>
<key>grenadier</key><array><dict><key>required_space_unlock</key><true/></dict>
  <dict/><dict/><dict/><dict/><dict/></array>
<key>raider</key><array><dict/><dict><key>required_space_unlock</key><integer>1</integer></dict><dict/></array>
<key>light_robot</key><array/>
</dict></plist>)";

const std::string kTechs = kHead + R"(<dict>
<key>rocket_strike</key><array>
  <dict><key>prod_time</key><string>2m</string><key>research_time</key><string></string>
        <key>damage</key><real>12.5</real><key>dps</key><real>3</real><key>hps</key><real>4</real>
        <key>shield</key><real>5</real><key>radius</key><real>2.5</real><key>duration</key><real>7</real>
        <key>perfomance</key><real>0.5</real><key>capacity</key><integer>9</integer>
        <key>work_time</key><integer>45</integer>
        <key>favorite_target</key><string>unit</string><key>research_cost</key><integer>300</integer></dict>
  <dict><key>favorite_target</key><string></string></dict>
  <dict><key>required_space_unlock</key><true/></dict>
  <dict/><dict/><dict/><dict/><dict/></array>
</dict></plist>)";

class ArmyReaders : public StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(12, kUnits);
        useDocumentText(14, kTechs);
    }
    // Runs `read` and checks its answer and the one assertion it must raise ("" for none).
    template <class T>
    void expectRead(const char* what, const std::function<T()>& read, T expected, const char* asserted) {
        mLog->clear();
        EXPECT_EQ(read(), expected) << what;
        if (*asserted)
            EXPECT_TRUE(mLog->asserted(asserted)) << what << "\n" << mLog->text();
        else
            EXPECT_TRUE(mLog->assertions().empty()) << what << ": " << mLog->assertions()[0].expression;
    }
};

TEST_F(ArmyReaders, MaximumLevelStopsBeforeTheFirstSpaceUnlock) {
    struct Case {
        int32_t type;
        bool stop;
        int32_t expected;
        const char* asserted;
    };
    for (const Case& c : {
             Case{0, false, 5, ""},
             Case{0, true, 2, ""},
             Case{1, true, -1, ""},  // level 0 already needs the unlock
             Case{2, true, 2, ""},   // a flag that is not a boolean counts as absent
             Case{3, false, -1, "attr.getNumElems() > 0"},
             Case{4, false, -1, "attr.isValid()"},
             Case{10, false, -1, "unitType < numUnitTypes"},
         }) {
        expectRead<int32_t>(
            "units::getMaxLevel", [&] { return units::getMaxLevel(c.type, c.stop); }, c.expected, c.asserted);
    }
    expectRead<int32_t>(
        "techs::getMaxLevel", [] { return techs::getMaxLevel(0, true); }, 1, "");
    expectRead<int32_t>(
        "techs::getMaxLevel", [] { return techs::getMaxLevel(0, false); }, 7, "");
    expectRead<int32_t>(
        "techs::getMaxLevel", [] { return techs::getMaxLevel(12, false); }, -1, "techType < numTechTypes");
}

TEST_F(ArmyReaders, LevelLimitsCapTheMaximumLevel) {
    struct Case {
        const char* limits;
        int32_t expected;
        const char* asserted;
    };
    for (const Case& c :
         {Case{"<dict><key>units</key><dict><key>grenadier</key><integer>3</integer></dict></dict>", 3, ""},
          Case{"<dict><key>units</key><dict><key>grenadier</key><integer>9</integer></dict></dict>", 5,
               "levelLimit <= maxLevel"},
          Case{"<dict><key>grenadier</key><integer>3</integer></dict>", 5, ""}}) {
        useDocumentText(48, kHead + c.limits + "</plist>");
        expectRead<int32_t>(
            c.limits, [] { return units::getMaxLevelLimit(1); }, c.expected, c.asserted);
    }
}

TEST_F(ArmyReaders, UnitLevelKeysReadTheirValuesDefaultsAndSentinels) {
    struct Case {
        const char* what;
        std::function<int32_t()> read;
        int32_t expected;
        const char* asserted;
    };
    const std::vector<Case> cases = {
        {"prod_time 1h30m", [] { return int32_t(units::getProdTime(0, 0)); }, 5400, ""},
        {"prod_cost", [] { return units::getProdCost(0, 0); }, 25, ""},
        {"prod_cost_resource", [] { return units::getProdCostResource(0, 0); }, 1, ""},
        {"health", [] { return units::getHealth(0, 0); }, 120, ""},
        {"target air", [] { return units::getTargetType(0, 0); }, 1, ""},
        {"priority favorite", [] { return units::getPriorityTargetType(0, 0); }, 1, ""},
        {"places_count", [] { return units::getPlacesCount(0, 0); }, 2, ""},
        {"shoot_over_wall", [] { return int32_t(units::getShootOverWall(0, 0)); }, 1, ""},
        {"favorite_target wall", [] { return units::getFavoriteTarget(0, 0); }, 3, ""},
        {"researcher", [] { return units::getResearcherType(0, 0); }, Building::btHeavyVehicleFactory, ""},
        {"researcher_level", [] { return units::getResearcherLevel(0, 0); }, 4, ""},
        {"research_cost_resource", [] { return units::getResearchCostResource(0, 0); }, 2, ""},
        {"target sky", [] { return units::getTargetType(0, 1); }, 3, "!\"Unknown target type name!\""},
        {"priority nearest", [] { return units::getPriorityTargetType(0, 1); }, 2,
         "!\"Unknown priority target type name!\""},
        {"favorite_target empty", [] { return units::getFavoriteTarget(0, 1); }, 7, ""},
        {"favorite_target moon", [] { return units::getFavoriteTarget(0, 2); }, 7, "!\"Unknown building group name!\""},
        {"researcher empty", [] { return units::getResearcherType(0, 1); }, Building::btAcademy, ""},
        {"researcher castle", [] { return units::getResearcherType(0, 2); }, Building::numBuildingTypes,
         "!\"Unknown building type name!\""},
        {"prod_time missing", [] { return int32_t(units::getProdTime(0, 1)); }, 0, ""},
        {"dps", [] { return units::getDPS(0, 0); }, 40, ""},
        {"range", [] { return int32_t(units::getRange(0, 0)); }, 6, ""},
        {"favorite_damage_coef", [] { return int32_t(units::getFavoriteTargetDamageCoef(0, 0)); }, 3, ""},
        {"favorite_damage_coef missing", [] { return int32_t(units::getFavoriteTargetDamageCoef(0, 1)); }, 1, ""},
        {"speed missing", [] { return int32_t(units::getSpeed(0, 0)); }, 0, ""},
        {"level 99 health", [] { return units::getHealth(0, 99); }, 0, "attr.isValid()"},
        {"level 99 attack_speed", [] { return int32_t(units::getAttackSpeed(0, 99)); }, 0, "attr.isValid()"},
        {"level 99 favorite", [] { return units::getFavoriteTarget(0, 99); }, 7, "attr.isValid()"},
        {"level 99 shoot", [] { return int32_t(units::getShootOverWall(0, 99)); }, 0, "attr.isValid()"},
        {"type 10", [] { return units::getPlacesCount(10, 0); }, 0, "unitType < numUnitTypes"},
    };
    for (const Case& c : cases) expectRead<int32_t>(c.what, c.read, c.expected, c.asserted);
}

TEST_F(ArmyReaders, TechnologyLevelKeysReadTheirValuesAndDefaults) {
    struct Case {
        const char* what;
        std::function<float()> read;
        float expected;
        const char* asserted;
    };
    const std::vector<Case> cases = {
        {"prod_time", [] { return techs::getProdTime(0, 0); }, 120.0f, ""},
        {"research_time empty", [] { return techs::getResearchTime(0, 0); }, 0.0f, ""},
        {"damage", [] { return techs::getDamage(0, 0); }, 12.5f, ""},
        {"dps", [] { return techs::getDps(0, 0); }, 3.0f, ""},
        {"hps", [] { return techs::getHps(0, 0); }, 4.0f, ""},
        {"shield", [] { return techs::getShield(0, 0); }, 5.0f, ""},
        {"radius", [] { return techs::getRadius(0, 0); }, 2.5f, ""},
        {"duration", [] { return techs::getDuration(0, 0); }, 7.0f, ""},
        {"perfomance", [] { return techs::getPerfomance(0, 0); }, 0.5f, ""},
        {"capacity", [] { return float(techs::getCapacity(0, 0)); }, 9.0f, ""},
        {"research_cost", [] { return float(techs::getResearchCost(0, 0)); }, 300.0f, ""},
        {"target unit", [] { return float(techs::getTargetType(0, 0)); }, 2.0f, ""},
        {"target empty", [] { return float(techs::getTargetType(0, 1)); }, 3.0f, "!\"Unknown tech target type name!\""},
        {"level 20 damage", [] { return techs::getDamage(0, 20); }, 0.0f, "attr.isValid()"},
        {"work_time", [] { return float(techs::getWorkTime(0, 0)); }, 45.0f, ""},
        {"work_time missing", [] { return float(techs::getWorkTime(0, 1)); }, 0.0f, ""},
        {"list order", [] { return float(techs::getListOrder(2)); }, 3.0f, ""},
        {"list order out of range", [] { return float(techs::getListOrder(10)); }, 10.0f, ""},
        {"researcher", [] { return float(techs::getResearcherType(12, -3)); }, float(Building::btTechCenter), ""},
    };
    for (const Case& c : cases) expectRead<float>(c.what, c.read, c.expected, c.asserted);
}

// The type names as the scripts ask for them: a type outside its list or an unknown
// name is asserted and answered with "" or the list's count.
TEST_F(ArmyReaders, TypeNamesAreCheckedAgainstTheirLists) {
    namespace heroes = gameAPI::heroes;
    struct Case {
        const char* what;
        std::function<std::string()> read;
        std::string expected;
        const char* asserted;
    };
    const Case cases[] = {
        {"unit 9", [] { return std::string(units::getTypeNameChecked(9)); }, "heavy_robot", ""},
        {"unit 10", [] { return std::string(units::getTypeNameChecked(10)); }, "", "unitType < numUnitTypes"},
        {"unit -1", [] { return std::string(units::getTypeNameChecked(-1)); }, "", "unitType < numUnitTypes"},
        {"tech 10", [] { return std::string(techs::getTypeNameChecked(10)); }, "", "techType < numTechTypes"},
        {"hero 2", [] { return std::string(heroes::getTypeNameChecked(2)); }, "healer", ""},
        {"hero 3", [] { return std::string(heroes::getTypeNameChecked(3)); }, "", "type < numTypes"},
        {"unit by name", [] { return std::to_string(units::getTypeByNameChecked("raider")); }, "2", ""},
        {"unknown unit", [] { return std::to_string(units::getTypeByNameChecked("tank")); }, "10",
         "!\"Unknown unit type name!\""},
        {"no hero name", [] { return std::to_string(heroes::getTypeByNameChecked(nullptr)); }, "3",
         "!\"Unknown hero type name!\""},
        {"proto of 10", [] { return std::to_string(units::getProtoType(10)); }, "11", "unitType < numUnitTypes"},
    };
    for (const Case& c : cases) expectRead<std::string>(c.what, c.read, c.expected, c.asserted);
}

}  // namespace
}  // namespace starbase_test
