#pragma once
// OpenGL implementation of Mesh: a static vertex buffer and an optional index buffer.

#include <cstdint>
#include <vector>

#include "graphics/render/Mesh.h"

class MeshES : public Mesh {
public:
    ~MeshES() override;
    void bind() override;
    void draw() override;
    void unbind() override;
    void createImpl(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                    const void* indices, uint32_t indexCount, int32_t indexType) override;
    void createImpl(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout) override;
    void createImplWithBounds(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                              const float bounds[6]) override;
    void* beginVertices(uint32_t vertexCount, int32_t kind, const VertexLayout& layout) override;
    bool endVertices(const float bounds[6]) override;

    uint32_t getVertexBuffer() const { return mVertexBuffer.handle; }
    uint32_t getIndexBuffer() const { return mIndexBuffer.handle; }

    // The subsystem operations the renderer installs.
    static Mesh::Subsystem subsystem();

private:
    void buildVertices(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                       const float* bounds);
    // Checks and takes the vertex count, kind and layout of a vertex build.
    bool setVertexFormat(uint32_t vertexCount, int32_t kind, const VertexLayout& layout);
    void fail(int32_t error) {
        mError = error;
        QUV_ASSERT(0);
    }
    enum class Writing : uint8_t { None, Mapped, Staged };
    Writing mWriting = Writing::None;
    // Where the buffer cannot be mapped, the vertices wait here for one upload.
    std::vector<uint8_t> mStaging;
};
