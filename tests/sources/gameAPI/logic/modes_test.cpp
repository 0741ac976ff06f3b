// The developer base's direct edits and the layout editor, each edit checked in the
// form it is queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/StarBaseEditing.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::StarBaseEditor;

class DeveloperTest : public FullBaseTest {
protected:
    gameAPI::StarBase& loadDeveloper() {
        auto profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_DEVELOPER);
        return loadBase(profile);
    }
};

TEST_F(DeveloperTest, ABuildingIsPlacedFreeAndSentAtItsServerCell) {
    gameAPI::StarBase& base = loadDeveloper();
    Building* wall = base.getDeveloper().dev_buildingCreate(Building::btWall, {10.7f, 20.2f});
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getLevel(), 1);
    EXPECT_EQ(base.getResource(gameAPI::resources::rtTitan), 7000);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction(
                            "add_building", {{"objUID", 11}, {"type", 23}, {"x", 8}, {"y", 18}})});
    EXPECT_TRUE(mView.called("onUpdatePower()"));

    EXPECT_FALSE(base.getDeveloper().dev_buildingRemove(base.getBuildingOfType(Building::btHeadquarters, 0)));
    EXPECT_TRUE(mLog->asserted("!\"Nobody can create or remove headquaters!\""));
    ASSERT_TRUE(base.getDeveloper().dev_buildingRemove(wall));
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("remove_building", {{"objUID", 11}})});
    EXPECT_EQ(base.getBuildingsCount(Building::btWall), 0);
}

TEST_F(DeveloperTest, PositionsNoCellHoldsAreRefusedBeforeAnythingIsSent) {
    gameAPI::StarBase& base = loadDeveloper();
    Building* wall = base.getDeveloper().dev_buildingCreate(Building::btWall, {10.f, 20.f});
    gameAPI::Garbage* garbage = base.getDeveloper().dev_garbageCreate(gameAPI::Garbage::gtAsteroid1, {4.f, 4.f});
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(garbage, nullptr);
    queued();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The last one is a whole cell, but minus 2 it leaves int32.
    for (gameAPI::vec2 p : {gameAPI::vec2{nan, 5}, {5, inf}, {-inf, 5}, {3e9f, 5}, {5, -2147483648.f}}) {
        EXPECT_EQ(base.getDeveloper().dev_buildingCreate(Building::btWall, p), nullptr);
        EXPECT_EQ(base.getDeveloper().dev_garbageCreate(gameAPI::Garbage::gtAsteroid1, p), nullptr);
        EXPECT_EQ(base.getDeveloper().dev_decorationCreate(0, p), nullptr);
        EXPECT_FALSE(wall->dev_setPosition(p));
        EXPECT_FALSE(garbage->dev_setPosition(p));
    }
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(mLog->count("is no map cell!"), 25);
    EXPECT_EQ(wall->getPosition().x, 10.f);
    ASSERT_TRUE(wall->dev_setPosition({-2147483520.f, 20.f}));  // the far edge still converts
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("building_set_position",
                                                            {{"objUID", 11}, {"x", -2147483522}, {"y", 18}})});
}

TEST_F(DeveloperTest, DebugAttackGroupsKeepTheirIdsInOrder) {
    gameAPI::StarBase& base = loadDeveloper();
    EXPECT_EQ(base.getDeveloper().dev_confAttackAddGroup(), 0);
    EXPECT_EQ(base.getDeveloper().dev_confAttackAddGroup(), 1);
    EXPECT_EQ(base.getDeveloper().dev_confAttackAddGroup(), 2);
    ASSERT_TRUE(base.getDeveloper().dev_confAttackRemoveGroup(1));
    EXPECT_EQ(base.getDeveloper().getDebugAttackGroup(1).id, 3);
    EXPECT_EQ(base.getDeveloper().findDebugAttackGroup(3), 1);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("remove_debug_units_group_for_attack", {{"group_id", 2}})});

    EXPECT_FALSE(base.getDeveloper().dev_confUnitsSetup(1, 0, 5, 0));
    EXPECT_EQ(base.getDeveloper().getDebugAttackGroup(1).unitCount[0], 0);
    ASSERT_TRUE(base.getDeveloper().dev_confUnitsSetup(1, 0, 5, 2));
    EXPECT_EQ(base.getDeveloper().getDebugAttackGroup(1).unitCount[0], 5);
    // The figures read back by index and type; -1 outside the groups or the type's array.
    EXPECT_EQ(base.getDeveloper().dev_confUnitsGetCount(1, 0), 5);
    EXPECT_EQ(base.getDeveloper().dev_confUnitsGetLevel(1, 0), 2);
    EXPECT_EQ(base.getDeveloper().dev_confUnitsGetCount(1, 10), -1);
    EXPECT_EQ(base.getDeveloper().dev_confHeroesGetGrade(1, 2), 0);
    EXPECT_EQ(base.getDeveloper().dev_confHeroesGetGrade(1, 3), -1);
    EXPECT_EQ(base.getDeveloper().dev_confTechsGetCount(2, 0), -1);
    EXPECT_EQ(base.getDeveloper().dev_confTechsGetLevel(-1, 0), -1);
    EXPECT_EQ(queued(), std::vector<std::string>{
                            wireAction("set_debug_units_count_for_attack",
                                       {{"group_id", 3}, {"unit_type", 1}, {"unit_level", 2}, {"count", 5}})});

    while (base.getDeveloper().dev_confAttackAddGroup() >= 0) {
    }
    EXPECT_EQ(base.getDeveloper().getNumDebugAttackGroups(), 152);
    EXPECT_EQ(sizeof(gameAPI::DebugAttackGroup), 50 * sizeof(int32_t));
}

TEST_F(DeveloperTest, TheAnswersDebugGroupsJoinByIdAcrossTheirThreeKinds) {
    auto profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_DEVELOPER);
    auto* units = profile.add_debug_units_attack_groups();
    units->set_group_id(9);
    auto* unit = units->add_attacks();
    unit->set_unit_type(game_logic::units::UNIT_HEAVY_ROBOT);
    unit->set_count(12);
    unit->set_level(3);
    auto* techs = profile.add_debug_technology_attack_groups();
    techs->set_group_id(4);
    auto* tech = techs->add_attacks();
    tech->set_tech_type(game_logic::technology::TECHNOLOGY_FURY);
    tech->set_count(2);
    tech->set_level(5);
    techs = profile.add_debug_technology_attack_groups();
    techs->set_group_id(9);
    tech = techs->add_attacks();
    tech->set_tech_type(game_logic::technology::TECHNOLOGY_ROCKET_STRIKE);
    tech->set_count(1);
    tech->set_level(2);
    auto* heroes = profile.add_debug_heroes_attack_groups();
    heroes->set_group_id(4);
    auto* hero = heroes->add_heroes();
    hero->set_hero_type(game_logic::heroes::HERO_HEALER);
    hero->set_count(1);
    hero->set_level(7);
    hero->set_grade(2);
    const gameAPI::StarBaseDeveloper& developer = loadBase(profile).getDeveloper();

    // Groups stand in the order their ids first appear, whichever kind names them.
    ASSERT_EQ(developer.getNumDebugAttackGroups(), 2);
    const gameAPI::DebugAttackGroup& nine = developer.getDebugAttackGroup(0);
    const gameAPI::DebugAttackGroup& four = developer.getDebugAttackGroup(1);
    EXPECT_EQ(nine.id, 9);
    EXPECT_EQ(nine.unitCount[9], 12);
    EXPECT_EQ(nine.unitLevel[9], 3);
    EXPECT_EQ(nine.techCount[0], 1);
    EXPECT_EQ(nine.techLevel[0], 2);
    EXPECT_EQ(nine.heroCount[2], 0);
    EXPECT_EQ(four.id, 4);
    EXPECT_EQ(four.unitCount[9], 0);
    EXPECT_EQ(four.techCount[3], 2);
    EXPECT_EQ(four.techLevel[3], 5);
    EXPECT_EQ(four.heroCount[2], 1);
    EXPECT_EQ(four.heroLevel[2], 7);
    EXPECT_EQ(four.heroGrade[2], 2);
}

TEST_F(DeveloperTest, GroupsPastTheLimitAreDroppedWhileKnownIdsStillLoad) {
    auto profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_DEVELOPER);
    for (uint32_t id = 1; id <= gameAPI::StarBaseDeveloper::kMaxDebugAttackGroups + 1; ++id)
        profile.add_debug_units_attack_groups()->set_group_id(id);
    auto* heroes = profile.add_debug_heroes_attack_groups();
    heroes->set_group_id(1);
    auto* hero = heroes->add_heroes();
    hero->set_hero_type(game_logic::heroes::HERO_TANK);
    hero->set_count(3);
    const gameAPI::StarBaseDeveloper& developer = loadBase(profile).getDeveloper();

    EXPECT_EQ(developer.getNumDebugAttackGroups(), 152);
    EXPECT_EQ(developer.findDebugAttackGroup(153), -1);
    EXPECT_EQ(developer.getDebugAttackGroup(0).heroCount[0], 3);
}

TEST_F(DeveloperTest, SettingTheStoredAmountSendsButChangesNothing) {
    gameAPI::StarBase& base = loadDeveloper();
    EXPECT_FALSE(base.getDeveloper().dev_setResource(gameAPI::resources::rtTitan, 7000));
    EXPECT_TRUE(base.getDeveloper().dev_setResource(gameAPI::resources::rtTitan, 6000));
    EXPECT_EQ(base.getResource(gameAPI::resources::rtTitan), 6000);
    EXPECT_TRUE(base.getDeveloper().dev_setCrystals(5));
    EXPECT_EQ(base.getCrystals(), 5);
    EXPECT_EQ(queued(), (std::vector<std::string>{
                            wireAction("set_resource", {{"resource_type", 1}, {"count", 7000}}),
                            wireAction("set_resource", {{"resource_type", 1}, {"count", 6000}}),
                            wireAction("set_crystals", {{"count", 5}})}));
    EXPECT_FALSE(base.getDeveloper().dev_dropEpicState());
}

TEST_F(DeveloperTest, OutsideTheDeveloperBaseNothingIsEdited) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    EXPECT_EQ(base.getDeveloper().dev_buildingCreate(Building::btWall, {20.0f, 20.0f}), nullptr);
    EXPECT_TRUE(mLog->asserted("isDeveloper()"));
    EXPECT_EQ(base.getDeveloper().dev_confAttackAddGroup(), -1);
    EXPECT_FALSE(base.getDeveloper().dev_saveChanges());
    EXPECT_EQ(mLog->count("isDeveloper()"), 3);
    EXPECT_TRUE(queued().empty());
}

TEST_F(DeveloperTest, SavingFlushesTheActionQueue) {
    gameAPI::StarBase& base = loadDeveloper();
    EXPECT_TRUE(base.getDeveloper().dev_setCrystals(5));
    // The fixture has no request queue: the flush is attempted, and reported there.
    EXPECT_TRUE(base.getDeveloper().dev_saveChanges());
    EXPECT_TRUE(mLog->asserted("GSProtocol::hasQueue(gameAPIQueue)"));
}

class EditorTest : public FullBaseTest {
protected:
    gameAPI::StarBase& loadEditor() {
        auto profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_EDITOR);
        auto* preset = profile.add_star_base_presets();
        auto* hq = preset->add_build_presets();
        hq->set_id(1);
        hq->mutable_position()->set_x(10);
        hq->mutable_position()->set_y(10);
        hq->set_type(game_logic::builds::BUILDING_HEADQUARTERS);
        return loadBase(profile);
    }
};

// Outside editor mode every edit is refused and answers false, so that a screen never
// takes it for done; the layout reads give their fallbacks.
TEST_F(EditorTest, OutsideTheEditorEditsAnswerFalse) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    namespace editing = gameAPI::editing;
    EXPECT_FALSE(editing::remove(base, false, 1));
    EXPECT_FALSE(editing::removeAll(base));
    EXPECT_FALSE(editing::reset(base));
    EXPECT_FALSE(editing::publish(base));
    EXPECT_EQ(editing::getGroupSize(base, StarBaseEditor::Towers), 0);
    EXPECT_EQ(editing::getPosition(base, false, 1).x, 0.0f);
    EXPECT_TRUE(editing::resetPositions(base));
    EXPECT_FALSE(editing::removeBuilding(base, base.findBuilding(1)));
    EXPECT_TRUE(mLog->asserted("mMode == modeEditor"));
    EXPECT_TRUE(mLog->asserted("mMode == modeEditor && building"));
    EXPECT_TRUE(queued().empty());
}

TEST_F(EditorTest, TheHeadquartersStaysAndBadGroupsAreRefused) {
    gameAPI::StarBase& base = loadEditor();
    namespace editing = gameAPI::editing;
    Building* hq = base.findBuilding(1);
    ASSERT_NE(hq, nullptr);
    EXPECT_FALSE(editing::removeBuilding(base, hq));
    EXPECT_TRUE(mLog->asserted("!\"Nobody can create or remove headquaters!\""));
    EXPECT_EQ(base.findBuilding(1), hq);
    EXPECT_EQ(editing::getGroupSize(base, StarBaseEditor::numBuildGroups), 0);
    EXPECT_TRUE(mLog->asserted("bg != BuildGroup::numBuildGroups"));
    EXPECT_EQ(editing::getGroupSize(base, -1), 0);
    const int32_t size = editing::getGroupSize(base, StarBaseEditor::Buildings);
    EXPECT_EQ(editing::getGroupEntry(base, StarBaseEditor::Buildings, size), nullptr);
    EXPECT_TRUE(mLog->asserted("index < mNumElems"));
}

// A wall of the dragged group may stand where the editor's map of the base lets it;
// without a base only the placement bounds count.
TEST_F(EditorTest, WallPreviewsAskTheEditorsMap) {
    gameAPI::StarBase& base = loadEditor();
    struct WestOnly : StarBaseEditor::Map {
        bool getPrebuilderCell(int32_t&, int32_t&) override { return false; }
        void getScreenCentreMapPoint(float&, float&) override {}
        bool checkEstablishHere(int32_t x, int32_t, int32_t) override { return x < 40; }
    } cells;
    base.getEditor()->setMap(&cells);
    using gameAPI::WallsHelper;
    WallsHelper& walls = WallsHelper::getInstance();
    walls.setMap(nullptr);
    walls.addWall(1, 2, 30.0f, 30.0f);
    walls.addWall(2, 2, 50.0f, 30.0f);
    walls.setPosition(0.0f, 0.0f, base.getEditor());
    EXPECT_STREQ(walls.getEntries()[0].material, WallsHelper::kAllowed);
    EXPECT_STREQ(walls.getEntries()[1].material, WallsHelper::kRefused);
    walls.setPosition(0.0f, 0.0f, nullptr);
    EXPECT_STREQ(walls.getEntries()[1].material, WallsHelper::kAllowed);
    walls.clearAll();
    base.getEditor()->setMap(nullptr);
}

TEST_F(EditorTest, BuildGroupsOfTheMenu) {
    EXPECT_EQ(StarBaseEditor::getBuildGroup(Building::btSpaceWall), StarBaseEditor::Buildings);
    EXPECT_EQ(StarBaseEditor::getBuildGroup(Building::btWall), StarBaseEditor::Walls);
    EXPECT_EQ(StarBaseEditor::getBuildGroup(Building::btTitanStorage), StarBaseEditor::Resources);
    EXPECT_EQ(StarBaseEditor::getBuildGroup(Building::btSpaceTeslaTower), StarBaseEditor::Towers);
    EXPECT_EQ(StarBaseEditor::getBuildGroup(Building::btSpaceHeadquarters), StarBaseEditor::Buildings);
}

TEST_F(EditorTest, TheStartCellComesFromTheIsometricMapPoint) {
    // The screen point of cell (40, 20) leads back to it.
    const float px = 35.4717f * (40 + 20) + 177.8868f;
    const float py = 20.503145f * (20 - 40) + 1784.0251f;
    int32_t x0 = 0, y0 = 0;
    StarBaseEditor::startCellOf(px, py, x0, y0);
    EXPECT_EQ(x0, 40);
    EXPECT_EQ(y0, 20);
}

TEST_F(EditorTest, TheFreeCellSearchWalksRingsTwoCellsApart) {
    std::vector<std::pair<int32_t, int32_t>> tried;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(StarBaseEditor::findFreeCell(
        40, 40,
        [&](int32_t cx, int32_t cy) {
            if (tried.empty() || tried.back() != std::make_pair(cx, cy)) tried.emplace_back(cx, cy);
            return cx == 36 && cy == 40;
        },
        x, y));
    EXPECT_EQ(x, 36);
    EXPECT_EQ(y, 40);
    const std::vector<std::pair<int32_t, int32_t>> ring2 = {{40, 42}, {40, 38}, {40, 42}, {40, 38}, {42, 40},
                                                            {38, 40}, {42, 42}, {42, 38}, {38, 42}, {38, 38}};
    ASSERT_GT(tried.size(), 11u);
    EXPECT_EQ(tried[0], (std::pair<int32_t, int32_t>(40, 40)));
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Cells(tried.begin() + 1, tried.begin() + 11), ring2);
    // Ring 3 begins with the start cell again.
    EXPECT_EQ(tried[11], (std::pair<int32_t, int32_t>(40, 40)));

    // Near a corner only cells 0 to 83 are tried, over all 41 rings.
    int32_t lowest = 0, highest = 0, count = 0;
    EXPECT_FALSE(StarBaseEditor::findFreeCell(
        0, 82,
        [&](int32_t cx, int32_t cy) {
            lowest = std::min({lowest, cx, cy});
            highest = std::max({highest, cx, cy});
            ++count;
            return false;
        },
        x, y));
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 82);
    EXPECT_GT(count, 0);
}

TEST_F(EditorTest, RemovingEverythingKeepsTheHeadquartersAndResetQueuesItsAction) {
    gameAPI::StarBase& base = loadEditor();
    StarBaseEditor* editor = base.getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getNumPositions(false), 1);
    EXPECT_EQ(editor->getGroupSize(StarBaseEditor::Buildings), 2);  // headquarters, drone pod
    EXPECT_EQ(editor->getGroupSize(StarBaseEditor::Resources), 1);
    EXPECT_FALSE(editor->isAllBuildingsInstalled());

    ASSERT_TRUE(gameAPI::editing::build(base, false, 3));
    EXPECT_FALSE(gameAPI::protocol::isBatchDue());  // a placement waits for the period
    float cell[2] = {};
    ASSERT_TRUE(editor->getPosition(false, 3, cell));
    EXPECT_EQ(cell[0], 42.0f);
    EXPECT_EQ(base.findBuilding(3)->getPosition().x, 42.0f);
    // Each removal makes the batch due.
    for (auto remove : {+[](gameAPI::StarBase& b) { gameAPI::editing::remove(b, false, 99); },
                        +[](gameAPI::StarBase& b) { gameAPI::editing::removeAll(b); }}) {
        gameAPI::protocol::updateSendTimer(0.0f);
        ASSERT_FALSE(gameAPI::protocol::isBatchDue());
        remove(base);
        EXPECT_TRUE(gameAPI::protocol::isBatchDue());
    }
    EXPECT_EQ(editor->getNumPositions(false), 1);
    EXPECT_TRUE(editor->getPosition(false, 1));
    EXPECT_EQ(queued(), (std::vector<std::string>{
                            wireAction("building_set_position", {{"objUID", 3}, {"x", 40}, {"y", 40}}),
                            wireAction("building_remove_position", {{"objUID", 99}}),
                            wireAction("remove_all_positions", {})}));

    gameAPI::protocol::updateSendTimer(0.0f);
    gameAPI::editing::reset(base);
    EXPECT_TRUE(gameAPI::protocol::isBatchDue());
    EXPECT_EQ(editor->getNumPositions(false), 3);
    EXPECT_TRUE(editor->isAllBuildingsInstalled());
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("reset_positions", {})});
}

TEST_F(EditorTest, PositionsBeyondTheIntegersStayAtTheirEdge) {
    auto profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_EDITOR);
    profile.mutable_star_base()->mutable_builds(2)->mutable_position()->set_x(INT32_MAX);
    profile.mutable_star_base()->mutable_builds(2)->mutable_position()->set_y(INT32_MIN);
    auto* preset = profile.add_star_base_presets();
    for (uint32_t uid : {1u, 3u}) {
        auto* placed = preset->add_build_presets();
        placed->set_id(uid);
        placed->mutable_position()->set_x(uid == 1 ? INT32_MAX : 10);
        placed->mutable_position()->set_y(uid == 1 ? INT32_MIN : 10);
    }
    gameAPI::StarBase& base = loadBase(profile);
    StarBaseEditor* editor = base.getEditor();
    ASSERT_NE(editor, nullptr);
    float cell[2] = {};
    ASSERT_TRUE(editor->getPosition(false, 1, cell));
    EXPECT_EQ(cell[0], 2147483648.0f);  // INT32_MAX as a float
    EXPECT_EQ(cell[1], -2147483648.0f);  // INT32_MIN + 2 rounds to INT32_MIN
    ASSERT_TRUE(editor->getPosition(false, 3, cell));
    EXPECT_EQ(cell[0], 12.0f);

    // Reset moves storage 3 back to its record's far cells.
    editor->resetPositions();
    ASSERT_TRUE(editor->getPosition(false, 3, cell));
    EXPECT_EQ(cell[0], 2147483648.0f);
    EXPECT_EQ(cell[1], -2147483648.0f);  // INT32_MIN + 2 rounds to INT32_MIN
}

}  // namespace
}  // namespace starbase_test
