// The ground base border on a real renderer: hidden until shown, a flash of the fill colour
// over the base that fades in, holds and goes, and a refusal to show before it is built.

#include <gtest/gtest.h>

#include <memory>

#include "core/Vary.h"
#include "game/GameSprite/GameSprite.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/Render.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/view/border_view.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/BattleMap.h"
#include "tests/support/Restore.h"

namespace {

using test::Rgba;

constexpr int kQueue = VARY_GAME_EFFECTS_QUEUE;

// Script object 1 is a shown building.
bool answer(int32_t ref, const char* method, const gameAPI::ScriptArg*, int32_t, gameAPI::ScriptResult* out) {
    if (!out) return true;
    out->kind = gameAPI::ScriptResult::kBool;
    out->boolean = std::string(method) == "isBuilding" && ref == 1;
    return true;
}

class BorderViewTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (!gDefaultManager) vary::init();
        ASSERT_TRUE(test::makeMapObjectQueue());
        QueueParams params;
        params.capacity = 16;
        vary::createQueue(kQueue, &params);
        GameSprite::setDefaultQueue(kQueue);
        gameplay::ScriptHooks hooks;
        hooks.call = &answer;
        gameplay::setScriptHooks(hooks);
        auto* building = new GameLuaObject();
        building->setScriptRef(1);
        building->getGamePosition().x = 11.f;
        building->getGamePosition().y = 11.f;
        building->getGamePosition().size = 3;
        gDefaultManager->addToQueue(building, GAME_LUA_OBJECTS_VARY_QUEUE);
        // The base's middle at the screen's centre.
        const glm::vec2 middle = map::toScreen(11.f, 11.f);
        Render::get()->getView().setCenter(middle.x, middle.y);
    }
    void TearDown() override {
        mBorder.reset();
        gDefaultManager->destroyQueue(kQueue);
        test::dropMapObjectQueue();
        GameSprite::setDefaultQueue(-1);
        gameplay::setScriptHooks({});
        GraphicsTest::TearDown();
    }
    void run(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) gDefaultManager->runQueue(kQueue, 1.f / 60.f);
    }
    Rgba centre() {
        frame();
        return mainPixel(kSize / 2, kSize / 2);
    }
    static bool isBlack(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }

    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    std::unique_ptr<battle::GroundBorderView> mBorder = std::make_unique<battle::GroundBorderView>();
};

TEST_F(BorderViewTest, AShowingFlashesTheFillOverTheBase) {
    if (!mHaveRenderer) GTEST_SKIP() << "no renderer";
    {
        test::LogCapture log;
        mBorder->show();  // not built yet
        EXPECT_TRUE(log.asserted("mMeshSprites[0] != NULL && mMeshSprites[1] != NULL"));
    }
    mBorder->setup(1.f, int32_t(0xFFFF0000u), int32_t(0xFF00FF00u), 0);
    mBorder->recreate();
    ASSERT_NE(mBorder->getMeshSprite(0), nullptr);
    ASSERT_NE(mBorder->getMeshSprite(1), nullptr);
    EXPECT_TRUE(isBlack(centre()));

    mBorder->show();
    run(0.125f);  // halfway in
    const Rgba rising = centre();
    run(0.25f);  // held at 0.15 of the fill colour
    const Rgba held = centre();
    EXPECT_GT(held.r, rising.r);
    EXPECT_NEAR(held.r, 38, 2);
    EXPECT_EQ(held.g, 0);
    EXPECT_EQ(held.b, 0);
    run(1.25f);  // past the show time (1 s) and the fade out: hidden again
    EXPECT_TRUE(isBlack(centre()));
    EXPECT_FALSE(mBorder->getMeshSprite(0)->isVisible());

    // Always visible: shown at once at its alphas, and a hide leaves it.
    mBorder->setAlwaysVisible(true);
    mBorder->show();
    EXPECT_NEAR(centre().r, 38, 2);
    mBorder->hide();
    run(3.f);
    EXPECT_NEAR(centre().r, 38, 2);
}

}  // namespace
