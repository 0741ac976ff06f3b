#pragma once
// How a sprite is shaded: the program, its vertex layout and its uniforms. Five kinds: the
// default textured sprite, the colour-matrix sprite (one instance per sprite), the mesh
// sprite, the static batch and the stencil of clip rectangles and masks.

#include <cstdint>

#include "core/containers/RefCount.h"
#include "graphics/render/VertexLayout.h"

class Sprite;
class Shader;

class SpriteShaderInfo : public RefCount {
public:
    enum Kind : int32_t { kDefault = 1, kColorMatrix = 2, kMesh = 3, kBatching = 4, kStencil = 6 };
    // Binds the kind's shader and sets its uniforms for one draw; `vertices` is the base of
    // the vertex data (null when it lies in the bound buffer or mesh).
    virtual void apply(Sprite* sprite, const float* projection, const void* vertices) = 0;
    virtual bool isCompatible(const SpriteShaderInfo* other) const = 0;
    // A field set by each kind's constructor: batching asks it of every sprite.
    int32_t getKind() const { return mKind; }

    // At a quick start (Render::setQuickStart) a kind's init checks its files and makes its
    // shared instance, and its program is compiled when first drawn with; compilePending
    // compiles the ones not drawn with yet.
    static void setDeferredCompile(bool on);
    static void compilePending();

    static const VertexLayout& spriteLayout();
    static const VertexLayout& meshSpriteLayout();
    static const VertexLayout& stencilLayout();
    // The 4 x 4 transform of a mesh or batch sprite: projection, layer scale, position
    // (plus the view's left-top when screen-fixed), rotation and scale.
    static void spriteTransform(const Sprite* sprite, const float* projection, float* out16);

protected:
    explicit SpriteShaderInfo(int32_t kind) : mKind(kind) {}

private:
    int32_t mKind;
};

class SSISpriteDefault : public SpriteShaderInfo {
public:
    SSISpriteDefault() : SpriteShaderInfo(kDefault) {}
    static bool init();
    static void shutdown();
    // The shared instance with one reference added, or null before init.
    static SSISpriteDefault* obtain();

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo* other) const override { return other && other->getKind() == kDefault; }
};

class SSISpriteColorMatrix : public SpriteShaderInfo {
public:
    static bool init();
    static void shutdown();
    // The sprite's colour-matrix shader info, made and set on it when it has another kind.
    static SSISpriteColorMatrix* obtain(Sprite* sprite);

    void setHueSaturationBrightness(float hue, float saturation, float brightness);
    const float* getMatrix() const { return mMatrix; }

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo* other) const override;

private:
    SSISpriteColorMatrix();
    float mMatrix[16];  // column order
};

class SSISpriteMesh : public SpriteShaderInfo {
public:
    SSISpriteMesh() : SpriteShaderInfo(kMesh) {}
    static bool init();
    static void shutdown();
    static SSISpriteMesh* obtain();

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo*) const override { return false; }
};

class SSISpriteBatching : public SpriteShaderInfo {
public:
    SSISpriteBatching() : SpriteShaderInfo(kBatching) {}
    static bool init();
    static void shutdown();
    static SSISpriteBatching* obtain();

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo* other) const override { return other && other->getKind() == kBatching; }
};

class SSISpriteStencil : public SpriteShaderInfo {
public:
    SSISpriteStencil() : SpriteShaderInfo(kStencil) {}
    static bool init();
    static void shutdown();
    static SSISpriteStencil* obtain();

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo* other) const override { return other && other->getKind() == kStencil; }
};
