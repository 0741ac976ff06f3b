// Landing zones along a space base's platforms: which strips become zones, their markers,
// selection up to the attack's limit, and showing and hiding the markers.

#include "sources/gameplay/map/space_spawn_zone.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace {

struct Marker {
    std::string material;
    int32_t layer = 0;
    glm::vec2 position{0.f, 0.f};
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

// Keeps the markers the zones create, by handle.
class MarkerView : public battle::View {
public:
    battle::ViewSprite* createSprite(const char* name, int32_t layer) override {
        auto* handle = reinterpret_cast<battle::ViewSprite*>(mNext++);
        mMarkers[handle] = Marker{name, layer};
        return handle;
    }
    void deleteSprite(battle::ViewSprite* s) override { mMarkers.erase(s); }
    void setPosition(battle::ViewSprite* s, glm::vec2 p) override { mMarkers.at(s).position = p; }
    void setAlpha(battle::ViewSprite* s, float alpha) override { mMarkers.at(s).a = alpha; }
    void setColor(battle::ViewSprite* s, float r, float g, float b, float a) override {
        Marker& m = mMarkers.at(s);
        m.r = r, m.g = g, m.b = b, m.a = a;
    }
    const Marker& at(int32_t i, int32_t j) const {
        const space_spawn_zone::SpawnZoneCell* cell = space_spawn_zone::getCell(i, j);
        return mMarkers.at(cell->sprite);
    }
    std::map<battle::ViewSprite*, Marker> mMarkers;
    uintptr_t mNext = 0x1000;
};

struct ScriptCall {
    std::string name;
    double count, limit;
};
std::vector<ScriptCall> gCalls;

bool recordCall(const char* name, const gameAPI::ScriptArg* args, int32_t n) {
    gCalls.push_back({name, n > 0 ? args[0].number : -1, n > 1 ? args[1].number : -1});
    return true;
}

bool isGreen(const Marker& m) { return m.r == 0.4f && m.g == 1.f && m.b == 0.f && m.a == 0.6f; }
bool isWhite(const Marker& m) { return m.r == 1.f && m.g == 1.f && m.b == 1.f && m.a == 1.f; }

class SpawnZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        pathfinder::create(true);
        battle::setView(&mView);
        techs_logic::Environment env;
        env.callGlobalProc = &recordCall;
        techs_logic::setEnvironment(env);
        gCalls.clear();
    }
    void TearDown() override {
        space_spawn_zone::reset();
        pathfinder::destroy();
        battle::setView(nullptr);
        techs_logic::setEnvironment({});
    }
    // A platform of 10 x 10 cells with its corner at (x, y), as the grid's probe finds it.
    void addPlatform(int32_t x, int32_t y) {
        auto& o = mPlatforms.emplace_back(std::make_unique<GameLuaObject>());
        o->getGamePosition().size = 10;
        o->getGamePosition().x = float(x) + 4.5f;
        o->getGamePosition().y = float(y) + 4.5f;
        cover(x, y, 10, 10, o.get());
    }
    void cover(int32_t x, int32_t y, int32_t w, int32_t h, GameLuaObject* o) {
        for (int32_t c = x; c < x + w; ++c)
            for (int32_t r = y; r < y + h; ++r)
                if (map::GridNode* n = pathfinder::getGrid()->node(c, r)) n->platform = o;
    }
    static std::vector<std::vector<int32_t>> zones() {
        std::vector<std::vector<int32_t>> out;
        for (int32_t i = 0; i < space_spawn_zone::getNumZones(); ++i) {
            const space_spawn_zone::SpawnZone* z = space_spawn_zone::getZone(i);
            out.push_back({z->x, z->y, z->width, z->height});
        }
        return out;
    }

    MarkerView mView;
    test::Restore mRestoreView{battle::installedView(), battle::setView};  // before mView goes
    std::vector<std::unique_ptr<GameLuaObject>> mPlatforms;
};

using Zones = std::vector<std::vector<int32_t>>;

TEST_F(SpawnZoneTest, StripsAlongEachSideWithMarkersOverTheirCells) {
    addPlatform(6, 6);
    space_spawn_zone::init(2);
    EXPECT_EQ(zones(), (Zones{{6, 2, 10, 4}, {6, 16, 10, 4}, {2, 6, 4, 10}, {16, 6, 4, 10}}));
    EXPECT_EQ(mView.mMarkers.size(), 40u);  // 5 x 2 markers per strip
    const Marker& m = mView.at(3, 1);       // over map cells (6, 2)..(7, 3)
    const glm::vec2 screen = map::toScreen(6.5f, 2.5f);
    EXPECT_EQ(m.material, "platform_spawn_zone");
    EXPECT_EQ(m.position, screen);
    EXPECT_EQ(m.layer, int32_t(screen.y) + 850);
    EXPECT_TRUE(isGreen(m));
    EXPECT_EQ(space_spawn_zone::getCell(3, 1)->zoneCount, 1);
    EXPECT_EQ(space_spawn_zone::getCell(3, 0)->sprite, nullptr);  // row 0..1: outside the strip
    EXPECT_EQ(space_spawn_zone::getCell(-1, 0), nullptr);
}

TEST_F(SpawnZoneTest, StripsAreCutAtTheMapAndByOtherPlatforms) {
    addPlatform(6, 6);
    addPlatform(16, 6);   // fills the first one's right strip and the second's left strip
    addPlatform(66, 76);  // its upper rows leave the map: no strip above, a cut one at the sides
    // Something under the right strip of (16, 6) on its lower rows only.
    GameLuaObject blocker;
    cover(26, 10, 4, 6, &blocker);
    space_spawn_zone::init(2);
    EXPECT_EQ(zones(), (Zones{{6, 2, 10, 4},
                              {6, 16, 10, 4},
                              {2, 6, 4, 10},
                              {16, 2, 10, 4},
                              {16, 16, 10, 4},
                              {26, 6, 4, 4},
                              {66, 72, 10, 4},
                              {62, 76, 4, 8},
                              {76, 76, 4, 8}}));
}

TEST_F(SpawnZoneTest, SelectingUpToTheLimitRemovesTheOthersAndOpensTheGround) {
    addPlatform(6, 6);
    space_spawn_zone::init(2);
    EXPECT_FALSE(pathfinder::getGrid()->node(6, 2)->walkable);

    space_spawn_zone::setZoneSelected(0, true);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].name, "spawnSelectedSpaceZone");
    EXPECT_EQ(gCalls[0].count, 1);
    EXPECT_EQ(gCalls[0].limit, 2);
    EXPECT_EQ(space_spawn_zone::getNumZones(), 4);
    EXPECT_TRUE(space_spawn_zone::getZone(0)->used);
    EXPECT_TRUE(pathfinder::getGrid()->node(6, 2)->walkable);
    EXPECT_TRUE(pathfinder::getGrid()->node(15, 5)->walkable);
    EXPECT_FALSE(pathfinder::getGrid()->node(6, 16)->walkable);
    EXPECT_TRUE(isWhite(mView.at(3, 1)));

    space_spawn_zone::setZoneSelected(0, true);  // already selected: not even the script hears
    EXPECT_EQ(gCalls.size(), 1u);

    space_spawn_zone::setZoneSelected(3, true);  // the limit: the two others go with their markers
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[1].count, 2);
    EXPECT_EQ(zones(), (Zones{{6, 2, 10, 4}, {16, 6, 4, 10}}));
    EXPECT_EQ(mView.mMarkers.size(), 20u);

    // Deselecting later only turns its markers green again.
    space_spawn_zone::setZoneSelected(0, false);
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(space_spawn_zone::getNumZones(), 2);
    EXPECT_TRUE(space_spawn_zone::getZone(0)->used);
    EXPECT_TRUE(pathfinder::getGrid()->node(6, 2)->walkable);
    EXPECT_TRUE(isGreen(mView.at(3, 1)));
    EXPECT_EQ(space_spawn_zone::getSelectedZoneCount(), 2);
}

TEST_F(SpawnZoneTest, OverlappingZonesShareMarkers) {
    addPlatform(6, 6);
    addPlatform(16, 16);
    space_spawn_zone::init(1);
    // The strip above (6, 6) and the one left of (16, 16) share the cells 12..15 x 16..19.
    const Zones all = zones();
    const auto find = [&](std::vector<int32_t> z) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == z) return int32_t(i);
        return -1;
    };
    const int32_t above = find({6, 16, 10, 4});
    const int32_t left = find({12, 16, 4, 10});
    ASSERT_GE(above, 0);
    ASSERT_GE(left, 0);
    EXPECT_EQ(space_spawn_zone::getCell(6, 8)->zoneCount, 2);

    space_spawn_zone::setZoneSelected(left, true);  // the limit of 1: every other zone goes
    EXPECT_EQ(space_spawn_zone::getNumZones(), 1);
    // The shared marker keeps its sprite; the other zone's own markers are gone.
    EXPECT_EQ(space_spawn_zone::getCell(6, 8)->zoneCount, 1);
    EXPECT_TRUE(isWhite(mView.at(6, 8)));
    EXPECT_EQ(space_spawn_zone::getCell(3, 8)->sprite, nullptr);
    space_spawn_zone::setZoneSelected(0, false);
    EXPECT_TRUE(isGreen(mView.at(6, 8)));
}

TEST_F(SpawnZoneTest, HidingLeavesSelectedMarkersAndBadIndexesAreRefused) {
    addPlatform(6, 6);
    space_spawn_zone::init(2);
    space_spawn_zone::setZoneSelected(1, true);
    EXPECT_FALSE(space_spawn_zone::setIsSpawnZoneAppeared(false));
    EXPECT_EQ(mView.at(3, 1).a, 0.f);    // unselected: hidden
    EXPECT_EQ(mView.at(3, 8).a, 1.f);    // selected (over cells 6..7 x 16..17): kept
    EXPECT_TRUE(space_spawn_zone::setIsSpawnZoneAppeared(true));
    EXPECT_EQ(mView.at(3, 1).a, 0.6f);

    test::LogCapture log;
    space_spawn_zone::setZoneSelected(4, true);
    EXPECT_TRUE(log.asserted("Invalid index for spawn zone!"));
    EXPECT_EQ(gCalls.size(), 1u);

    space_spawn_zone::reset();
    EXPECT_TRUE(mView.mMarkers.empty());
    EXPECT_EQ(space_spawn_zone::getNumZones(), 0);
    EXPECT_TRUE(space_spawn_zone::isSpawnZoneAppeared());
}

}  // namespace
