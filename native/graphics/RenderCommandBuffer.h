#pragma once
// Render commands of one pass and the vertex array all sprite commands share.

#include <cstdint>
#include <vector>

class Texture;
class SpriteShaderInfo;
class Sprite;
class Entity;

struct SpriteVertex {
    float x, y, u, v, r, g, b, a;
};

struct RenderCommand {
    enum Type : uint32_t { tNone = 0, tDrawSprite = 1, tDrawMeshSprite = 3, tDrawEntities = 4, tClipRect = 5 };

    struct DrawSprite {
        SpriteVertex verts[4];
        float bounds[4];
        SpriteVertex* vertices;
        uint32_t vertsCapacity;
        uint32_t vertsCount;
        uint32_t firstVertex;
        Texture* texture;
        SpriteShaderInfo* shaderInfo;
        uint8_t minFilter, magFilter, blendMode, wrapS, wrapT;
        Sprite* mask;
    };
    // A mesh sprite: its mesh, texture and shader info are read from the sprite at execution.
    struct DrawMeshSprite {
        Sprite* sprite;
        float bounds[4];  // x, y, width, height on screen
        uint8_t minFilter, magFilter, blendMode, wrapS, wrapT;
    };
    struct ClipRect {
        bool push;
        float x, y, width, height;
    };

    uint32_t type;
    uint32_t index;
    union {
        DrawSprite drawSprite;
        DrawMeshSprite drawMeshSprite;
        ClipRect clipRect;
        Entity* entities;  // head of a chain
    };
};

class RenderCommandBuffer {
public:
    enum Mode : uint32_t { modeIdle = 0, modeCommandCreation = 1, modeCommandExecution = 2, modeConstructed = 3 };
    static constexpr uint32_t kVertexPadding = 100;

    explicit RenderCommandBuffer(uint32_t reserve);
    ~RenderCommandBuffer();

    RenderCommand* addCommand();
    RenderCommand* begin();
    RenderCommand* end();
    RenderCommand* at(uint32_t index);
    uint32_t size() const { return static_cast<uint32_t>(mCommands.size()); }

    // Mode switches of a pass.
    void beginCreation();
    // False when the vertices could not be prepared (the pass's sprites are skipped).
    bool beginExecution();
    void endExecution();
    bool prepareVertices();

    uint32_t getMode() const { return mMode; }
    const SpriteVertex* getVertices() const { return mSpriteVertices; }
    uint32_t getVerticesCount() const { return mSpriteVerticesCount; }
    uint32_t getVerticesCapacity() const { return mSpriteVerticesCapacity; }
    uint32_t getCount(uint32_t type) const { return type < 6 ? mCounts[type] : 0; }

private:
    uint32_t mMode = modeConstructed;
    std::vector<RenderCommand> mCommands;
    SpriteVertex* mSpriteVertices = nullptr;
    uint32_t mSpriteVerticesCount = 0;
    uint32_t mSpriteVerticesCapacity = 0;
    uint32_t mCounts[6] = {};
    bool mPrepared = false;
};
