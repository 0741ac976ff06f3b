#pragma once
// How a sprite is shaded: the program, its vertex layout and its uniforms. The default
// textured sprite and the stencil used for clip rectangles and masks.

#include <cstdint>

#include "RefCount.h"
#include "VertexLayout.h"

class Sprite;
class Shader;

class SpriteShaderInfo : public RefCount {
public:
    enum Kind : int32_t { kDefault = 1, kColorMatrix = 2, kMesh = 3, kBatching = 4, kStencil = 6 };
    // Binds the kind's shader and sets its uniforms for one draw; `vertices` is the base of
    // the vertex data (null when it lies in the bound buffer).
    virtual void apply(Sprite* sprite, const float* projection, const void* vertices) = 0;
    virtual bool isCompatible(const SpriteShaderInfo* other) const = 0;
    virtual int32_t getKind() const = 0;

    static const VertexLayout& spriteLayout();
    static const VertexLayout& stencilLayout();
};

class SSISpriteDefault : public SpriteShaderInfo {
public:
    static bool init();
    static void shutdown();
    // The shared instance with one reference added, or null before init.
    static SSISpriteDefault* obtain();

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo* other) const override { return other && other->getKind() == kDefault; }
    int32_t getKind() const override { return kDefault; }
};

class SSISpriteStencil : public SpriteShaderInfo {
public:
    static bool init();
    static void shutdown();
    static SSISpriteStencil* obtain();

    void apply(Sprite* sprite, const float* projection, const void* vertices) override;
    bool isCompatible(const SpriteShaderInfo* other) const override { return other && other->getKind() == kStencil; }
    int32_t getKind() const override { return kStencil; }
};
