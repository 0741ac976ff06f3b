// The battle camera on a real renderer: conversions between screen and map points, the
// placement modes and limits, panning with its inertia, the wheel, and a sprite of the
// battle layer drawn where the camera says its map point is.
#include <gtest/gtest.h>

#include <cmath>

#include "core/event.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/map/map_grid.h"
#include "tests/native/graphics/GraphicsFixture.h"

namespace {

using test::Rgba;

constexpr float kView = float(test::GraphicsTest::kSize);

class CameraTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        EventManager::instance()->setEnabled(true);  // resizes reach the camera
        camerakrv::init();
        camerakrv::setPos(map::kMapWidth * 0.5f, map::kMapHeight * 0.5f, camerakrv::aForce);
    }
    void TearDown() override {
        camerakrv::shutdown();
        EventManager::instance()->setEnabled(false);
        GraphicsTest::TearDown();
    }
    static app::InputEvent touch(int32_t kind, glm::vec2 now, glm::vec2 before) {
        app::InputEvent e;
        e.kind = kind;
        e.numPoints = e.numAllPoints = 1;
        e.points[0] = e.allPoints[0] = app::Point{now.x, now.y};
        e.previousPoints[0] = e.allPreviousPoints[0] = app::Point{before.x, before.y};
        return e;
    }
};

TEST_F(CameraTest, StartsAtHalfScaleOnTheMapCentreWithinTheBounds) {
    EXPECT_FLOAT_EQ(camerakrv::getScale(), 0.5f);
    EXPECT_FLOAT_EQ(camerakrv::getMinScale(), std::max(kView / 6144.f, kView / 3601.f));
    EXPECT_FLOAT_EQ(camerakrv::getMaxScale(), 1.f);
    // (3072, 1800.5) clamps to the half-scale map less half the view.
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(3072.f - kView / 2, 1800.5f - kView / 2));
    EXPECT_EQ(Render::get()->getView().getCenter(), camerakrv::getPos());
    EXPECT_FLOAT_EQ(Render::get()->getLayerScale(0), 0.5f);
    EXPECT_FLOAT_EQ(Render::get()->getLayerScale(7000), 1.f);  // outside the battle layer
}

TEST_F(CameraTest, ScreenAndMapPointsConvertBothWays) {
    for (float s : {0.5f, 0.25f, 1.f}) {
        camerakrv::applyScale(s, {kView / 2, kView / 2});
        camerakrv::setPos(1000.f, 900.f, camerakrv::aForce);
        const glm::vec2 p = camerakrv::getPos();
        // The view centre shows the map point P / s.
        const glm::vec2 c = camerakrv::screenToWorld({kView / 2, kView / 2});
        EXPECT_NEAR(c.x, p.x / s, 1e-3f);
        EXPECT_NEAR(c.y, p.y / s, 1e-3f);
        for (glm::vec2 m : {glm::vec2(1000.f, 1000.f), glm::vec2(177.8868f, 1784.0251f), glm::vec2(3000.f, 2000.f)}) {
            const glm::vec2 back = camerakrv::screenToWorld(camerakrv::worldToScreen(m));
            EXPECT_NEAR(back.x, m.x, 1e-2f) << s;
            EXPECT_NEAR(back.y, m.y, 1e-2f) << s;
        }
    }
}

TEST_F(CameraTest, ForcedPositionsMoveAtOnceOthersEaseAndAllStayOnTheMap) {
    const float s = camerakrv::getScale();
    const struct {
        glm::vec2 asked, placed;
    } cases[] = {
        {{1000.f, 900.f}, {1000.f, 900.f}},
        {{-50.f, 10.f}, {kView / 2, kView / 2}},
        {{99999.f, 99999.f}, {6144.f * s - kView / 2, 3601.f * s - kView / 2}},
    };
    for (const auto& c : cases) {
        camerakrv::setPos(c.asked.x, c.asked.y, camerakrv::aForce);
        EXPECT_EQ(camerakrv::getPos(), c.placed) << c.asked.x;
    }
    camerakrv::setPos(1000.f, 900.f, camerakrv::aForce);
    camerakrv::setPos(1500.f, 900.f, camerakrv::aAnimate);
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(1000.f, 900.f));
    camerakrv::update(1.f / 60.f);
    EXPECT_NEAR(camerakrv::getPos().x, 1200.f, 1e-3f);  // 0.4 of the way per update
    for (int i = 0; i < 40; ++i) camerakrv::update(1.f / 60.f);
    EXPECT_NEAR(camerakrv::getPos().x, 1500.f, 0.2f);
}

TEST_F(CameraTest, ZoomKeepsThePivotStillAndStaysWithinTheLimits) {
    const glm::vec2 pivot{30.f, 90.f};
    const glm::vec2 before = camerakrv::screenToWorld(pivot);
    camerakrv::applyScale(0.8f, pivot);
    EXPECT_FLOAT_EQ(camerakrv::getScale(), 0.8f);
    const glm::vec2 after = camerakrv::screenToWorld(pivot);
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-2f);
    camerakrv::applyScale(5.f, pivot);
    EXPECT_FLOAT_EQ(camerakrv::getScale(), camerakrv::getMaxScale());
    camerakrv::applyScale(0.f, pivot);
    EXPECT_FLOAT_EQ(camerakrv::getScale(), camerakrv::getMinScale());

    // A wheel notch toward the user zooms out by a quarter of the range, eased.
    camerakrv::applyScale(0.5f, pivot);
    app::InputEvent wheel;
    wheel.kind = app::ikScroll;
    wheel.scrollDelta[0] = wheel.scrollDelta[1] = 12.f;
    camerakrv::onTouch(wheel);
    for (int i = 0; i < 60; ++i) camerakrv::update(1.f / 60.f);
    EXPECT_NEAR(camerakrv::getScale(), 0.5f - (1.f - camerakrv::getMinScale()) * 0.25f, 1e-5f);
}

TEST_F(CameraTest, APanFollowsTheFingerOnlyPastTheThresholdAndGlidesOn) {
    camerakrv::setPos(1000.f, 900.f, camerakrv::aForce);
    const glm::vec2 start{64.f, 64.f};
    camerakrv::onTouch(touch(app::ikPressBegan, start, start));
    camerakrv::onTouch(touch(app::ikMoved, {60.f, 64.f}, start));  // 8 map points: below the threshold
    EXPECT_FALSE(camerakrv::isPanning());
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(1000.f, 900.f));
    camerakrv::onTouch(touch(app::ikMoved, {20.f, 64.f}, {60.f, 64.f}));
    EXPECT_TRUE(camerakrv::isPanning());
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(1040.f, 900.f));  // the map follows the finger
    camerakrv::onTouch(touch(app::ikPressEnded, {20.f, 64.f}, {20.f, 64.f}));
    EXPECT_FALSE(camerakrv::isPanning());
    // The camera glides on in the pan's direction and comes to rest.
    float last = camerakrv::getPos().x;
    for (int i = 0; i < 3; ++i) {
        camerakrv::update(1.f / 60.f);
        EXPECT_GT(camerakrv::getPos().x, last) << i;
        last = camerakrv::getPos().x;
    }
    for (int i = 0; i < 300; ++i) camerakrv::update(1.f / 60.f);
    const float rest = camerakrv::getPos().x;
    EXPECT_LT(rest, 1040.f + 15.f / (1.f - 0.9f));  // at most the sum of the decaying velocity
    camerakrv::update(1.f / 60.f);
    EXPECT_EQ(camerakrv::getPos().x, rest);
}

TEST_F(CameraTest, APhoneScreenGivesItsScaleLimitsAndMapCentre) {
    // The resize reaches the camera through event 20.
    Render::get()->resize(960, 640);
    EXPECT_NEAR(camerakrv::getMinScale(), 0.17773f, 1e-5f);
    EXPECT_FLOAT_EQ(camerakrv::getMaxScale(), 1.f);
    EXPECT_FLOAT_EQ(camerakrv::getScale(), 0.5f);
    camerakrv::setPos(3072.f, 1800.5f, camerakrv::aForce);
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(2592.f, 1480.5f));
    for (glm::vec2 m : {glm::vec2(0.f, 0.f), glm::vec2(5184.f, 2961.f), glm::vec2(1234.5f, 77.25f)}) {
        const glm::vec2 back = camerakrv::screenToWorld(camerakrv::worldToScreen(m));
        EXPECT_NEAR(back.x, m.x, 1e-2f);
        EXPECT_NEAR(back.y, m.y, 1e-2f);
    }
    // A smaller screen afterwards lowers the limit and pulls the scale back into it.
    camerakrv::applyScale(0.f, {480.f, 320.f});
    Render::get()->resize(480, 320);
    EXPECT_NEAR(camerakrv::getMinScale(), 320.f / 3601.f, 1e-6f);
    EXPECT_NEAR(camerakrv::getScale(), 0.17773f, 1e-5f);
}

TEST_F(CameraTest, APanStartsPastOneHundredMapPointsZoomedOutAndTwentyZoomedIn) {
    const struct {
        bool zoomedIn;
        float threshold;
    } cases[] = {{false, 100.f}, {true, 20.f}};
    for (const auto& c : cases) {
        const float s = c.zoomedIn ? camerakrv::getMaxScale() : camerakrv::getMinScale();
        camerakrv::applyScale(s, {kView / 2, kView / 2});
        camerakrv::setPos(6144.f * s * 0.5f, 3601.f * s * 0.5f, camerakrv::aForce);
        for (float mapPoints : {c.threshold - 0.5f, c.threshold + 0.5f}) {
            const glm::vec2 start{kView / 2, kView / 2};
            const glm::vec2 to{start.x + mapPoints * s, start.y};
            camerakrv::onTouch(touch(app::ikPressBegan, start, start));
            camerakrv::onTouch(touch(app::ikMoved, to, start));
            EXPECT_EQ(camerakrv::isPanning(), mapPoints > c.threshold) << s << " " << mapPoints;
            camerakrv::onTouch(touch(app::ikPressEnded, to, to));
        }
    }
}

TEST_F(CameraTest, ScaleAndCentreEaseAQuarterAFrameWithTheMapPointHeldAtTheCentre) {
    const glm::vec2 m{3000.f, 1700.f};
    camerakrv::setTargetScaleAndCenter(1.f, m);
    float expected = 0.5f;
    for (int frame = 0; frame < 40 && camerakrv::getScale() != 1.f; ++frame) {
        camerakrv::update(1.f / 60.f);
        expected += (1.f - expected) * 0.25f;
        if (1.f - expected <= 0.01f) expected = 1.f;
        EXPECT_NEAR(camerakrv::getScale(), expected, 1e-5f) << frame;
        const glm::vec2 centre = camerakrv::screenToWorld({kView / 2, kView / 2});
        EXPECT_NEAR(centre.x, m.x, 1e-2f) << frame;
        EXPECT_NEAR(centre.y, m.y, 1e-2f) << frame;
    }
    EXPECT_EQ(camerakrv::getScale(), 1.f);
    // Centre mode is over: a later zoom keeps the zoom centre's point, not m.
    const glm::vec2 pivot{10.f, 10.f};
    const glm::vec2 before = camerakrv::screenToWorld(pivot);
    camerakrv::applyScale(0.7f, pivot);
    const glm::vec2 after = camerakrv::screenToWorld(pivot);
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-2f);
}

TEST_F(CameraTest, ArrowKeysScrollAThousandScaledPointsASecondUntilReleased) {
    camerakrv::setPos(1000.f, 900.f, camerakrv::aForce);
    app::InputEvent key;
    key.kind = app::ikKeyDown;
    key.keyCode = 39;  // right
    camerakrv::onTouch(key);
    key.keyCode = 1106;  // up, the platform's code
    camerakrv::onTouch(key);
    key.keyCode = 65;  // not an arrow
    camerakrv::onTouch(key);
    camerakrv::update(0.25f);
    EXPECT_NEAR(camerakrv::getPos().x, 1250.f, 1e-3f);
    EXPECT_NEAR(camerakrv::getPos().y, 650.f, 1e-3f);
    key.kind = app::ikKeyUp;
    key.keyCode = 1106;
    camerakrv::onTouch(key);
    camerakrv::update(0.25f);
    EXPECT_NEAR(camerakrv::getPos().x, 1500.f, 1e-3f);
    EXPECT_NEAR(camerakrv::getPos().y, 650.f, 1e-3f);
    // A touch clears what is still held.
    const glm::vec2 p = camerakrv::getPos();
    camerakrv::onTouch(touch(app::ikPressBegan, {5.f, 5.f}, {5.f, 5.f}));
    camerakrv::update(0.25f);
    EXPECT_EQ(camerakrv::getPos(), p);
}

TEST_F(CameraTest, ABattleLayerSpriteIsDrawnWhereTheCameraSaysItsMapPointIs) {
    Texture* t = Texture::create(tfRGBA8888, 16, 16, 0xff0000ffu, nullptr);
    Material* red = Material::create(t, "camera_red");
    t->release();
    const glm::vec2 m = map::cellToPos({40.f, 42.f});
    const float half = 20.f;  // map points; 10 screen points at half scale
    Sprite* s = new Sprite(red, 100);
    s->setPosition(m.x - half, m.y - half);
    s->setSize(2 * half, 2 * half);
    for (glm::vec2 centre : {m * 0.5f, m * 0.5f + glm::vec2(30.f, -20.f)}) {
        camerakrv::setPos(centre.x, centre.y, camerakrv::aForce);
        frame();
        const glm::vec2 q = camerakrv::worldToScreen(m);
        EXPECT_EQ(mainPixel(int(q.x), int(q.y)), (Rgba{255, 0, 0, 255})) << q.x << "," << q.y;
        EXPECT_EQ(mainPixel(int(q.x) + 16, int(q.y)), (Rgba{0, 0, 0, 1}));
    }
    s->release();
    red->release();
}

TEST_F(CameraTest, ShutdownRemovesTheLayerAndTheResizeHandler) {
    const int32_t layer = camerakrv::getLayer();
    ASSERT_NE(layer, -1);
    camerakrv::shutdown();
    EXPECT_EQ(camerakrv::getLayer(), -1);
    EXPECT_FALSE(Render::get()->setLayerScale(layer, 2.f));
    EXPECT_FALSE(EventManager::instance()->isRegistered(EVENT_RENDER_SIZE_CHANGED, nullptr, &camerakrv::onResize));
}

}  // namespace
