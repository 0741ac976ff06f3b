#pragma once
// What the three readers share: the whole file from the data storage, and a mesh made of
// the parsed vertices.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/render/Mesh.h"

namespace asset_file {

struct FreeDeleter {
    void operator()(char* p) const { free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

// The file's bytes, or null after logging `missingFormat` (one "%s": the path) when it is
// missing or empty.
inline Buffer read(const char* path, const char* missingFormat, uint32_t* size) {
    *size = 0;
    Buffer data(file::readData(file::stData, path, size));
    if (!data || *size == 0) {
        QUV_LOG_ERROR(missingFormat, path);
        return nullptr;
    }
    return data;
}

// A mesh of the vertices (and 16-bit indices when given), or null.
inline Mesh* upload(const void* vertices, uint32_t vertexCount, const VertexLayout& layout, const uint16_t* indices,
                    uint32_t indexCount) {
    Mesh* mesh = Mesh::createMesh();
    if (!mesh) return nullptr;
    if (indices)
        mesh->createImpl(vertices, vertexCount, pkTriangles, layout, indices, indexCount, Mesh::itUnsignedShort);
    else
        mesh->createImpl(vertices, vertexCount, pkTriangles, layout);
    if (mesh->getError() != Mesh::meOK) {
        mesh->release();
        return nullptr;
    }
    return mesh;
}

}  // namespace asset_file
