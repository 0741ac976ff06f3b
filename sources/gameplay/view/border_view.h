#pragma once
// The base border drawn on the engine's sprites: a ground base's fill and outline as mesh
// sprites flashed by a game sprite, a space base's frame faded in while a space platform is
// selected. Installed as the border's factory by the battle's script registration.

#include <cstdint>

#include "core/Vary.h"
#include "game/GameSprite/GameSprite.h"
#include "sources/gameplay/map/base_border.h"

class MeshSprite;
class Texture;

namespace battle {

class GroundBorderView final : public base_border::StarBaseBorderVisualizator, public GameSprite::Listener {
public:
    GroundBorderView() = default;
    ~GroundBorderView() override;
    GroundBorderView(const GroundBorderView&) = delete;
    GroundBorderView& operator=(const GroundBorderView&) = delete;

    void recreate() override;
    void show() override;
    void hide() override;
    void onGameSpriteFinish(GameSprite* gameSprite) override;

    // [0] the fill, [1] the outline; null before recreate.
    MeshSprite* getMeshSprite(int32_t index) const { return mMeshSprites[index & 1]; }

private:
    void deleteGameSprites();
    void releaseMeshSprites();

    Texture* mTexture = nullptr;
    MeshSprite* mMeshSprites[2] = {nullptr, nullptr};
    GameSprite* mGameSprites[2] = {nullptr, nullptr};
    uint32_t mGameSpriteSlots[2] = {0, 0};
    uint32_t mGameSpriteGenerations[2] = {0, 0};
};

// Lives in update queue 16 from its creation.
class SpaceBorderView final : public base_border::StarBaseBorderVisualizatorSpace, public Vary {
public:
    SpaceBorderView();
    ~SpaceBorderView() override;
    SpaceBorderView(const SpaceBorderView&) = delete;
    SpaceBorderView& operator=(const SpaceBorderView&) = delete;

    bool update(float dt) override;
    MeshSprite* getFrameSprite() const { return mFrame; }

private:
    void onColorChanged() override;
    bool makeFrame();

    Texture* mTexture = nullptr;
    MeshSprite* mFrame = nullptr;
};

// The border factory: the view of a space or a ground base.
base_border::StarBaseBorderVisualizatorBase* createBorderView(bool isSpace);

}  // namespace battle
