#include "graphics/3d/MeshMender.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "graphics/3d/math3d.h"

using math3d::Vec3;

namespace {

struct Face {
    Vec3 normal, tangent, binormal;  // area-weighted
    Vec3 unitNormal, unitTangent, unitBinormal;
};

Vec3 v3(const float* f) { return {f[0], f[1], f[2]}; }
void store(float* dst, const Vec3& v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

bool compatible(const Vec3& a, const Vec3& b, float minCos) {
    // A zero vector agrees with everything.
    if (math3d::dot(a, a) == 0.f || math3d::dot(b, b) == 0.f) return true;
    return math3d::dot(a, b) >= minCos;
}

}  // namespace

bool MeshMender::Mend(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, std::vector<uint32_t>& mapping,
                      float minNormalsCos, float minTangentsCos, float minBinormalsCos, float weightByArea) {
    mapping.clear();
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    const size_t numFaces = indices.size() / 3;
    std::vector<Face> faces(numFaces);
    for (size_t f = 0; f < numFaces; ++f) {
        const Vertex& a = vertices[indices[f * 3]];
        const Vertex& b = vertices[indices[f * 3 + 1]];
        const Vertex& c = vertices[indices[f * 3 + 2]];
        const Vec3 e1 = math3d::sub(v3(b.pos), v3(a.pos));
        const Vec3 e2 = math3d::sub(v3(c.pos), v3(a.pos));
        Face& face = faces[f];
        face.normal = math3d::cross(e1, e2);
        const float s1 = b.s - a.s, t1 = b.t - a.t, s2 = c.s - a.s, t2 = c.t - a.t;
        const float det = s1 * t2 - s2 * t1;
        if (det != 0.f) {
            const float r = 1.f / det;
            face.tangent = math3d::scale(math3d::sub(math3d::scale(e1, t2), math3d::scale(e2, t1)), r);
            face.binormal = math3d::scale(math3d::sub(math3d::scale(e2, s1), math3d::scale(e1, s2)), r);
        }
        face.unitNormal = math3d::normalize(face.normal);
        face.unitTangent = math3d::normalize(face.tangent);
        face.unitBinormal = math3d::normalize(face.binormal);
        if (weightByArea <= 0.f) {
            face.normal = face.unitNormal;
            face.tangent = face.unitTangent;
            face.binormal = face.unitBinormal;
        }
    }
    // Faces touching each position.
    std::map<std::tuple<float, float, float>, std::vector<uint32_t>> byPosition;
    for (size_t f = 0; f < numFaces; ++f) {
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = vertices[indices[f * 3 + size_t(k)]];
            auto& list = byPosition[{v.pos[0], v.pos[1], v.pos[2]}];
            if (list.empty() || list.back() != f) list.push_back(uint32_t(f));
        }
    }
    const size_t numInput = vertices.size();
    mapping.resize(numInput);
    for (size_t i = 0; i < numInput; ++i) mapping[i] = uint32_t(i);
    // The first corner that reaches a vertex gives it its vectors; a later corner whose
    // vectors differ gets a copy.
    std::vector<bool> assigned(numInput, false);
    for (size_t f = 0; f < numFaces; ++f) {
        for (int k = 0; k < 3; ++k) {
            uint32_t& index = indices[f * 3 + size_t(k)];
            const Vertex src = vertices[index];
            const Face& own = faces[f];
            Vec3 n, t, b;
            for (uint32_t other : byPosition[{src.pos[0], src.pos[1], src.pos[2]}]) {
                const Face& o = faces[other];
                if (compatible(own.unitNormal, o.unitNormal, minNormalsCos)) n = math3d::add(n, o.normal);
                if (compatible(own.unitTangent, o.unitTangent, minTangentsCos)) t = math3d::add(t, o.tangent);
                if (compatible(own.unitBinormal, o.unitBinormal, minBinormalsCos)) b = math3d::add(b, o.binormal);
            }
            Vertex mended = src;
            store(mended.normal, math3d::normalize(n));
            store(mended.tangent, math3d::normalize(t));
            store(mended.binormal, math3d::normalize(b));
            if (!assigned[index]) {
                assigned[index] = true;
                vertices[index] = mended;
                continue;
            }
            const Vertex& cur = vertices[index];
            if (memcmp(cur.normal, mended.normal, sizeof mended.normal) == 0 &&
                memcmp(cur.tangent, mended.tangent, sizeof mended.tangent) == 0 &&
                memcmp(cur.binormal, mended.binormal, sizeof mended.binormal) == 0)
                continue;
            const uint32_t source = mapping[index];
            vertices.push_back(mended);
            mapping.push_back(source);
            index = uint32_t(vertices.size() - 1);
        }
    }
    return true;
}
