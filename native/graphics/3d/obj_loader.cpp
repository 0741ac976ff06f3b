#include "graphics/3d/obj_loader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/3d/math3d.h"
#include "graphics/3d/private/asset_file.h"
#include "graphics/3d/private/line_reader.h"
#include "graphics/render/Mesh.h"

namespace obj_loader {
namespace {

// Rotation of `degrees` about `axis` as a quaternion (axis normalised only when needed).
math3d::Quat axisAngle(float degrees, math3d::Vec3 axis) {
    const float len = math3d::length(axis);
    if (std::fabs(len - 1.f) > 0.001f && len > 0.f) axis = math3d::scale(axis, 1.f / len);
    const float half = degrees * 0.017453292f * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

}  // namespace

const VertexLayout& meshLayout() {
    static const VertexLayout layout = [] {
        VertexLayout l;
        l.stride = 32;
        l.add(vsPosition, 3, ctFloat, 0);
        l.add(vsTexCoord, 2, ctFloat, 12);
        l.add(vsNormal, 3, ctFloat, 20);
        return l;
    }();
    return layout;
}

bool parse(const char* data, size_t size, std::vector<float>* vertices) {
    size_t numPos = 0, numNorm = 0, numTex = 0, numFaces = 0;
    {
        LineReader in(data, size);
        while (in.next()) {
            if (in.startsWith("v ")) ++numPos;
            else if (in.startsWith("vn ")) ++numNorm;
            else if (in.startsWith("vt ")) ++numTex;
            else if (in.startsWith("f ")) ++numFaces;
        }
    }
    // One table of three-float entries: positions, then normals, then texture coordinates.
    std::vector<float> table((numPos + numNorm + numTex) * 3, 0.f);
    float* pos = table.data();
    float* norm = pos + numPos * 3;
    float* tex = norm + numNorm * 3;
    size_t p = 0, n = 0, t = 0;
    vertices->clear();
    vertices->reserve(numFaces * 3 * kFloatsPerVertex);
    LineReader in(data, size);
    while (in.next()) {
        const char* l = in.line();
        if (in.startsWith("v ")) {
            if (sscanf(l, "v %f %f %f", &pos[p * 3], &pos[p * 3 + 1], &pos[p * 3 + 2]) != 3) {
                QUV_LOG_ERROR("Couldn't read position data!\n");
                return false;
            }
            ++p;
        } else if (in.startsWith("vn ")) {
            if (sscanf(l, "vn %f %f %f", &norm[n * 3], &norm[n * 3 + 1], &norm[n * 3 + 2]) != 3) {
                QUV_LOG_ERROR("Couldn't read normal data!\n");
                return false;
            }
            ++n;
        } else if (in.startsWith("vt ")) {
            if (sscanf(l, "vt %f %f %f", &tex[t * 3], &tex[t * 3 + 1], &tex[t * 3 + 2]) != 3) {
                QUV_LOG_ERROR("Couldn't read texture coords data!\n");
                return false;
            }
            ++t;
        } else if (in.startsWith("f ")) {
            int v[9];
            if (sscanf(l, "f %d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                       &v[8]) != 9) {
                QUV_LOG_ERROR("Couldn't read faces data!\n");
                return false;
            }
            for (int c = 2; c >= 0; --c) {
                const long pi = long(v[c * 3]) - 1, ti = long(v[c * 3 + 1]) - 1, ni = long(v[c * 3 + 2]) - 1;
                // A number naming no entry of its section is refused rather than read past the table.
                if (pi < 0 || size_t(pi) >= numPos || ti < 0 || size_t(ti) >= numTex || ni < 0 || size_t(ni) >= numNorm) {
                    QUV_LOG_ERROR("Couldn't read faces data!\n");
                    return false;
                }
                const float vert[8] = {pos[pi * 3],     pos[pi * 3 + 1],  pos[pi * 3 + 2], tex[ti * 3],
                                       1.f - tex[ti * 3 + 1], norm[ni * 3], norm[ni * 3 + 1], norm[ni * 3 + 2]};
                vertices->insert(vertices->end(), vert, vert + 8);
            }
        }
    }
    if (vertices->size() / kFloatsPerVertex != numFaces * 3) {
        QUV_LOG_ERROR("Couldn't read data!\n");
        return false;
    }
    const math3d::Quat q = axisAngle(90.f, {0.f, 1.f, 0.f});
    for (size_t i = 0; i < vertices->size(); i += kFloatsPerVertex) {
        const math3d::Vec3 r = math3d::rotate(q, {(*vertices)[i], (*vertices)[i + 1], (*vertices)[i + 2]});
        (*vertices)[i] = r.x;
        (*vertices)[i + 1] = r.y;
        (*vertices)[i + 2] = r.z;
    }
    return true;
}

Mesh* loadMesh(const char* path) {
    uint32_t size = 0;
    asset_file::Buffer data = asset_file::read(path, "Error: couldn't open '%s'!\n", &size);
    std::vector<float> vertices;
    if (!data || !parse(data.get(), size, &vertices)) return nullptr;
    return asset_file::upload(vertices.data(), uint32_t(vertices.size() / kFloatsPerVertex), meshLayout(), nullptr, 0);
}

}  // namespace obj_loader
