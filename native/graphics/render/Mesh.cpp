#include "graphics/render/Mesh.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/event.h"

namespace {
simple_array<Mesh*, Mesh::kMaxMeshes> gMeshes;
Mesh::Subsystem gSubsystem;
bool gInstalled = false;

// Vertex buffers of released meshes, kept for the next mesh of a similar size: rebuilt
// static batches then refill a buffer instead of allocating and clearing a new one.
struct SpareBuffer {
    uint32_t handle;
    uint32_t bytes;
};
constexpr size_t kMaxSpareBuffers = 16;
constexpr uint64_t kMaxSpareBytes = 16u << 20;
std::vector<SpareBuffer> gSpareBuffers;
uint64_t gSpareBytes = 0;

void dropOldestSpareBuffer() {
    glDeleteBuffers(1, &gSpareBuffers.front().handle);
    gSpareBytes -= gSpareBuffers.front().bytes;
    gSpareBuffers.erase(gSpareBuffers.begin());
}

void deleteSpareBuffers() {
    while (!gSpareBuffers.empty()) dropOldestSpareBuffer();
}
// A fixed component count lets the per-vertex copy become plain loads.
template <uint32_t N>
void growBounds(const uint8_t* p, uint32_t count, uint32_t stride, float* mn, float* mx) {
    for (uint32_t v = 0; v < count; ++v, p += stride) {
        float c[N];
        std::memcpy(c, p, sizeof(c));
        for (uint32_t k = 0; k < N; ++k) {
            mn[k] = std::min(mn[k], c[k]);
            mx[k] = std::max(mx[k], c[k]);
        }
    }
}
}  // namespace

bool glPrimitiveMode(int32_t kind, uint32_t* outMode) {
    static const uint32_t kModes[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_LINES,
                                      GL_LINE_STRIP, GL_LINE_LOOP,      GL_POINTS};
    if (kind < 0 || kind >= pkNone) return false;
    *outMode = kModes[kind];
    return true;
}

uint32_t glComponentType(int32_t type) {
    static const uint32_t kTypes[] = {GL_FLOAT, GL_INT, GL_UNSIGNED_INT, GL_SHORT,
                                      GL_UNSIGNED_SHORT, GL_BYTE, GL_UNSIGNED_BYTE};
    return type >= 0 && type < ARR_SZ(kTypes) ? kTypes[type] : GL_FLOAT;
}

Mesh::~Mesh() {
    for (unsigned i = 0; i < gMeshes.size(); ++i)
        if (gMeshes[i] == this) {
            gMeshes.removeAtSwap(i);
            break;
        }
}

void Mesh::initSubsystem(const Subsystem& subsystem) {
    gSubsystem = subsystem;
    gInstalled = subsystem.create != nullptr;
}

bool Mesh::isInitialized() { return gInstalled; }
int Mesh::getNumMeshes() { return static_cast<int>(gMeshes.size()); }

void Mesh::shutdown() {
    if (!gMeshes.empty()) {
        QUV_LOG_ERROR("Not all meshes released while shutdown: %d\n", static_cast<int>(gMeshes.size()));
        while (!gMeshes.empty()) removeMesh(gMeshes[0]);
    }
    deleteSpareBuffers();
    gSubsystem = Subsystem();
    gInstalled = false;
}

void Mesh::recycleVertexBuffer(Buffer& buffer) {
    if (!buffer.handle) return;
    if (gInstalled && buffer.bytes && buffer.bytes <= kMaxSpareBytes) {
        while (!gSpareBuffers.empty() &&
               (gSpareBuffers.size() >= kMaxSpareBuffers || gSpareBytes + buffer.bytes > kMaxSpareBytes))
            dropOldestSpareBuffer();
        gSpareBuffers.push_back(SpareBuffer{buffer.handle, buffer.bytes});
        gSpareBytes += buffer.bytes;
    } else {
        glDeleteBuffers(1, &buffer.handle);
    }
    buffer.handle = 0;
    buffer.bytes = 0;
}

Mesh* Mesh::createMesh() {
    if (!gInstalled) {
        QUV_LOG_ERROR("Fail to create mesh! Mesh subsystem not initialized!\n");
        return nullptr;
    }
    if (!gMeshes.canAdd()) {
        QUV_LOG_ERROR("Fail to create mesh! Max number of meshes reached!\n");
        return nullptr;
    }
    Mesh* m = gSubsystem.create();
    if (m && !gMeshes.add(m)) {
        gSubsystem.release(m);
        return nullptr;
    }
    return m;
}

void Mesh::removeMesh(Mesh* mesh) {
    if (!mesh) return;
    if (!gInstalled) {
        QUV_LOG_ERROR("Fail to remove mesh! Mesh subsystem not initialized!\n");
        return;
    }
    unsigned i = 0;
    while (i < gMeshes.size() && gMeshes[i] != mesh) ++i;
    if (i < gMeshes.size())
        gMeshes.removeAtSwap(i);
    else
        QUV_LOG_ERROR("Fail to remove mesh from list! Mesh not found!\n");
    gSubsystem.release(mesh);
}

bool Mesh::drawVertices(const void* vertices, uint32_t count, int32_t kind) {
    return gSubsystem.drawClient && gSubsystem.drawClient(vertices, count, kind);
}

bool Mesh::drawVertexRange(uint32_t first, uint32_t count, int32_t kind) {
    return gSubsystem.drawRange && gSubsystem.drawRange(first, count, kind);
}

void Mesh::computeBounds(const void* vertices) {
    std::memset(mBounds, 0, sizeof(mBounds));
    const VertexAttribute* pos = nullptr;
    for (uint32_t i = 0; i < mLayout.count; ++i)
        if (mLayout.attrs[i].semantic == vsPosition) {
            pos = &mLayout.attrs[i];
            break;
        }
    if (!pos) {
        QUV_ASSERT(!"Fail to find position attribute in mesh vertices!");
        return;
    }
    if (pos->type != ctFloat) {
        QUV_ASSERT(!"Position attribute has unsupported component type!");
        return;
    }
    if (pos->components < 2) {
        QUV_ASSERT(!"Position attribute has invalid components count!");
        return;
    }
    const uint32_t comps = std::min<uint32_t>(pos->components, 3);
    float mn[3] = {1000000.f, 1000000.f, 1000000.f}, mx[3] = {-1000000.f, -1000000.f, -1000000.f};
    const uint8_t* p = static_cast<const uint8_t*>(vertices) + pos->offset;
    if (comps == 2)
        growBounds<2>(p, mVertexCount, mLayout.stride, mn, mx);
    else
        growBounds<3>(p, mVertexCount, mLayout.stride, mn, mx);
    for (uint32_t k = 0; k < comps; ++k) {
        mBounds[k] = mx[k] - mn[k];
        mBounds[3 + k] = mn[k];
    }
}

bool Mesh::createBuffer(Buffer& buffer, bool indexBuffer, const void* data, uint32_t size) {
    if (!data || !size) {
        mError = meInvalidParams;
        return false;
    }
    obtainBuffer(buffer, indexBuffer, data, size);
    return checkBuffer(buffer, indexBuffer);
}

void Mesh::obtainBuffer(Buffer& buffer, bool indexBuffer, const void* data, uint32_t size) {
    const GLenum target = indexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    while (glGetError() != GL_NO_ERROR) {
    }
    // A spare buffer no more than twice the size is refilled in place.
    auto spare = gSpareBuffers.end();
    if (!indexBuffer)
        for (auto it = gSpareBuffers.begin(); it != gSpareBuffers.end(); ++it)
            if (it->bytes >= size && it->bytes / 2 <= size && (spare == gSpareBuffers.end() || it->bytes < spare->bytes))
                spare = it;
    if (spare != gSpareBuffers.end()) {
        buffer.handle = spare->handle;
        buffer.bytes = spare->bytes;
        gSpareBytes -= spare->bytes;
        gSpareBuffers.erase(spare);
        glBindBuffer(target, buffer.handle);
        if (data) glBufferSubData(target, 0, size, data);
    } else {
        glGenBuffers(1, &buffer.handle);
        buffer.bytes = size;
        glBindBuffer(target, buffer.handle);
        glBufferData(target, size, data, GL_STATIC_DRAW);
    }
}

bool Mesh::checkBuffer(Buffer& buffer, bool indexBuffer) {
    glBindBuffer(indexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, 0);
    const GLenum err = glGetError();
    // A buffer whose fill failed holds nothing worth reusing.
    if (err != GL_NO_ERROR) buffer.bytes = 0;
    if (err == GL_OUT_OF_MEMORY) {
        int32_t payload = -1;
        EventManager::instance()->sendEvent(EVENT_MEMORY_ALLOCATION_FAILURE, &payload);
        mError = meOutOfMemory;
        return false;
    }
    if (err != GL_NO_ERROR) {
        mError = meAPIError;
        return false;
    }
    return true;
}
