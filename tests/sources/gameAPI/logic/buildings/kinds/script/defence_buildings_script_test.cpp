// The defences and the mercenary buildings from scripts on a fixture base: each tower
// kind, the walls and the three squadrons as classes of their own, the totems'
// information, the corporate headquarters' reinforcements, the walls helper's class
// table and the handles of removed buildings.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

QUV_LUA_DECLARE_CLASS(gameAPI::GattlingTower);
QUV_LUA_DECLARE_CLASS(gameAPI::RocketLauncher);
QUV_LUA_DECLARE_CLASS(gameAPI::AntiAircraftTower);
QUV_LUA_DECLARE_CLASS(gameAPI::PlasmaTower);
QUV_LUA_DECLARE_CLASS(gameAPI::TeslaTower);
QUV_LUA_DECLARE_CLASS(gameAPI::MultiRocket);
QUV_LUA_DECLARE_CLASS(gameAPI::Wall);
QUV_LUA_DECLARE_CLASS(gameAPI::ShellSquadron);
QUV_LUA_DECLARE_CLASS(gameAPI::AtomicCavalry);
QUV_LUA_DECLARE_CLASS(gameAPI::TechForceZeta);
QUV_LUA_DECLARE_CLASS(gameAPI::CorporateHQ);

namespace lua_support_test {
namespace {

using gameAPI::Building;

// Two levels of a building, for the types the shared buildings document leaves out.
const char* const kLevels =
    "<array><dict><key>health</key><integer>600</integer><key>cost</key><integer>100</integer>"
    "<key>cost_resource</key><string>titan</string><key>build_time</key><string>10m</string>"
    "<key>hq_level</key><integer>1</integer></dict><dict><key>health</key><integer>800</integer></dict></array>";

class DefenceScript : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        std::ifstream in(std::string(STARBASE_DATA_DIR) + "/full/buildings.plist");
        std::stringstream text;
        text << in.rdbuf();
        std::string doc = text.str();
        std::string more;
        for (const char* name : {"am_gattling_tower", "space_sb_gattling_tower", "rocket_launcher",
                                 "am_anti_aircraft_tower", "space_sb_plasma_tower", "tesla_tower",
                                 "space_sb_multi_rocket", "space_sb_wall", "tech_force_zeta"})
            more += std::string("<key>") + name + "</key>" + kLevels;
        const size_t end = doc.rfind("</dict>");
        ASSERT_NE(end, std::string::npos);
        doc.insert(end, more);
        useDocumentText(4, doc);
    }
};

TEST_F(DefenceScript, EveryTowerKindIsAClassOfItsOwnInEachOfItsTypes) {
    loadBase(profileWith({{20, Building::btGattlingTower, 1},
                          {21, Building::btGattlingTower_am, 1},
                          {22, Building::btSpaceGattlingTower, 1},
                          {23, Building::btRocketLauncher, 1},
                          {24, Building::btAntiAircraftTower_am, 1},
                          {25, Building::btSpacePlasmaTower, 1},
                          {26, Building::btTeslaTower, 1},
                          {27, Building::btSpaceMultiRocket, 1}}));
    bind<gameAPI::GattlingTower>("g", 20);
    bind<gameAPI::GattlingTower>("gAm", 21);
    bind<gameAPI::GattlingTower>("gSpace", 22);
    bind<gameAPI::RocketLauncher>("rocket", 23);
    bind<gameAPI::AntiAircraftTower>("antiAir", 24);
    bind<gameAPI::PlasmaTower>("plasma", 25);
    bind<gameAPI::TeslaTower>("tesla", 26);
    bind<gameAPI::MultiRocket>("multi", 27);
    check({
        {"g:getBuildingType() .. ' ' .. gAm:getBuildingType() .. ' ' .. gSpace:getBuildingType()", "16 26 45", ""},
        {"rocket:getBuildingType() .. ' ' .. antiAir:getBuildingType() .. ' ' .. plasma:getBuildingType()",
         "17 29 50", ""},
        {"tesla:getBuildingType() .. ' ' .. multi:getBuildingType()", "20 49", ""},
        {"g:getBuildingGroup() .. gSpace:getBuildingGroup() .. tesla:getBuildingGroup()", "222", ""},
        {"getmetatable(gAm) == GattlingTower and getmetatable(multi) == MultiRocket", "true", ""},
        {"g:getLevel() .. ' ' .. g:asBuilding():getUID()", "1 20", ""},
        {"getmetatable(g:asBuilding()) == Building", "true", ""},
        // The same names, each class with functions of its own that take its objects only.
        {"GattlingTower.makeDamage == RocketLauncher.makeDamage", "false", ""},
        {"select(2, pcall(RocketLauncher.getLevel, g)):find('luaL_RocketLauncher expected') ~= nil", "true", ""},
        {"select(2, pcall(GattlingTower.getLevel, g:asBuilding())):find('luaL_GattlingTower expected') ~= nil", "true",
         ""},
        {"rawequal(GattlingTower.__index, GattlingTower)", "true", ""},
        {"GattlingTower:asBuilding()", "nil", ""},
        {"select('#', TeslaTower.getLevel(TeslaTower))", "0", "needs an object and was called on the class table"},
        // A wrong argument type is a warning and its fallback.
        {"g:setHealth('lots')", "true", "function must return a float"},
        {"g:getHealth()", "0", ""},
    });
}

// A removed building's handles of its own class are refused with a logged error.
TEST_F(DefenceScript, HandlesOfRemovedDefencesAndSquadronsAreRefused) {
    loadBase(profileWith({{20, Building::btGattlingTower, 1},
                          {22, Building::btSpaceGattlingTower, 1},
                          {24, Building::btWall, 1},
                          {30, Building::btShellSquadron, 1},
                          {40, Building::btCorporateHQ, 1}}));
    bind<gameAPI::GattlingTower>("g", 20);
    bind<gameAPI::GattlingTower>("gSpace", 22);
    bind<gameAPI::Wall>("w", 24);
    bind<gameAPI::ShellSquadron>("squad", 30);
    bind<gameAPI::CorporateHQ>("hq", 40);
    check({
        // A planet tower stays, a space tower goes.
        {"g:onDelete()", "false", ""},
        {"gSpace:onDelete()", "true", ""},
        {"w:onDelete()", "false", ""},
        {"w:removeSelf()", "true", ""},
        {"squad:removeSelf()", "true", ""},
        {"hq:removeSelf()", "true", ""},
    });
    check({
        {"g:getUID()", "20", ""},
        {"select(2, pcall(gSpace.getUID, gSpace)):find('object was already destroyed') ~= nil", "true",
         "GattlingTower object used after it was destroyed"},
        {"select(2, pcall(w.getLevel, w)):find('object was already destroyed') ~= nil", "true",
         "Wall object used after it was destroyed"},
        {"select(2, pcall(squad.getUnitType, squad)):find('object was already destroyed') ~= nil", "true",
         "ShellSquadron object used after it was destroyed"},
        {"select(2, pcall(hq.addReinforcement, hq, 0, 0, 1)):find('object was already destroyed') ~= nil", "true",
         "CorporateHQ object used after it was destroyed"},
    });
}

TEST_F(DefenceScript, WallsAreWallsOnBothBases) {
    loadBase(profileWith({{24, Building::btWall, 1}, {25, Building::btSpaceWall, 1}}));
    bind<gameAPI::Wall>("w", 24);
    bind<gameAPI::Wall>("sw", 25);
    check({
        {"w:getBuildingType() .. ' ' .. sw:getBuildingType()", "22 54", ""},
        {"w:getBuildingGroup() .. sw:getBuildingGroup()", "33", ""},
        {"getmetatable(sw) == Wall", "true", ""},
        {"Wall.makeDamage == GattlingTower.makeDamage", "false", ""},
        {"select(2, pcall(Wall.getLevel, w:asBuilding())):find('luaL_Wall expected') ~= nil", "true", ""},
        {"Wall.getInstance", "nil", ""},
    });
}

TEST_F(DefenceScript, SquadronsTellTheirTypesMercenaries) {
    loadBase(profileWith(
        {{30, Building::btShellSquadron, 1}, {31, Building::btAtomicCavalry, 1}, {32, Building::btTechForceZeta, 1}}));
    bind<gameAPI::ShellSquadron>("shell", 30);
    bind<gameAPI::AtomicCavalry>("cavalry", 31);
    bind<gameAPI::TechForceZeta>("zeta", 32);
    check({
        {"shell:getUnitType() .. ' ' .. shell:getUnitCount()", "0 10", ""},
        {"cavalry:getUnitCount()", "5", ""},
        {"cavalry:getUnitType()", "10", "Unknown unit type name!"},
        // Tech force zeta has no entry of its own.
        {"zeta:getUnitType()", "10", "attr.isValid()"},
        {"zeta:getUnitCount()", "-1", "attr.isValid()"},
        {"shell:getBuildingType() .. ' ' .. cavalry:getBuildingType() .. ' ' .. zeta:getBuildingType()", "7 4 23", ""},
        {"shell:getBuildingGroup() .. cavalry:getBuildingGroup() .. zeta:getBuildingGroup()", "000", ""},
        {"select(2, pcall(AtomicCavalry.getUnitType, shell)):find('luaL_AtomicCavalry expected') ~= nil", "true", ""},
        {"ShellSquadron.getUnitType == TechForceZeta.getUnitType", "false", ""},
        {"select('#', ShellSquadron.getUnitCount(ShellSquadron))", "0",
         "needs an object and was called on the class table"},
    });
    // The entry of the building's type decides, not its level.
    useDocumentText(6, std::string(kPlistHead) +
                           "<dict><key>tech_force_zeta</key><dict><key>units_type</key><string>heavy_robot</string>"
                           "<key>units_count</key><integer>3</integer></dict></dict></plist>\n");
    check({{"zeta:getUnitType() .. ' ' .. zeta:getUnitCount()", "9 3", ""}});
}

TEST_F(DefenceScript, TowerInformationMapsItsTexts) {
    useDocumentText(11, std::string(kPlistHead) +
                            "<dict><key>gattling_tower</key><array>"
                            "<dict><key>target</key><string>all</string><key>damage</key><string>splash</string>"
                            "<key>priority</key><string>favorite</string><key>favorite_unit</key>"
                            "<string>heavy_robot</string><key>splash_size</key><real>1.5</real><key>dps</key>"
                            "<integer>40</integer></dict>"
                            "<dict><key>target</key><string>ground</string><key>damage</key><string>unit</string>"
                            "<key>priority</key><string>closest</string><key>favorite_unit</key>"
                            "<string>none</string></dict>"
                            "<dict><key>target</key><string>Air</string><key>damage</key><string>fire</string>"
                            "<key>priority</key><string>far</string><key>favorite_unit</key>"
                            "<string>dragon</string></dict>"
                            "</array></dict></plist>\n");
    const std::string gattling = "(Building.btGattlingTower, ";
    auto call = [&](const char* method, const char* level) {
        return std::string("BaseTower:") + method + gattling + level + ")";
    };
    const std::string t0 = call("getInfo_targetType", "0"), d0 = call("getInfo_damageType", "0"),
                      p0 = call("getInfo_priorityTarget", "0"), f0 = call("getInfo_favoriteUnit", "0"),
                      s0 = call("getInfo_splashSize", "0"), dps0 = call("getInfo_DPS", "0"),
                      t1 = call("getInfo_targetType", "1"), d1 = call("getInfo_damageType", "1"),
                      p1 = call("getInfo_priorityTarget", "1"), f1 = call("getInfo_favoriteUnit", "1"),
                      t2 = call("getInfo_targetType", "2"), d2 = call("getInfo_damageType", "2"),
                      p2 = call("getInfo_priorityTarget", "2"), f2 = call("getInfo_favoriteUnit", "2"),
                      t9 = call("getInfo_targetType", "9"), m9 = call("getInfo_maxDist", "9");
    check({
        {t0.c_str(), "2", ""},
        {d0.c_str(), "1", ""},
        {p0.c_str(), "1", ""},
        {f0.c_str(), "9", ""},
        {s0.c_str(), "1.5", ""},
        {dps0.c_str(), "40", ""},
        {t1.c_str(), "0", ""},
        {d1.c_str(), "0", ""},
        {p1.c_str(), "0", ""},
        {f1.c_str(), "10", ""},
        // Texts are compared exactly: anything else is its type's count, after an assertion.
        {t2.c_str(), "3", "Unknown target type name!"},
        {d2.c_str(), "2", "Unknown damage type name!"},
        {p2.c_str(), "2", "Unknown priority target type name!"},
        {f2.c_str(), "10", "Unknown unit type name!"},
        {t9.c_str(), "3", "attr.isValid()"},
        {m9.c_str(), "0", "attr.isValid()"},
    });
}

TEST_F(DefenceScript, TotemInformationIsReadOnTheClassTable) {
    useDocumentText(40,
                    std::string(kPlistHead) +
                        "<dict><key>buildings</key><dict><key>amplifying_tower</key><array>"
                        "<dict><key>building_group</key><string>tile</string><key>property</key>"
                        "<string>DPS</string><key>radius</key><real>2.5</real><key>value</key><real>2.9</real></dict>"
                        "<dict><key>building_group</key><string>totem</string><key>property</key>"
                        "<string>dps</string><key>radius</key><real>1</real><key>value</key><real>-2.9</real></dict>"
                        "<dict><key>building_group</key><string>walls</string></dict>"
                        "</array></dict></dict></plist>\n");
    check({
        {"BaseTotem:getInfo_targetType(Building.btAmplifyingTower, 0)", "6", ""},
        {"BaseTotem:getInfo_targetProperty(Building.btAmplifyingTower, 0)", "1", "Unknown"},
        {"BaseTotem:getInfo_actionRadius(Building.btAmplifyingTower, 0)", "2.5", ""},
        {"BaseTotem:getInfo_actionValue(Building.btAmplifyingTower, 0)", "2", ""},
        {"BaseTotem:getInfo_targetType(Building.btAmplifyingTower, 1)", "4", ""},
        {"BaseTotem:getInfo_targetProperty(Building.btAmplifyingTower, 1)", "0", ""},
        {"BaseTotem:getInfo_actionValue(Building.btAmplifyingTower, 1)", "-2", ""},
        // Past the last level: the last one, which names no known group and no values.
        {"BaseTotem:getInfo_targetType(Building.btAmplifyingTower, 9)", "7", "Unknown building group name!"},
        {"BaseTotem:getInfo_actionRadius(Building.btAmplifyingTower, 9)", "0", ""},
        {"BaseTotem:getInfo_actionRadius(Building.btAmplifyingTower, -1)", "0", "attr.isValid()"},
        {"BaseTotem:getInfo_actionValue(Building.btWall, 1)", "0", "attr.isValid()"},
        // A wrong argument type: the warning, then level 0.
        {"BaseTotem:getInfo_actionRadius(Building.btAmplifyingTower, {})", "2.5", "function must return a int"},
        {"BaseTotem.tpDPS .. BaseTotem.tpNumProperties", "01", ""},
        {"select(2, pcall(BaseTotem.getInfo_targetType)):find('luaL_BaseTotem expected') ~= nil", "true", ""},
    });
}

TEST_F(DefenceScript, CorporateHeadquartersHoldReinforcementsUpToTheirCapacity) {
    loadBase(profileWith({{40, Building::btCorporateHQ, 2}, {41, Building::btCorporateHQ, 2}}));
    // Heavy robots take 5 places at levels 0 and 1, marines 1.
    useDocumentText(12, std::string(kPlistHead) +
                            "<dict><key>space_marine</key><array><dict><key>places_count</key><integer>1</integer>"
                            "</dict></array><key>heavy_robot</key><array><dict><key>places_count</key>"
                            "<integer>5</integer></dict><dict><key>places_count</key><integer>5</integer></dict>"
                            "</array></dict></plist>\n");
    bind<gameAPI::CorporateHQ>("hq", 40);
    bind<gameAPI::CorporateHQ>("other", 41);
    takeActions();
    check({
        {"hq:getCapacity() .. ' ' .. hq:getReinforcementsPlacesCount() .. ' ' .. hq:getReinforcementsCount()", "20 0 0",
         ""},
        {"hq:addReinforcement(9, 1, 4)", "true", ""},
        {"hq:getReinforcementsPlacesCount()", "20", ""},
        {"hq:addReinforcement(0, 0, 1)", "false", ""},
        {"hq:getReinforcementUnitType(0) .. ' ' .. hq:getReinforcementUnitLevel(0) .. ' ' .. "
         "hq:getReinforcementUnitCount(0)",
         "9 1 4", ""},
        {"hq:getReinforcementUnitType(-1)", "10", "(uint)index < mReinforcements.size()"},
        {"hq:getReinforcementUnitType(1)", "10", "(uint)index < mReinforcements.size()"},
        {"hq:getReinforcementUnitLevel(1)", "-1", "(uint)index < mReinforcements.size()"},
        {"hq:getReinforcementUnitCount(-1)", "-1", "(uint)index < mReinforcements.size()"},
        // The same type and level join their entry; another level makes one of its own.
        {"other:addReinforcement(9, 1, 1) and other:addReinforcement(9, 1, 1)", "true", ""},
        {"other:getReinforcementsCount() .. ' ' .. other:getReinforcementUnitCount(0)", "1 2", ""},
        {"other:addReinforcement(9, 0, 1)", "true", ""},
        {"other:getReinforcementsCount() .. ' ' .. other:getReinforcementsPlacesCount()", "2 15", ""},
        {"other:addReinforcement(9, 1, 0)", "false", "count > 0"},
        {"other:addReinforcement(10, 1, 1)", "false", "unknown unit type 10"},
        {"other:addReinforcement(-1, 1, 1)", "false", "unknown unit type -1"},
        // Wrong argument types: the warning and the fallback (index 0, count 0).
        {"other:getReinforcementUnitLevel('first')", "1", "function must return a int"},
        {"other:addReinforcement(9, 1, {})", "false", "function must return a int"},
        {"other:getReinforcementsPlacesCount()", "15", ""},
        {"CorporateHQ:getInfo_reinforcementCapacity(1)", "10", ""},
        {"CorporateHQ:getInfo_reinforcementCapacity(5)", "0", "attr.isValid()"},
        {"hq:getInfo_reinforcementCapacity(2)", "20", ""},
        {"select('#', CorporateHQ.getCapacity(CorporateHQ))", "0", "needs an object and was called on the class table"},
    });
    EXPECT_TRUE(takeActions().empty());
}

// The helper's class table without graphics: refusals and the single helper.
TEST_F(DefenceScript, TheWallsHelperIsOneHelperBehindEveryObject) {
    check({
        {"WallsHelper.makeDamage", "nil", ""},
        {"getmetatable(WallsHelper:getInstance()) == WallsHelper", "true", ""},
        {"rawequal(WallsHelper:getInstance(), WallsHelper:getInstance())", "false", ""},
        {"select(2, pcall(WallsHelper.getInstance)):find('luaL_WallsHelper expected') ~= nil", "true", ""},
        {"select(2, pcall(WallsHelper.clearAll, 5)):find('luaL_WallsHelper expected') ~= nil", "true", ""},
        {"select('#', WallsHelper:addWall(nil, nil, Vec2(0, 0)))", "0", "needs a wall position and a wall sprite"},
        {"select('#', WallsHelper:getInstance():addWall(5, 'sprite', 7))", "0",
         "needs a wall position and a wall sprite"},
        {"select('#', WallsHelper:setPosition(Vec2(10, 20)))", "0", ""},
        {"select('#', WallsHelper:getInstance():clearAll())", "0", ""},
    });
}

}  // namespace
}  // namespace lua_support_test
