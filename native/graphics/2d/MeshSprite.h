#pragma once
// A sprite that draws a prepared mesh with a texture instead of a material quad: free-form
// 2D geometry of game code, and the batch sprites of static batching.

#include "graphics/2d/Sprite.h"

class Mesh;

class MeshSprite : public Sprite {
public:
    // References the mesh and the texture; size = the mesh's bounds.
    static MeshSprite* create(Mesh* mesh, Texture* texture, int32_t layer);

    void setSBatchingEnabled(bool on) override;
    Mesh* getMesh() const { return mMesh; }
    Texture* getTexture() const { return mTexture; }

protected:
    ~MeshSprite() override;

private:
    MeshSprite(Mesh* mesh, Texture* texture, int32_t layer);
    Mesh* mMesh = nullptr;
    Texture* mTexture = nullptr;
};
