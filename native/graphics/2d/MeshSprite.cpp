#include "graphics/2d/MeshSprite.h"

#include "core/quv_log.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Texture.h"

MeshSprite* MeshSprite::create(Mesh* mesh, Texture* texture, int32_t layer) {
    return new MeshSprite(mesh, texture, layer);
}

MeshSprite::MeshSprite(Mesh* mesh, Texture* texture, int32_t layer) : Sprite(NoMaterial(), layer) {
    mType = stMeshSprite;
    mMesh = mesh;
    mTexture = texture;
    if (mesh) {
        mesh->addRef();
        mSize[0] = mesh->getBounds()[0];
        mSize[1] = mesh->getBounds()[1];
    }
    if (texture) texture->addRef();
}

MeshSprite::~MeshSprite() {
    if (mMesh) mMesh->release();
    if (mTexture) mTexture->release();
}

void MeshSprite::setSBatchingEnabled(bool) { QUV_ASSERT(!"Not available!"); }
