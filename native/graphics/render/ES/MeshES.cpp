#include "graphics/render/ES/MeshES.h"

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
    if (mWriting == Writing::Mapped) {
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.handle);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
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

bool MeshES::setVertexFormat(uint32_t vertexCount, int32_t kind, const VertexLayout& layout) {
    if (mVertexBuffer.handle || mWriting != Writing::None) {
        QUV_LOG_ERROR("Create mesh vertex buffer fail, because its already exists!\n");
        fail(meAlreadyExists);
        return false;
    }
    if (vertexCount == 0 || kind < 0 || kind >= pkNone || layout.stride == 0 || layout.count == 0 ||
        layout.count > VertexLayout::kMaxAttributes) {
        fail(meInvalidParams);
        return false;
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
        return false;
    }
    uint32_t mode = 0;
    glPrimitiveMode(kind, &mode);
    mVertexBuffer.glValue = static_cast<int32_t>(mode);
    return true;
}

void MeshES::buildVertices(const void* vertices, uint32_t vertexCount, int32_t kind, const VertexLayout& layout,
                           const float* bounds) {
    // An existing buffer is reported before missing vertices.
    if (!vertices && !mVertexBuffer.handle) {
        fail(meInvalidParams);
        return;
    }
    if (!setVertexFormat(vertexCount, kind, layout)) return;
    if (bounds)
        std::memcpy(mBounds, bounds, sizeof(mBounds));
    else
        computeBounds(vertices);
    if (!createBuffer(mVertexBuffer, false, vertices, vertexCount * layout.stride)) QUV_ASSERT(0);
}

void* MeshES::beginVertices(uint32_t vertexCount, int32_t kind, const VertexLayout& layout) {
    if (!setVertexFormat(vertexCount, kind, layout)) return nullptr;
    const uint32_t size = vertexCount * layout.stride;
    obtainBuffer(mVertexBuffer, false, nullptr, size);
    // Invalidating lets the driver hand out the storage without waiting for earlier draws.
    void* p = glMapBufferRange ? glMapBufferRange(GL_ARRAY_BUFFER, 0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)
                               : nullptr;
    if (p) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        mWriting = Writing::Mapped;
        return p;
    }
    if (!checkBuffer(mVertexBuffer, false)) return nullptr;
    mStaging.resize(size);
    mWriting = Writing::Staged;
    return mStaging.data();
}

bool MeshES::endVertices(const float bounds[6]) {
    if (mWriting == Writing::None) {
        fail(meInvalidParams);
        return false;
    }
    std::memcpy(mBounds, bounds, sizeof(mBounds));
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.handle);
    bool kept = true;
    if (mWriting == Writing::Mapped) {
        // False when the storage was lost while mapped (a mode switch): the vertices are gone.
        kept = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mStaging.size()), mStaging.data());
        std::vector<uint8_t>().swap(mStaging);
    }
    mWriting = Writing::None;
    if (!checkBuffer(mVertexBuffer, false)) return false;
    if (!kept) {
        mVertexBuffer.bytes = 0;
        mError = meAPIError;
        return false;
    }
    return true;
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
