#pragma once
// Vertex (and optional 8/16-bit index) data uploaded once into GPU buffers, in one table
// of at most 128; plus the two draw operations every renderer drawing goes through.

#include <cstdint>

#include "core/containers/RefCount.h"
#include "graphics/render/VertexLayout.h"

class Mesh : public RefCount {
public:
    enum Error : int32_t {
        meOK = 0,
        meInvalidParams = 1,
        meAPIError = 2,
        meAlreadyExists = 4,
        meOutOfMemory = 5,
        meInvalidIndexType = 6,
    };
    enum IndexType : int32_t { itUnsignedByte = 0, itUnsignedShort = 1 };
    static constexpr int kMaxMeshes = 128;

    struct Subsystem {
        Mesh* (*create)() = nullptr;
        void (*release)(Mesh* m) = nullptr;
        // Vertices from client memory (attribute pointers already set).
        bool (*drawClient)(const void* vertices, uint32_t count, int32_t kind) = nullptr;
        // A range of the bound vertex buffer.
        bool (*drawRange)(uint32_t first, uint32_t count, int32_t kind) = nullptr;
    };

    static Mesh* createMesh();
    static void removeMesh(Mesh* mesh);
    static int getNumMeshes();
    static void initSubsystem(const Subsystem& subsystem);
    static bool isInitialized();
    static void shutdown();
    static bool drawVertices(const void* vertices, uint32_t count, int32_t kind);
    static bool drawVertexRange(uint32_t first, uint32_t count, int32_t kind);

    virtual void bind() = 0;
    virtual void draw() = 0;
    virtual void unbind() = 0;
    virtual void createImpl(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                            const void* indices, uint32_t indexCount, int32_t indexType) = 0;
    virtual void createImpl(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout) = 0;
    // The vertex build for a caller that measured the positions while writing them: the
    // bounds (size x, y, z, then minimum x, y, z) are taken as given, not recomputed.
    virtual void createImplWithBounds(const void* vertices, uint32_t vertexCount, int32_t kind,
                                      const VertexLayout& layout, const float bounds[6]) = 0;
    // The vertex build for a caller that writes the vertices in place: beginVertices gives
    // room for vertexCount vertices (the vertex buffer's own memory where it can be mapped),
    // endVertices makes them the mesh's vertices with the bounds measured on the way. Null
    // (and the error set) when there is no room; nothing may use the mesh in between.
    virtual void* beginVertices(uint32_t vertexCount, int32_t kind, const VertexLayout& layout) = 0;
    virtual bool endVertices(const float bounds[6]) = 0;

    uint32_t getVertexCount() const { return mVertexCount; }
    uint32_t getPrimitiveCount() const { return mPrimitiveCount; }
    uint32_t getIndexCount() const { return mIndexCount; }
    int32_t getKind() const { return mKind; }
    const VertexLayout& getLayout() const { return mLayout; }
    int32_t getError() const { return mError; }
    // Size x, y, z then minimum x, y, z.
    const float* getBounds() const { return mBounds; }

    ~Mesh() override;

protected:
    Mesh() = default;
    void computeBounds(const void* vertices);
    struct Buffer {
        uint32_t handle = 0;
        int32_t glValue = -1;
        uint32_t bytes = 0;  // size of the GL buffer, at least the data's
    };
    // Fills `buffer` with a static GL buffer; sets the error on failure.
    bool createBuffer(Buffer& buffer, bool indexBuffer, const void* data, uint32_t size);
    // Binds a static GL buffer of at least `size` bytes (a spare one when one fits) to its
    // target, filled with `data` when given; checkBuffer unbinds it and takes the GL error.
    void obtainBuffer(Buffer& buffer, bool indexBuffer, const void* data, uint32_t size);
    bool checkBuffer(Buffer& buffer, bool indexBuffer);
    // Gives a vertex buffer up for reuse by a later mesh (deleted at shutdown).
    static void recycleVertexBuffer(Buffer& buffer);

    uint32_t mVertexCount = 0;
    uint32_t mPrimitiveCount = 0;
    uint32_t mIndexCount = 0;
    int32_t mKind = pkNone;
    VertexLayout mLayout;
    int32_t mError = meOK;
    float mBounds[6] = {};
    Buffer mVertexBuffer;
    Buffer mIndexBuffer;
};
