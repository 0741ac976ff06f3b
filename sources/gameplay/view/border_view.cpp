#include "sources/gameplay/view/border_view.h"

#include <cmath>

#include "core/live_object.h"
#include "core/prerequisites.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Texture.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/map/GameLuaObject.h"

namespace battle {

namespace {

constexpr float kFadeTime = 0.25f;
constexpr uint32_t kFillSpriteFlag = 0x100;

Texture* whiteTexture() { return Texture::create(tfRGBA8888, 32, 32, 0xFFFFFFFFu, nullptr); }

// A hidden mesh sprite of the triangles on `layer`, drawn with the mesh shader; null when
// the mesh cannot be made.
MeshSprite* makeMeshSprite(const std::vector<base_border::Vertex>& vertices, Texture* texture, int32_t layer) {
    if (vertices.empty()) return nullptr;
    Mesh* mesh = Mesh::createMesh();
    if (!mesh) return nullptr;
    VertexLayout layout;
    layout.stride = sizeof(base_border::Vertex);
    layout.add(vsPosition, 2, ctFloat, 0);
    layout.add(vsTexCoord, 2, ctFloat, 8);
    mesh->createImpl(vertices.data(), uint32_t(vertices.size()), pkTriangles, layout);
    if (mesh->getError() != Mesh::meOK) {
        mesh->release();
        return nullptr;
    }
    MeshSprite* sprite = MeshSprite::create(mesh, texture, layer);
    mesh->release();
    if (!sprite) return nullptr;
    sprite->setVisible(false);
    SpriteShaderInfo* info = SSISpriteMesh::obtain();
    sprite->setShaderInfo(info);
    if (info) info->release();
    return sprite;
}

// The flash of a shown border: in over a quarter second, held for the show time, out over
// a quarter second.
class BorderFlash final : public GameSprite::Affector {
public:
    BorderFlash(float target, float showTime) : mTarget(target), mShowTime(showTime) {}
    bool update(GameSprite* owner, float dt) override {
        mTime += dt;
        Sprite* sprite = owner->getSprite();
        if (!sprite) return false;
        const float end = mShowTime + 2.f * kFadeTime;
        float alpha = mTarget;
        if (mTime < kFadeTime) alpha = mTarget * mTime / kFadeTime;
        else if (mTime > mShowTime + kFadeTime) alpha = mTarget * std::max(0.f, end - mTime) / kFadeTime;
        sprite->setAlpha(alpha);
        return mTime < end;
    }
    Affector* clone() const override { return new BorderFlash(mTarget, mShowTime); }

private:
    float mTarget;
    float mShowTime;
    float mTime = 0.f;
};

}  // namespace

// ---- ground ----

GroundBorderView::~GroundBorderView() {
    deleteGameSprites();
    releaseMeshSprites();
    if (mTexture) mTexture->release();
}

void GroundBorderView::deleteGameSprites() {
    for (int32_t i = 0; i < 2; ++i) {
        if (mGameSprites[i] && live_object::isLive(mGameSpriteSlots[i], mGameSpriteGenerations[i])) {
            mGameSprites[i]->setListener(nullptr);
            mGameSprites[i]->remove();
        }
        mGameSprites[i] = nullptr;
    }
}

void GroundBorderView::releaseMeshSprites() {
    for (MeshSprite*& sprite : mMeshSprites) {
        Sprite::destroy(sprite);
        sprite = nullptr;
    }
}

void GroundBorderView::recreate() {
    deleteGameSprites();
    releaseMeshSprites();
    StarBaseBorderVisualizator::recreate();
    if (!mTexture) mTexture = whiteTexture();
    mMeshSprites[0] = makeMeshSprite(getFillVertices(), mTexture, kFillLayer);
    if (mMeshSprites[0]) mMeshSprites[0]->addFlags(kFillSpriteFlag);
    mMeshSprites[1] = makeMeshSprite(getOutlineVertices(), mTexture, kFillLayer + mOutlineLayerOffset);
    if (mAlwaysVisible) show();
}

void GroundBorderView::show() {
    if (!mMeshSprites[0] || !mMeshSprites[1]) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mMeshSprites[0] != NULL && mMeshSprites[1] != NULL");
        return;
    }
    deleteGameSprites();
    const float targets[2] = {kFillAlpha, kOutlineAlpha};
    for (int32_t i = 0; i < 2; ++i) {
        MeshSprite* sprite = mMeshSprites[i];
        sprite->setColorARGB(uint32_t(mColors[i]));
        sprite->setVisible(true);
        if (mAlwaysVisible) {
            sprite->setAlpha(targets[i]);
            continue;
        }
        sprite->setAlpha(0.f);
        GameSprite* flash = GameSprite::create(sprite, gsfHideSprite, this, -1);
        if (!flash) {
            sprite->setVisible(false);
            continue;
        }
        flash->addAffector(new BorderFlash(targets[i], mShowTime));
        mGameSprites[i] = flash;
        mGameSpriteSlots[i] = flash->liveSlot();
        mGameSpriteGenerations[i] = flash->liveGeneration();
    }
}

void GroundBorderView::hide() {
    if (mAlwaysVisible) return;
    deleteGameSprites();
}

void GroundBorderView::onGameSpriteFinish(GameSprite*) {
    mGameSprites[0] = mGameSprites[1] = nullptr;
}

// ---- space ----

SpaceBorderView::SpaceBorderView() {
    if (!vary::addToQueue(this, VARY_GAME_TOOLS_QUEUE)) QUV_LOG_ERROR("base border: update queue 16 refused the frame\n");
}

SpaceBorderView::~SpaceBorderView() {
    if (gDefaultManager && _getQueue() >= 0) gDefaultManager->removeVary(this);
    Sprite::destroy(mFrame);
    if (mTexture) mTexture->release();
}

bool SpaceBorderView::makeFrame() {
    if (!mTexture) mTexture = whiteTexture();
    mFrame = makeMeshSprite(frameVertices(), mTexture, kFrameLayer);
    if (!mFrame) return false;
    mFrame->setColorARGB(uint32_t(mColor));
    mFrame->setAlpha(0.f);
    mFrame->setVisible(true);
    return true;
}

void SpaceBorderView::onColorChanged() {
    if (!mFrame) return;
    const float alpha = mFrame->getColor()[3];
    mFrame->setColorARGB(uint32_t(mColor));
    mFrame->setAlpha(alpha);
}

bool SpaceBorderView::update(float dt) {
    const GameLuaObject* selected = input_manager::getSelectedObject();
    const float target = selected && selected->isSpacePlatform() ? kFrameAlpha : 0.f;
    if (target == 0.f && !mFrame) return true;
    if (!mFrame && !makeFrame()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Fail to create border mesh sprite!");
        return false;
    }
    mFrame->setAlpha(fadeAlpha(mFrame->getColor()[3], target, dt));
    return true;
}

base_border::StarBaseBorderVisualizatorBase* createBorderView(bool isSpace) {
    if (isSpace) return new SpaceBorderView;
    return new GroundBorderView;
}

}  // namespace battle
