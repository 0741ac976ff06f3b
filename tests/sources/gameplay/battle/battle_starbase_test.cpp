#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/event.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace {

// Takes the building's health and loses one point a step by the battle's draws.
class DecayLogic : public UpdateLogic {
public:
    explicit DecayLogic(double health) : mHealth(float(health)) {}
    bool update(float) override {
        if (battle::rand() % 4 == 0) mHealth -= 1.f;
        return mHealth > 0.f;
    }
    LogicType getType() const override { return LogicType::ltBuilding; }
    void hash(battle::StepHash& h) const override { h.add(mHealth); }

private:
    float mHealth;
};

class BattleStarBaseTest : public starbase_test::StarBaseTest {};

// The battle reads the scene's base: a base deleted, or let go of by the profile while it
// is kept for a reload, reads as none rather than as freed memory or a stale base.
TEST_F(BattleStarBaseTest, TheScenesBaseReadsAsNoneOnceDeletedOrLetGo) {
    const bool wasEnabled = EventManager::instance()->isEnabled();
    EventManager::instance()->setEnabled(true);
    gameAPI::StarBase& base = load(ownProfile());
    ASSERT_EQ(scene::base(), &base);
    EXPECT_TRUE(scene::isStarted());
    EXPECT_EQ(scene::attack(), base.getAttackInfoPtr());

    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, &base);
    EXPECT_EQ(scene::base(), nullptr);
    EXPECT_FALSE(scene::isStarted());
    EXPECT_EQ(scene::attack(), nullptr);
    EXPECT_EQ(scene::attackStatus(), gameAPI::AttackInfo::sInvalid);

    scene::setBase(&base);
    mBase.reset();
    EXPECT_EQ(scene::base(), nullptr);
    EXPECT_FALSE(scene::isMode(gameAPI::StarBase::modeOwn));
    EventManager::instance()->setEnabled(wasEnabled);
}

TEST_F(BattleStarBaseTest, EveryBuildingBecomesAPlacedObjectAndTheBattleRepeats) {
    gameAPI::StarBase& base = load(ownProfile());
    int32_t buildings = 0;
    for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes; ++type) buildings += base.getBuildingsCount(type);
    ASSERT_GT(buildings, 0);

    auto run = [&](uint64_t seed) {
        battle::Runner runner(seed);
        std::vector<const gameAPI::Building*> seen;
        EXPECT_EQ(runner.addStarBase(base,
                                     [&](GameLuaObject&, const gameAPI::Building& b) {
                                         seen.push_back(&b);
                                         return new DecayLogic(b.getHealth() > 0 ? 8.0 : 0.0);
                                     }),
                  buildings);
        EXPECT_EQ(int32_t(seen.size()), buildings);
        // The first object stands on its building's cells, centred on its footprint.
        const GameLuaObject* first = runner.objects().front();
        const gameAPI::Building& b = *seen.front();
        const int32_t size = first->getGamePosition().size;
        EXPECT_EQ(first->getCornerCell().x, b.getPosition().x);
        EXPECT_EQ(first->getCornerCell().y, b.getPosition().y);
        EXPECT_EQ(pathfinder::getGrid()->node(int32_t(b.getPosition().x) + size - 1, int32_t(b.getPosition().y))->object,
                  first);
        for (int i = 0; i < 300; ++i) runner.frame(1.f / 60.f);
        // Objects that ran out left the battle and their cells.
        EXPECT_LT(runner.objects().size(), size_t(buildings));
        for (int32_t row = 0; row < map::kGridHeight; ++row)
            for (int32_t column = 0; column < map::kGridWidth; ++column) {
                const GameLuaObject* o = pathfinder::getGrid()->node(column, row)->object;
                if (!o) continue;
                const auto objects = runner.objects();
                EXPECT_NE(std::find(objects.begin(), objects.end(), o), objects.end()) << column << "," << row;
            }
        return runner.stepHashes();
    };
    const auto hashes = run(11);
    EXPECT_EQ(hashes.size(), 150u);
    EXPECT_EQ(run(11), hashes);
    EXPECT_NE(run(12), hashes);
}

}  // namespace
