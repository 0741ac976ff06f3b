// A tower's sprites through the engine's sprite view on a real renderer: a frame storage
// per direction, the body on the storage of its direction, the head by its pattern, and
// everything released again.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "graphics/2d/AnimSprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/view/sprite_view.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/Restore.h"

namespace {

class TowerView : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        mTexture = Texture::create(tfRGBA8888, 4, 4, 0xff0000ffu, nullptr);
        char name[64];
        for (int dir = 1; dir <= 8; ++dir) {
            for (int frame = 0; frame <= 2; ++frame) {
                std::snprintf(name, sizeof(name), "tw_1_%d_%d", dir, frame);
                mMaterials.push_back(Material::create(mTexture, name));
            }
            std::snprintf(name, sizeof(name), "tw_head_1_%d", dir);
            mMaterials.push_back(Material::create(mTexture, name));
        }
        battle::setView(&mView);
        mBattle.begin(3);
    }
    void TearDown() override {
        mBattle.end();
        battle::setView(nullptr);
        for (Material* m : mMaterials) m->release();
        mTexture->release();
        GraphicsTest::TearDown();
    }

    battle::SpriteView mView;
    test::Restore mRestoreView{battle::installedView(), battle::setView};  // before mView goes
    battle::Battle mBattle;
    Texture* mTexture = nullptr;
    std::vector<Material*> mMaterials;
};

TEST_F(TowerView, EachDirectionHasItsFramesAndTheBodyFollowsTheRotation) {
    if (!mHaveRenderer) GTEST_SKIP() << "no renderer";
    GamePosition position;
    position.x = 10.f;
    position.y = 10.f;
    position.size = 2;
    const int sprites = AnimSprite::getNumAnimSprites();
    {
        towers_logic::GatlingUpdateLogic tower(&position);
        tower.configureAnimation("tw_%d_%d_%%d", "tw_head_%d_%d", {0.f, 0.f}, 10.f, 2, 0.5f);
        tower.setCanRotate(true);
        tower.setRotation(0.f);
        tower.createSprites();
        ASSERT_NE(tower.getSprite(), nullptr);
        ASSERT_NE(tower.getShadowSprite(), nullptr);
        auto* body = reinterpret_cast<AnimSprite*>(tower.getSprite());
        EXPECT_EQ(body->getNumFrames(), 3);
        const int32_t facingRight = body->getFrameStorageId();
        EXPECT_GE(facingRight, 0);
        EXPECT_EQ(AnimSprite::getNumAnimSprites(), sprites + 1);
        // A target above turns the tower: the body takes the storage of that direction.
        tower.setRotation(1.5707964f);
        tower.update(battle::kStep);
        EXPECT_NE(body->getFrameStorageId(), facingRight);
        EXPECT_EQ(body->getCurFrame(), 0);
        tower.destroySprites();
        EXPECT_EQ(tower.getSprite(), nullptr);
        EXPECT_EQ(AnimSprite::getNumAnimSprites(), sprites);
        tower.createSprites();
    }
    // The gatling tower takes its sprites with it.
    EXPECT_EQ(AnimSprite::getNumAnimSprites(), sprites);
}

}  // namespace
