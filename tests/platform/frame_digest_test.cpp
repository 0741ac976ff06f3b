// The digest of the next frame on a real renderer: the same while nothing that is drawn
// changes, another after any change a sprite, its picture or the view can make, and
// unknown (0) where a picture can change by itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "platform/frame_digest.h"
#include "tests/native/graphics/GraphicsFixture.h"

namespace {

class FrameDigestTest : public test::GraphicsTest {
protected:
    Material* solid(const char* name, uint32_t rgba) {
        Texture* t = Texture::create(tfRGBA8888, 16, 16, rgba, nullptr);
        Material* m = Material::create(t, name);
        t->release();
        return m;
    }
};

TEST_F(FrameDigestTest, EveryDrawnChangeChangesTheDigestAndNothingElseDoes) {
    ASSERT_TRUE(mHaveRenderer);
    Material* red = solid("digest_red", 0xff0000ffu);
    Material* blue = solid("digest_blue", 0xffff0000u);
    Sprite* s = new Sprite(red, 0);
    s->setPosition(10, 10);
    Sprite* other = new Sprite(blue, 1);

    // The first two frames give the render targets their storage.
    frame();
    frame();
    const uint64_t still = frame_digest::ofNextFrame();
    ASSERT_NE(still, 0u);
    frame();
    EXPECT_EQ(frame_digest::ofNextFrame(), still) << "drawing changes nothing that is drawn";

    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    const Change changes[] = {
        {"position", [&] { s->setPosition(11, 10); }, [&] { s->setPosition(10, 10); }},
        {"size", [&] { s->setSize(20, 16); }, [&] { s->setSize(16, 16); }},
        {"scale", [&] { s->setScale(2, 1); }, [&] { s->setScale(1, 1); }},
        {"rotation", [&] { s->setRotation(5); }, [&] { s->setRotation(0); }},
        {"colour", [&] { s->setAlpha(0.5f); }, [&] { s->setAlpha(1.f); }},
        {"visibility", [&] { s->setVisible(false); }, [&] { s->setVisible(true); }},
        {"layer", [&] { s->setLayer(2); }, [&] { s->setLayer(0); }},
        {"picture", [&] { s->setMaterial(blue, false); }, [&] { s->setMaterial(red, false); }},
        {"atlas frame", [&] { red->setTexCoordX2(0.5f); }, [&] { red->setTexCoordX2(1.f); }},
        {"view", [&] { Render::get()->getView().setCenter(5, 5); }, [&] { Render::get()->getView().setCenter(0, 0); }},
    };
    const glm::vec2 centre = Render::get()->getView().getCenter();
    Render::get()->getView().setCenter(0, 0);
    const uint64_t base = frame_digest::ofNextFrame();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_NE(frame_digest::ofNextFrame(), base);
        c.undo();
        EXPECT_EQ(frame_digest::ofNextFrame(), base);
    }
    Sprite* added = new Sprite(blue, 3);
    EXPECT_NE(frame_digest::ofNextFrame(), base) << "a new sprite";
    added->release();
    EXPECT_EQ(frame_digest::ofNextFrame(), base);
    Render::get()->getView().setCenter(centre.x, centre.y);

    // Pictures that change by themselves: the digest is unknown.
    Texture* target = Texture::createRenderTarget("digest_target");
    Material* drawn = Material::create(target, "digest_drawn");
    target->release();
    s->setMaterial(drawn, false);
    EXPECT_EQ(frame_digest::ofNextFrame(), 0u) << "a render target's picture";
    s->setMaterial(red, false);
    other->addFlags(SPRITE_FLAG_IS_MASK);
    s->setMask(other);
    EXPECT_EQ(frame_digest::ofNextFrame(), 0u) << "a mask";
    s->setMask(nullptr);
    EXPECT_NE(frame_digest::ofNextFrame(), 0u);

    s->release();
    other->release();
    drawn->release();
    red->release();
    blue->release();
}

}  // namespace
