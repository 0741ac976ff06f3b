// Unit paths: walking a found way at the unit's speed, turning, deferred and failed
// searches, the attack log's records during a live attack, and the references a path
// keeps to map objects.
#include "sources/gameplay/map/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace {

class KindLogic : public UpdateLogic {
public:
    explicit KindLogic(LogicType type) : mType(type) {}
    bool update(float) override { return true; }
    LogicType getType() const override { return mType; }

private:
    LogicType mType;
};

struct MoveRecord {
    int32_t unitId;
    glm::vec2 position;
    std::vector<glm::vec2> points;
    float angle;
};
std::vector<MoveRecord> gMoves;

void recordMove(int32_t unitId, glm::vec2 position, const glm::vec2* points, int32_t count, float angle) {
    gMoves.push_back({unitId, position, std::vector<glm::vec2>(points, points + count), angle});
}

class PathTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        pathfinder::create(false);
        // Open ground everywhere: weight 1 is what a search that respects weights walks on.
        for (int r = 0; r < map::kGridHeight; ++r)
            for (int c = 0; c < map::kGridWidth; ++c) grid().setWeight(c, r, 1.f);
        pathfinder::setCellBudgetPerStep(pathfinder::kDefaultCellBudgetPerStep);
        pathfinder::beginBattleStep();
        gMoves.clear();
        path::setUnitMoveRecorder(&recordMove);
    }
    void TearDown() override {
        path::setUnitMoveRecorder(nullptr);
        pathfinder::destroy();
        StarBaseTest::TearDown();
    }
    map::Grid& grid() { return *pathfinder::getGrid(); }
    // A closed ring of `radius` around a cell.
    void ring(glm::ivec2 centre, int radius, bool wall) {
        for (int r = centre.y - radius; r <= centre.y + radius; ++r)
            for (int c = centre.x - radius; c <= centre.x + radius; ++c) {
                if (std::abs(r - centre.y) != radius && std::abs(c - centre.x) != radius) continue;
                if (wall)
                    grid().setWeight(c, r, 10.f);
                else
                    grid().node(c, r)->walkable = false;
            }
    }
    // Updates until finished; the number of updates, or -1 past `limit`.
    static int walk(Path& p, float dt, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            p.update(dt);
            if (p.isFinished()) return i;
        }
        return -1;
    }
    void enterLiveAttack() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
        ASSERT_EQ(load(profile).getMode(), gameAPI::StarBase::modeAttack);
    }
};

TEST_F(PathTest, WalksAFoundWayAtItsSpeedAndCarriesItsOwner) {
    GameLuaObject owner;
    owner.getGamePosition().size = 3;
    Path p({10.f, 10.f}, 2.f, 0, pathfinder::kDefaulWalker, &owner);
    EXPECT_TRUE(p.isFinished());
    ASSERT_TRUE(p.goTo({20.f, 10.f}, nullptr, false));
    EXPECT_EQ(p.getResult(), pathfinder::kFound);
    EXPECT_FALSE(p.isFinished());
    ASSERT_EQ(p.getPoints().size(), 11u);
    EXPECT_EQ(p.getStepSpeed(), 2.f);
    // The first leg at two cells a second, an eighth of a second per update.
    for (int i = 0; i < 3; ++i) p.update(0.125f);
    EXPECT_EQ(p.getIndex(), 0);
    p.update(0.125f);
    EXPECT_EQ(p.getIndex(), 1);
    // Each later leg's speed is measured from the position before its waypoint was passed,
    // a longer stretch than the leg: 46 updates in all rather than 40.
    EXPECT_EQ(walk(p, 0.125f), 42);
    EXPECT_EQ(p.getPosition(), glm::vec2(20.f, 10.f));
    EXPECT_EQ(owner.getGamePosition().x, 21.f);
    EXPECT_EQ(owner.getGamePosition().y, 11.f);
    // Occupancy moved from the start's cell to the end's.
    EXPECT_EQ(grid().getOccupancy(10, 10), -1);
    EXPECT_EQ(grid().getOccupancy(20, 10), 1);

    // Halfway along a diagonal way the position lies on the diagonal.
    Path d({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(d.goTo({14.f, 14.f}, nullptr, false));
    ASSERT_EQ(d.getPoints().size(), 5u);
    const float legTime = std::sqrt(2.f);
    for (int i = 0; i < 4; ++i) d.update(legTime / 2.f);
    EXPECT_NEAR(d.getPosition().x, 12.f, 1e-4f);
    EXPECT_NEAR(d.getPosition().y, 12.f, 1e-4f);
    const int more = walk(d, legTime / 2.f);
    EXPECT_TRUE(more == 4 || more == 5) << more;
    EXPECT_EQ(d.getPosition(), glm::vec2(14.f, 14.f));
}

TEST_F(PathTest, ProgressBeyondAWaypointIsCarriedOneWaypointAtATime) {
    Path p({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    const int8_t points[] = {0, 0, 1, 0, 2, 0, 3, 0};
    p.setFromReplay({0.f, 0.f}, {3.f, 0.f}, points, 4, 0.f);
    EXPECT_EQ(p.getStepSpeed(), 1.f);
    p.update(2.5f);
    EXPECT_EQ(p.getIndex(), 1);
    EXPECT_EQ(p.getProgress(), 1.5f);
    // Half a leg beyond w2 on the same line.
    EXPECT_EQ(p.getPosition(), glm::vec2(2.5f, 0.f));
    p.update(0.f);
    EXPECT_EQ(p.getIndex(), 2);
    EXPECT_EQ(p.getProgress(), 0.5f);
    EXPECT_FALSE(p.isFinished());
    p.update(1.f);
    EXPECT_TRUE(p.isFinished());
    EXPECT_EQ(p.getPosition(), glm::vec2(3.f, 0.f));

    // A single waypoint at the position: nothing moves.
    const int8_t one[] = {5, 5};
    p.setFromReplay({5.f, 5.f}, {5.f, 5.f}, one, 1, 1.f);
    EXPECT_TRUE(p.isFinished());
    EXPECT_EQ(p.getDir(), Path::angleToDir(1.f));
    p.update(1.f);
    EXPECT_EQ(p.getPosition(), glm::vec2(5.f, 5.f));
}

TEST_F(PathTest, WaysLongerThanAPathHoldsKeepTheirFirstPoints) {
    // A serpentine: corridors on the even rows joined at alternate ends, about 3,500 cells.
    for (int r = 1; r < map::kGridHeight; r += 2)
        for (int c = 0; c < map::kGridWidth; ++c) grid().node(c, r)->walkable = c == ((r / 2) % 2 == 0 ? 83 : 0);
    Path p({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(p.goTo({0.f, 82.f}, nullptr, false));
    EXPECT_EQ(int(p.getPoints().size()), Path::kMaxPoints);
    EXPECT_TRUE(mLog->asserted("canAdd()"));

    // A recorded way as well; its end goes to the last point kept.
    mLog->clear();
    std::vector<int8_t> recorded;
    for (int i = 0; i < Path::kMaxPoints + 10; ++i) {
        recorded.push_back(int8_t(i % 80));
        recorded.push_back(int8_t(i / 80));
    }
    p.setFromReplay({0.f, 0.f}, {5.f, 5.f}, recorded.data(), Path::kMaxPoints + 10, 0.f);
    ASSERT_EQ(int(p.getPoints().size()), Path::kMaxPoints);
    EXPECT_EQ(p.getPoints().back(), glm::vec2(5.f, 5.f));
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    // A count without points is refused.
    p.setFromReplay({1.f, 1.f}, {5.f, 5.f}, nullptr, 4, 0.f);
    EXPECT_TRUE(p.getPoints().empty());
    EXPECT_TRUE(p.isFinished());
}

TEST_F(PathTest, AnglesGiveSixteenWayDirections) {
    const double pi = std::numbers::pi;
    const struct {
        double angle;
        int dir;
    } cases[] = {
        {0.0, 0},           {pi, 8},          {-0.01, 16},       {pi / 2, 4},        {-pi / 2, 12},
        {pi / 16 - 1e-4, 0}, {pi / 16 + 1e-4, 1}, {pi / 4, 2},     {-pi + 1e-4, 8},    {-5 * pi, 8},
        {3 * pi, 8},        {NAN, 0},         {INFINITY, 0},
    };
    Path p({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        p.setAngle(float(c.angle));
        EXPECT_EQ(p.getDir(), c.dir);
    }
    p.setAngle(float(pi));
    EXPECT_NEAR(p.getAngleDegrees(), 180.f, 1e-4f);

    // A way's legs turn the unit: east, north (rows fall), south-east.
    const struct {
        glm::vec2 to;
        int dir;
    } legs[] = {{{15.f, 10.f}, 0}, {{10.f, 5.f}, 12}, {{13.f, 13.f}, 2}, {{7.f, 10.f}, 8}};
    for (const auto& l : legs) {
        Path q({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
        ASSERT_TRUE(q.goTo(l.to, nullptr, false));
        EXPECT_EQ(q.getDir(), l.dir) << l.to.x << "," << l.to.y;
    }
}

TEST_F(PathTest, StartCellIsRoundedTowardTheDestinationAndTheEndsAreTouchedUp) {
    Path p({10.4f, 10.6f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(p.goTo({20.f, 5.f}, nullptr, false));
    const std::vector<glm::vec2>& w = p.getPoints();
    ASSERT_GT(w.size(), 2u);
    // The search began at (11, 10); its first point became the position.
    EXPECT_EQ(w.front(), glm::vec2(10.4f, 10.6f));
    EXPECT_LE(std::abs(w[1].x - 11.f), 1.f);
    EXPECT_LE(std::abs(w[1].y - 10.f), 1.f);
    EXPECT_EQ(w.back(), glm::vec2(20.f, 5.f));

    // A destination within a cell of the way's end becomes its last waypoint.
    Path q({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(q.goTo({12.5f, 10.5f}, nullptr, false));
    EXPECT_EQ(q.getPoints().back(), glm::vec2(12.5f, 10.5f));
    EXPECT_EQ(walk(q, 0.25f) > 0, true);
    EXPECT_EQ(q.getPosition(), glm::vec2(12.5f, 10.5f));

    // A one-point way off the position: the position is put in front, and the end that
    // is within a cell of the destination becomes the destination.
    Path r({10.5f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(r.goTo({10.2f, 10.f}, nullptr, false));
    ASSERT_EQ(r.getPoints().size(), 2u);
    EXPECT_EQ(r.getPoints()[0], glm::vec2(10.5f, 10.f));
    EXPECT_EQ(r.getPoints()[1], glm::vec2(10.2f, 10.f));
}

TEST_F(PathTest, GoingToThePositionFinishesAtOnce) {
    Path p({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    EXPECT_FALSE(p.goTo({10.f, 10.f}, nullptr, false));
    EXPECT_TRUE(p.isFinished());
    EXPECT_EQ(p.getResult(), pathfinder::kFound);
    EXPECT_TRUE(gMoves.empty());  // no live attack
}

TEST_F(PathTest, ADeferredSearchKeepsTheOldWayAndResumesNextStep) {
    Path p({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(p.goTo({14.f, 10.f}, nullptr, false));
    p.update(0.5f);
    const glm::vec2 before = p.getPosition();
    const std::vector<glm::vec2> oldWay = p.getPoints();

    // This step's budget is spent by another unit's search.
    pathfinder::setCellBudgetPerStep(1);
    pathfinder::beginBattleStep();
    Path other({40.f, 40.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(other.goTo({45.f, 45.f}, nullptr, false));
    EXPECT_TRUE(p.goTo({10.f, 20.f}, nullptr, false));
    EXPECT_EQ(p.getResult(), pathfinder::kDeferred);
    EXPECT_FALSE(p.isSearched());
    EXPECT_EQ(p.getPoints(), oldWay);
    EXPECT_EQ(p.update(1.f), before);

    // The unit logic asks again with keep on the next step.
    pathfinder::beginBattleStep();
    EXPECT_TRUE(p.goTo({10.f, 20.f}, nullptr, true));
    EXPECT_EQ(p.getResult(), pathfinder::kFound);
    EXPECT_TRUE(p.isSearched());
    EXPECT_EQ(p.getPoints().back(), glm::vec2(10.f, 20.f));
    EXPECT_GT(walk(p, 0.25f), 0);
    EXPECT_EQ(p.getPosition(), glm::vec2(10.f, 20.f));

    // Keep after a completed search searches no more.
    pathfinder::beginBattleStep();
    EXPECT_FALSE(p.goTo({30.f, 30.f}, nullptr, true));
    EXPECT_EQ(p.getResult(), pathfinder::kNoWay);
    EXPECT_TRUE(p.getPoints().empty());
}

TEST_F(PathTest, UnreachableDestinationGivesNoWay) {
    ring({30, 30}, 2, false);
    const struct {
        const char* name;
        glm::vec2 to;
        float speed;
    } cases[] = {
        {"closed in", {30.f, 30.f}, 1.f},
        {"off the grid", {90.f, 10.f}, 1.f},
        {"below the grid", {10.f, -5.f}, 1.f},
        {"speed 0", {20.f, 10.f}, 0.f},
        {"speed NaN", {20.f, 10.f}, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Path p({10.f, 10.f}, c.speed, 0, pathfinder::kDefaulWalker, nullptr);
        EXPECT_FALSE(p.goTo(c.to, nullptr, false));
        EXPECT_EQ(p.getResult(), pathfinder::kNoWay);
        EXPECT_TRUE(p.getPoints().empty());
        EXPECT_FALSE(p.isFinished());
        EXPECT_EQ(p.update(1.f), glm::vec2(10.f, 10.f));
    }
}

TEST_F(PathTest, BypassingWallsSearchesAgainThroughThemWhenNoOtherWayExists) {
    ring({30, 30}, 2, true);
    Path p({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    p.setBypassWallsPriority(true);
    ASSERT_TRUE(p.goTo({30.f, 30.f}, nullptr, false));
    EXPECT_EQ(p.getPoints().back(), glm::vec2(30.f, 30.f));
    bool throughWall = false;
    for (const glm::vec2& w : p.getPoints()) throughWall |= grid().getWeight(int(w.x), int(w.y)) > 1.f;
    EXPECT_TRUE(throughWall);

    // With an open gate the weights hold and the way takes it.
    grid().setWeight(32, 30, 1.f);
    Path q({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    q.setBypassWallsPriority(true);
    ASSERT_TRUE(q.goTo({30.f, 30.f}, nullptr, false));
    for (const glm::vec2& w : q.getPoints()) EXPECT_LE(grid().getWeight(int(w.x), int(w.y)), 1.f);
}

TEST_F(PathTest, SpeedZeroStandsStillAndResumesWithASpeed) {
    Path p({10.f, 10.f}, 2.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(p.goTo({14.f, 10.f}, nullptr, false));
    p.update(0.25f);  // halfway along the first leg
    p.setSpeed(0.f);
    p.update(1.f);    // passes the first waypoint; the next leg has no speed
    EXPECT_EQ(p.getStepSpeed(), 0.f);
    for (int i = 0; i < 10; ++i) p.update(1.f);
    EXPECT_TRUE(std::isfinite(p.getPosition().x));
    EXPECT_FALSE(p.isFinished());
    p.setSpeed(2.f);
    EXPECT_GT(walk(p, 0.25f), 0);
    EXPECT_EQ(p.getPosition(), glm::vec2(14.f, 10.f));

    // An infinite speed is refused on the leg, not walked to infinity.
    Path q({10.f, 10.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(q.goTo({14.f, 10.f}, nullptr, false));
    q.setSpeed(INFINITY);
    for (int i = 0; i < 5; ++i) q.update(1.f);
    EXPECT_TRUE(std::isfinite(q.getPosition().x));
    EXPECT_TRUE(mLog->contains("refused"));
}

TEST_F(PathTest, OwnerTargetAndObstacleAreNullOnceGone) {
    auto owner = std::make_unique<GameLuaObject>();
    auto target = std::make_unique<GameLuaObject>();
    target->setUpdateLogic(new KindLogic(UpdateLogic::LogicType::ltUnit));
    target->getGamePosition().x = 20.f;
    target->getGamePosition().y = 10.f;
    Path p({10.f, 10.f}, 1.f, 3, pathfinder::kDefaulWalker, owner.get());
    ASSERT_TRUE(p.gotoTarget(target.get()));
    EXPECT_EQ(p.getDestination(), glm::vec2(20.f, 10.f));
    EXPECT_EQ(p.getLastTarget(), target.get());
    // The way stops where the target is in range.
    EXPECT_EQ(p.getPoints().back(), glm::vec2(17.f, 10.f));
    target.reset();
    owner.reset();
    EXPECT_EQ(p.getLastTarget(), nullptr);
    EXPECT_EQ(p.getOwner(), nullptr);
    EXPECT_GT(walk(p, 1.f), 0);
    EXPECT_FALSE(p.gotoTarget(nullptr));

    // A building's destination is its centre plus half a cell.
    GameLuaObject building;
    building.setUpdateLogic(new KindLogic(UpdateLogic::LogicType::ltBuilding));
    building.getGamePosition().x = 31.f;
    building.getGamePosition().y = 31.f;
    building.getGamePosition().size = 3;
    Path q({10.f, 10.f}, 1.f, 1, pathfinder::kDefaulWalker, nullptr);
    q.gotoTarget(&building);
    EXPECT_EQ(q.getDestination(), glm::vec2(31.5f, 31.5f));

    // A path destroyed by its script leaves a null reference behind.
    Path* made = path::createPath({1.f, 1.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    PathRef ref(made);
    EXPECT_EQ(ref.get(), made);
    path::destroyPath(made);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(PathTest, LiveAttackRecordsEachNewWayAndOneStopPerStop) {
    enterLiveAttack();
    Path p({10.f, 10.f}, 2.f, 0, pathfinder::kDefaulWalker, nullptr);
    p.setUnitID(10001);
    ASSERT_TRUE(p.goTo({13.f, 10.f}, nullptr, false));
    ASSERT_EQ(gMoves.size(), 1u);
    EXPECT_EQ(gMoves[0].unitId, 10001);
    EXPECT_EQ(gMoves[0].position, glm::vec2(10.f, 10.f));
    EXPECT_EQ(gMoves[0].points, p.getPoints());
    walk(p, 0.5f);
    // At the destination: one stop record, however often asked.
    EXPECT_FALSE(p.goTo({13.f, 10.f}, nullptr, false));
    EXPECT_FALSE(p.goTo({13.f, 10.f}, nullptr, false));
    ASSERT_EQ(gMoves.size(), 2u);
    EXPECT_TRUE(gMoves[1].points.empty());
    EXPECT_EQ(gMoves[1].position, glm::vec2(13.f, 10.f));

    // A path that may not write to the log records nothing.
    Path q({20.f, 20.f}, 2.f, 0, pathfinder::kDefaulWalker, nullptr);
    q.setCanWriteToLog(false);
    ASSERT_TRUE(q.goTo({22.f, 20.f}, nullptr, false));
    walk(q, 0.5f);
    q.goTo({22.f, 20.f}, nullptr, false);
    EXPECT_EQ(gMoves.size(), 2u);
}

TEST_F(PathTest, PathfindingSettingsComeFromTheAttackDocument) {
    {
        Path p({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
        EXPECT_EQ(p.getWayProgressionCoef(), 0.f);
        EXPECT_EQ(p.getAttackerFactor(), 1.f);
    }
    useDocumentText(21, R"(<plist version="1.0"><dict><key>pathfinding</key><dict>
        <key>way_progression_coef</key><real>0.5</real><key>attacker_factor</key><real>2</real>
        <key>marine</key><dict><key>way_progression_coef</key><real>0.25</real></dict>
        <key>tank</key><dict></dict>
        </dict></dict></plist>)");
    Path p({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    EXPECT_EQ(p.getWayProgressionCoef(), 0.5f);
    EXPECT_EQ(p.getAttackerFactor(), 2.f);
    p.updateWayProgressionCoef("tank");
    EXPECT_EQ(p.getWayProgressionCoef(), 0.5f);
    p.updateWayProgressionCoef("marine");
    EXPECT_EQ(p.getWayProgressionCoef(), 0.25f);
    p.updateWayProgressionCoef(nullptr);
    p.updateWayProgressionCoef("");
    EXPECT_EQ(p.getWayProgressionCoef(), 0.25f);

    // A missing key reads 0 and is reported when consistency is checked.
    const bool wasChecking = plist::gCheckForConsistancy;
    plist::gCheckForConsistancy = true;
    useDocumentText(21, R"(<plist version="1.0"><dict><key>pathfinding</key><dict>
        <key>way_progression_coef</key><real>0.5</real></dict></dict></plist>)");
    Path q({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    EXPECT_EQ(q.getAttackerFactor(), 0.f);
    EXPECT_TRUE(mLog->asserted("elem != nullptr || !gCheckForConsistancy"));
    q.updateWayProgressionCoef("nobody");
    EXPECT_TRUE(mLog->asserted("!gCheckForConsistancy"));
    EXPECT_EQ(q.getWayProgressionCoef(), 0.5f);
    plist::gCheckForConsistancy = wasChecking;
}

TEST_F(PathTest, WallTargetsAreCountedOnTwoByTwoCells) {
    Path::setWallTargetsNumAt(10, 10, true);
    Path::setWallTargetsNumAt(10, 10, true);
    Path::setWallTargetsNumAt(11, 11, false);
    EXPECT_EQ(grid().getWallTargets(10, 10), 2);
    EXPECT_EQ(grid().getWallTargets(11, 10), 2);
    EXPECT_EQ(grid().getWallTargets(11, 11), 1);
    EXPECT_EQ(grid().getWallTargets(12, 12), -1);
    // Cells off the grid are skipped.
    Path::setWallTargetsNumAt(83, -1, true);
    EXPECT_EQ(grid().getWallTargets(83, 0), 1);
}

TEST_F(PathTest, AnEmptyLegIsLoggedAndChangesNothing) {
    Path p({0.f, 0.f}, 1.f, 0, pathfinder::kDefaulWalker, nullptr);
    p.setStepSpeed({0.f, 0.f}, {0.f, 2.f});
    EXPECT_EQ(p.getStepSpeed(), 0.5f);
    EXPECT_EQ(p.getDir(), 4);
    p.setStepSpeed({3.f, 3.f}, {3.f, 3.f});
    EXPECT_EQ(p.getStepSpeed(), 0.5f);
    EXPECT_EQ(p.getDir(), 4);
    EXPECT_TRUE(mLog->contains("s == e"));
}

TEST_F(PathTest, SameRequestsGiveTheSameHash) {
    auto run = [] {
        Path p({10.4f, 12.f}, 1.5f, 2, pathfinder::kDefaulWalker, nullptr);
        p.goTo({40.f, 33.f}, nullptr, false);
        for (int i = 0; i < 50; ++i) p.update(1.f / 30.f);
        battle::StepHash h;
        p.hash(h);
        return h.value();
    };
    EXPECT_EQ(run(), run());
}

// Every write of a field the hash takes by digest refreshes the digest, also after a search
// (which refreshes it too).
TEST_F(PathTest, EveryWriteKeepsTheHashDigestsCurrent) {
    Path p({10.4f, 12.f}, 1.5f, 2, pathfinder::kDefaulWalker, nullptr);
    ASSERT_TRUE(p.hashDigestsAreCurrent());
    p.goTo({40.f, 33.f}, nullptr, false);
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"speed", [&] { p.setSpeed(2.5f); }},
        {"dps", [&] { p.setDPS(3.f); }},
        {"coef", [&] { p.setWayProgressionCoef(0.25f); }},
        {"range", [&] { p.setAttackRange(4.f); }},
        {"walker", [&] { p.setWalkerType(pathfinder::kDefaulWalker + 1); }},
        {"unit id", [&] { p.setUnitID(77); }},
        {"shoot over wall", [&] { p.setShootOverWall(false); }},
        {"bypass walls", [&] { p.setBypassWallsPriority(true); }},
        {"after battle", [&] { p.setIsAfterBattle(true); }},
        {"log", [&] { p.setCanWriteToLog(false); }},
        {"walk", [&] { p.update(1.f / 30.f); }},
        {"search", [&] { p.goTo({20.f, 50.f}, nullptr, false); }},
        {"replay", [&] {
             const int8_t points[] = {1, 1, 2, 2, 3, 3};
             p.setFromReplay({1.f, 1.f}, {3.f, 3.5f}, points, 3, 0.5f);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        battle::StepHash before;
        p.hash(before);
        write();
        EXPECT_TRUE(p.hashDigestsAreCurrent());
        battle::StepHash after;
        p.hash(after);
        EXPECT_NE(before.value(), after.value());
    }
}

}  // namespace
