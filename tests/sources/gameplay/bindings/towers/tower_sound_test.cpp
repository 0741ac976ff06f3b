// Towers' attack sounds set up by scripts, on real game sounds through the engine's view:
// the loop flag is each tower's own, and the shared template stays as it was configured.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "tests/sources/gameplay/bindings/buildings/LogicScriptFixture.h"
#include "tests/support/audio/SoundFixture.h"

namespace bindings_test {
namespace {

using namespace towers_logic;

class TowerAttackSound : public LogicScriptTestOf<test::audio::SoundFixture> {
protected:
    void SetUp() override {
        LogicScriptTestOf::SetUp();
        if (HasFatalFailure()) return;
        GameSoundTemplate::reg();
        ASSERT_TRUE(preload("tone", toneWav(440, 0.5)));
        for (const char* name : {"gun", "alarm"}) {
            auto* t = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", name));
            ASSERT_NE(t, nullptr);
            t->setFileName("tone");
        }
        // "alarm" is configured to loop for whoever plays it.
        alarm()->setLooping(true);
        mUnitPosition.x = 12.f;
        mUnitPosition.y = 10.f;
        mUnit = std::make_unique<UnitUpdateLogic>(&mUnitPosition, nullptr, true);
        mUnit->setIsEnemy(true);
    }
    void TearDown() override {
        mObjects.clear();
        mUnit.reset();
        GameSound::removeAll();
        GameSoundTemplate::unreg();
        LogicScriptTestOf::TearDown();
    }

    static GameSoundTemplate* templateOf(const char* name) {
        return GameSoundTemplate::getAt(GameSoundTemplate::findIndex(name));
    }
    static GameSoundTemplate* gun() { return templateOf("gun"); }
    static GameSoundTemplate* alarm() { return templateOf("alarm"); }

    // A gatling tower in reach of the unit, as the global `name`.
    GatlingUpdateLogic* tower(const char* name, const char* sound, bool looped) {
        addObject((std::string(name) + "_obj").c_str(), 10.f, 10.f);
        run(std::string(name) + " = " + name + "_obj:createGatlingUpdateLogic()");
        run(std::string(name) + ":setDPS(1) " + name + ":setAttackRange(10) " + name + ":configureAttackSound('" +
            sound + "', " + (looped ? "true" : "false") + ")");
        return dynamic_cast<GatlingUpdateLogic*>(mObjects.back()->getUpdateLogic());
    }
    static int loopsPlaying() {
        int loops = 0;
        for (unsigned i = 0; i < GameSound::getNumActive(); ++i) loops += GameSound::getActiveAt(i)->isLoop() ? 1 : 0;
        return loops;
    }

    GamePosition mUnitPosition;
    std::unique_ptr<UnitUpdateLogic> mUnit;
};

TEST_F(TowerAttackSound, EachTowerKeepsItsOwnLoopFlag) {
    GatlingUpdateLogic* first = tower("first", "gun", true);
    GatlingUpdateLogic* second = tower("second", "gun", false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second tower of the template, configured last, leaves the first one looping.
    first->update(battle::kStep);
    ASSERT_TRUE(first->isAttackSoundPlaying());
    EXPECT_FALSE(gun()->isLooping());
    second->update(battle::kStep);
    EXPECT_FALSE(second->isAttackSoundPlaying());
    EXPECT_EQ(GameSound::getNumActive(), 2u);
    EXPECT_EQ(loopsPlaying(), 1);
    EXPECT_FALSE(gun()->isLooping());

    // The loop keeps one sound through further shots; the one-shots are new sounds each.
    for (int i = 0; i < 40; ++i) {
        first->update(battle::kStep);
        second->update(battle::kStep);
    }
    EXPECT_EQ(loopsPlaying(), 1);
    EXPECT_FALSE(gun()->isLooping());

    run("first:setDestroyed()");
    EXPECT_FALSE(first->isAttackSoundPlaying());
    EXPECT_EQ(loopsPlaying(), 0);
}

TEST_F(TowerAttackSound, ATowersOneShotLeavesALoopingTemplateLooping) {
    GatlingUpdateLogic* once = tower("once", "alarm", false);
    ASSERT_NE(once, nullptr);
    once->update(battle::kStep);
    EXPECT_EQ(GameSound::getNumActive(), 1u);
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_TRUE(alarm()->isLooping());
    // Whoever plays it next still gets the configured loop.
    GameSound::removeAll();
    ASSERT_TRUE(GameSound::play("alarm"));
    EXPECT_EQ(loopsPlaying(), 1);
}

// The technologies' one-shots and loops through the same view leave the templates alone.
TEST_F(TowerAttackSound, TechnologySoundsLeaveTheirTemplatesAsConfigured) {
    battle::View& view = battle::view();
    view.startLoopSound("gun");
    EXPECT_EQ(loopsPlaying(), 1);
    EXPECT_FALSE(gun()->isLooping());
    view.playSound("alarm");
    EXPECT_EQ(GameSound::getNumActive(), 2u);
    EXPECT_EQ(loopsPlaying(), 1);
    EXPECT_TRUE(alarm()->isLooping());
    view.stopLoopSound("gun", 0.f);
    EXPECT_EQ(loopsPlaying(), 0);
}

}  // namespace
}  // namespace bindings_test
