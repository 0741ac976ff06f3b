#include "ES/MeshES.h"

#include <GL/glew.h>

#include <cstring>

namespace {

Mesh* createES() { return new MeshES(); }
void releaseES(Mesh* m) { delete m; }

bool drawClientES(const void*, uint32_t count, int32_t kind) {
    uint32_t mode = 0;
    if (!glPrimitiveMode(kind, &mode)) return false;
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    return glGetError() == GL_NO_ERROR;
}

bool drawRangeES(uint32_t first, uint32_t count, int32_t kind) {
    uint32_t mode = 0;
    if (!glPrimitiveMode(kind, &mode)) return false;
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

Mesh::Subsystem MeshES::subsystem() {
    Mesh::Subsystem s;
    s.create = createES;
    s.release = releaseES;
    s.drawClient = drawClientES;
    s.drawRange = drawRangeES;
    return s;
}

MeshES::~MeshES() {
    recycleVertexBuffer(mVertexBuffer);
    if (mIndexBuffer.handle) glDeleteBuffers(1, &mIndexBuffer.handle);
}

void MeshES::bind() {
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.handle);
    if (mIndexBuffer.handle) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer.handle);
}

void MeshES::draw() {
    if (mKind < 0 || mKind >= pkNone) return;
    if (mIndexBuffer.handle)
        glDrawElements(static_cast<GLenum>(mVertexBuffer.glValue), static_cast<GLsizei>(mIndexCount),
                       static_cast<GLenum>(mIndexBuffer.glValue), nullptr);
    else
        glDrawArrays(static_cast<GLenum>(mVertexBuffer.glValue), 0, static_cast<GLsizei>(mVertexCount));
}

void MeshES::unbind() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshES::createImpl(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout) {
    buildVertices(vertices, vertexCount, kind, layout, nullptr);
}

void MeshES::createImplWithBounds(const void* vertices, uint32_t vertexCount, int32_t kind,
                                  const VertexLayout& layout, const float bounds[6]) {
    buildVertices(vertices, vertexCount, kind, layout, bounds);
}

void MeshES::buildVertices(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                           const float* bounds) {
    if (mVertexBuffer.handle) {
        QUV_LOG_ERROR("Create mesh vertex buffer fail, because its already exists!\n");
        fail(meAlreadyExists);
        return;
    }
    if (!vertices || vertexCount == 0 || kind < 0 || kind >= pkNone || layout.stride == 0 || layout.count == 0 ||
        layout.count > VertexLayout::kMaxAttributes) {
        fail(meInvalidParams);
        return;
    }
    mVertexCount = vertexCount;
    mKind = kind;
    mPrimitiveCount = 0;
    mLayout = layout;
    const uint32_t n = mIndexCount ? mIndexCount : vertexCount;
    bool ok = true;
    switch (kind) {
        case pkTriangles: ok = n % 3 == 0; mPrimitiveCount = n / 3; break;
        case pkTriangleStrip:
        case pkTriangleFan: ok = n >= 3; mPrimitiveCount = n - 2; break;
        case pkLines: ok = n % 2 == 0; mPrimitiveCount = n / 2; break;
        case pkLineStrip: ok = n >= 1; mPrimitiveCount = n - 1; break;
        default: mPrimitiveCount = n; break;
    }
    if (!ok) {
        mPrimitiveCount = 0;
        fail(meInvalidParams);
        return;
    }
    uint32_t mode = 0;
    glPrimitiveMode(kind, &mode);
    mVertexBuffer.glValue = static_cast<int32_t>(mode);
    if (bounds)
        std::memcpy(mBounds, bounds, sizeof(mBounds));
    else
        computeBounds(vertices);
    if (!createBuffer(mVertexBuffer, false, vertices, vertexCount * layout.stride)) QUV_ASSERT(0);
}

void MeshES::createImpl(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                        const void* indices, uint32_t indexCount, int32_t indexType) {
    if (mIndexBuffer.handle) {
        QUV_LOG_ERROR("Create mesh index buffer fail, because its already exists!\n");
        fail(meAlreadyExists);
        return;
    }
    if (indexType < 0) {
        fail(meInvalidIndexType);
        return;
    }
    if (!indices || indexCount == 0 || indexType > itUnsignedShort) {
        fail(meInvalidParams);
        return;
    }
    mIndexCount = indexCount;
    mIndexBuffer.glValue = indexType == itUnsignedByte ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT;
    createImpl(vertices, vertexCount, kind, layout);
    if (mError != meOK) return;
    if (!createBuffer(mIndexBuffer, true, indices, indexCount * (indexType == itUnsignedByte ? 1 : 2))) QUV_ASSERT(0);
}
