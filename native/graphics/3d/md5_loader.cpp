#include "graphics/3d/md5_loader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/3d/MeshMender.h"
#include "graphics/3d/Model.h"
#include "graphics/3d/private/asset_file.h"
#include "graphics/3d/private/line_reader.h"
#include "graphics/render/Mesh.h"

namespace md5_loader {
namespace {

using math3d::Quat;
using math3d::Vec3;

struct TmpVert {
    float u = 0, v = 0;
    int32_t firstWeight = 0, count = 0;
};
struct TmpWeight {
    int32_t joint = 0;
    float bias = 0, pos[3] = {0, 0, 0};
};
struct TmpMesh {
    std::vector<TmpVert> verts;
    std::vector<int32_t> tris;  // three per triangle
    std::vector<TmpWeight> weights;
};

// A declared count can never exceed the bytes that would describe it.
bool sane(int32_t count, size_t size) { return count > 0 && size_t(count) <= size; }

// `numJoints`: the bones the file declared; a weight naming another bone (or one past the
// skinning palette) is dropped, since its number would index past the bone matrices.
void buildMesh(const std::vector<TmpMesh>& meshes, int32_t numJoints, MeshData* out) {
    const int32_t bones = std::min(numJoints, int32_t(Model::kMaxBones));
    bool strayJoint = false;
    std::vector<MeshMender::Vertex> verts;
    std::vector<uint32_t> indices;
    std::vector<std::array<float, 8>> influences;  // 4 bone numbers, 4 weights
    int32_t largest = 0;
    for (const TmpMesh& m : meshes) {
        for (size_t t = 0; t + 2 < m.tris.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const int32_t vi = m.tris[t + size_t(k)];
                MeshMender::Vertex v{};
                std::array<float, 8> inf{};
                if (vi >= 0 && size_t(vi) < m.verts.size()) {
                    const TmpVert& tv = m.verts[size_t(vi)];
                    v.s = tv.u;
                    v.t = tv.v;
                    int32_t used = 0;
                    for (int32_t w = 0; w < tv.count; ++w) {
                        const int64_t wi = int64_t(tv.firstWeight) + w;
                        if (wi < 0 || size_t(wi) >= m.weights.size()) break;
                        const TmpWeight& wt = m.weights[size_t(wi)];
                        if (wt.bias < 0.001f) continue;
                        if (wt.joint < 0 || wt.joint >= bones) {
                            strayJoint = true;
                            continue;
                        }
                        for (int c = 0; c < 3; ++c) v.pos[c] += wt.bias * wt.pos[c];
                        // Only four slots: the first four qualifying weights are kept.
                        if (used < 4) {
                            inf[size_t(used)] = float(wt.joint);
                            inf[size_t(4 + used)] = wt.bias;
                        }
                        ++used;
                    }
                    if (used > 4 && used > largest) largest = used;
                }
                indices.push_back(uint32_t(verts.size()));
                verts.push_back(v);
                influences.push_back(inf);
            }
        }
    }
    if (largest > 4) QUV_LOG_WARNING("Mesh has more than 4 bones on vertex (%d)!\n", largest);
    if (strayJoint) QUV_LOG_WARNING("Mesh has weights of bones outside its %d, they are dropped!\n", bones);
    std::vector<uint32_t> mapping;
    if (!MeshMender::Mend(verts, indices, mapping, 0.f, 0.f, 0.f, 1.f)) {
        QUV_LOG_ERROR("Couldn't mend mesh vertices\n");
        mapping.resize(verts.size());
        for (size_t i = 0; i < mapping.size(); ++i) mapping[i] = uint32_t(i);
    }
    out->vertices.clear();
    out->vertices.reserve(verts.size() * kFloatsPerVertex);
    for (size_t i = 0; i < verts.size(); ++i) {
        const MeshMender::Vertex& v = verts[i];
        const float head[8] = {v.pos[0], v.pos[1], v.pos[2], v.s, v.t, v.normal[0], v.normal[1], v.normal[2]};
        out->vertices.insert(out->vertices.end(), head, head + 8);
        const uint32_t src = i < mapping.size() && mapping[i] < influences.size() ? mapping[i] : 0;
        const std::array<float, 8> inf = influences.empty() ? std::array<float, 8>{} : influences[src];
        out->vertices.insert(out->vertices.end(), inf.begin(), inf.end());
    }
    out->indices.clear();
    out->indices.reserve(indices.size());
    for (uint32_t i : indices) out->indices.push_back(uint16_t(i));
}

}  // namespace

const VertexLayout& meshLayout() {
    static const VertexLayout layout = [] {
        VertexLayout l;
        l.stride = 64;
        l.add(vsPosition, 3, ctFloat, 0);
        l.add(vsTexCoord, 2, ctFloat, 12);
        l.add(vsNormal, 3, ctFloat, 20);
        l.add(vsBoneNumbers, 4, ctFloat, 32);
        l.add(vsBoneWeights, 4, ctFloat, 48);
        return l;
    }();
    return layout;
}

bool parseMesh(const char* data, size_t size, ModelBone* bones, int capacity, int* declaredBones, MeshData* out) {
    if (declaredBones) *declaredBones = 0;
    LineReader in(data, size);
    int32_t numJoints = 0;
    int32_t jointsRead = -1;  // numJoints when the joints block was read
    std::vector<TmpMesh> meshes;
    size_t meshCursor = 0;
    while (in.next()) {
        int32_t n = 0;
        if (sscanf(in.line(), " MD5Version %d", &n) == 1) {
            if (n != 10) {
                QUV_LOG_ERROR("Error: bad model version\n");
                return false;
            }
        } else if (sscanf(in.line(), " numJoints %d", &n) == 1) {
            numJoints = sane(n, size) ? n : 0;
        } else if (sscanf(in.line(), " numMeshes %d", &n) == 1) {
            if (sane(n, size)) meshes.assign(size_t(n), TmpMesh());
        } else if (in.startsWith("joints {")) {
            for (int32_t j = 0; j < numJoints && in.next(); ++j) {
                char name[512];
                int32_t parent = 0;
                float p[3], q[3];
                if (sscanf(in.line(), "%511s %d ( %f %f %f ) ( %f %f %f )", name, &parent, &p[0], &p[1], &p[2], &q[0],
                           &q[1], &q[2]) != 8)
                    continue;
                if (!bones || j >= capacity || j >= 32 || parent >= 24) continue;
                ModelBone& b = bones[j];
                b.parent = parent;
                char cut[32];
                snprintf(cut, sizeof cut, "%.31s", name);  // bone names keep 31 characters
                b.name = cut;
                Vec3 pos{p[0], p[1], p[2]};
                Quat rot{q[0], q[1], q[2], math3d::computeW(q[0], q[1], q[2])};
                // A parent not yet read (or out of range) leaves the joint as written.
                if (parent >= 0 && parent < j && parent < capacity) {
                    const ModelBone& pb = bones[parent];
                    pos = math3d::add(pb.pos, math3d::rotate(pb.orient, pos));
                    rot = math3d::mul(pb.orient, rot);
                }
                b.pos = pos;
                b.orient = rot;
            }
            jointsRead = numJoints;
            if (declaredBones) *declaredBones = numJoints;
        } else if (in.startsWith("mesh {")) {
            TmpMesh dummy;
            TmpMesh& m = meshCursor < meshes.size() ? meshes[meshCursor] : dummy;
            ++meshCursor;
            while (in.next() && in.line()[0] != '}') {
                const char* l = in.line();
                int32_t idx = 0, a = 0, b = 0, c = 0;
                float f[5];
                if (strstr(l, "shader ")) continue;
                if (sscanf(l, " numverts %d", &n) == 1) {
                    m.verts.assign(sane(n, size) ? size_t(n) : 0, TmpVert());
                } else if (sscanf(l, " numtris %d", &n) == 1) {
                    m.tris.assign(sane(n, size) ? size_t(n) * 3 : 0, 0);
                } else if (sscanf(l, " numweights %d", &n) == 1) {
                    m.weights.assign(sane(n, size) ? size_t(n) : 0, TmpWeight());
                } else if (sscanf(l, " vert %d ( %f %f ) %d %d", &idx, &f[0], &f[1], &a, &b) == 5) {
                    if (idx >= 0 && size_t(idx) < m.verts.size()) m.verts[size_t(idx)] = TmpVert{f[0], f[1], a, b};
                } else if (sscanf(l, " tri %d %d %d %d", &idx, &a, &b, &c) == 4) {
                    if (idx >= 0 && size_t(idx) * 3 < m.tris.size()) {
                        m.tris[size_t(idx) * 3] = a;
                        m.tris[size_t(idx) * 3 + 1] = b;
                        m.tris[size_t(idx) * 3 + 2] = c;
                    }
                } else if (sscanf(l, " weight %d %d %f ( %f %f %f )", &idx, &a, &f[0], &f[1], &f[2], &f[3]) == 6) {
                    if (idx >= 0 && size_t(idx) < m.weights.size())
                        m.weights[size_t(idx)] = TmpWeight{a, f[0], {f[1], f[2], f[3]}};
                }
            }
        }
    }
    // A count restated after the joints block must not widen the bones weights may name.
    buildMesh(meshes, jointsRead >= 0 ? jointsRead : numJoints, out);
    if (out->vertices.size() / kFloatsPerVertex > 65535) {
        QUV_LOG_ERROR("Mesh has too many vertices (%u) for 16-bit indices!\n",
                      unsigned(out->vertices.size() / kFloatsPerVertex));
        return false;
    }
    return true;
}

bool parseAnim(const char* data, size_t size, AnimData* out) {
    LineReader in(data, size);
    int32_t numFrames = 0, numJoints = 0, numComponents = 0;
    struct Hier {
        int32_t parent = -1, flags = 0, first = 0;
    };
    std::vector<Hier> hierarchy;
    std::vector<JointPose> base;
    std::vector<float> components;
    std::vector<std::vector<JointPose>> frames;
    out->frameRate = 0;
    while (in.next()) {
        int32_t n = 0;
        if (sscanf(in.line(), " MD5Version %d", &n) == 1) {
            if (n != 10) {
                QUV_LOG_ERROR("Error: bad animation version\n");
                return false;
            }
        } else if (const bool isFrames = sscanf(in.line(), " numFrames %d", &n) == 1;
                   isFrames || sscanf(in.line(), " numJoints %d", &n) == 1) {
            // Either count may come first or again: every frame always has room for every
            // declared joint, so the result holds exactly what the counts declare.
            (isFrames ? numFrames : numJoints) = sane(n, size) ? n : 0;
            if (size_t(numJoints) * size_t(numFrames) > (size_t(1) << 22)) {
                QUV_LOG_ERROR("Error: animation too large (%d frames, %d joints)\n", numFrames, numJoints);
                return false;
            }
            frames.assign(size_t(numFrames), std::vector<JointPose>(size_t(numJoints)));
            if (!isFrames) {
                hierarchy.assign(size_t(numJoints), Hier());
                base.assign(size_t(numJoints), JointPose());
            }
        } else if (sscanf(in.line(), " frameRate %d", &n) == 1) {
            out->frameRate = n;
        } else if (sscanf(in.line(), " numAnimatedComponents %d", &n) == 1) {
            numComponents = sane(n, size) ? n : 0;
            components.assign(size_t(numComponents), 0.f);
        } else if (in.startsWith("hierarchy {")) {
            for (size_t j = 0; j < hierarchy.size() && in.next(); ++j) {
                char name[512];
                Hier h;
                if (sscanf(in.line(), " %511s %d %d %d", name, &h.parent, &h.flags, &h.first) == 4) hierarchy[j] = h;
            }
        } else if (in.startsWith("bounds {")) {
            for (int32_t f = 0; f < numFrames && in.next(); ++f) {
            }
        } else if (strncmp(in.line(), "baseframe ", 10) == 0) {
            for (size_t j = 0; j < base.size() && in.next(); ++j) {
                float p[3], q[3];
                if (sscanf(in.line(), " ( %f %f %f ) ( %f %f %f )", &p[0], &p[1], &p[2], &q[0], &q[1], &q[2]) == 6)
                    base[j] = JointPose{{p[0], p[1], p[2]}, {q[0], q[1], q[2], math3d::computeW(q[0], q[1], q[2])}};
            }
        } else if (sscanf(in.line(), " frame %d", &n) == 1) {
            size_t taken = 0;
            while (taken < components.size() && in.next()) {
                float v[6];
                const int got = sscanf(in.line(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
                for (int k = 0; k < got && taken < components.size(); ++k) components[taken++] = v[k];
                if (got <= 0) break;
            }
            if (n < 0 || n >= numFrames) continue;
            std::vector<JointPose>& skel = frames[size_t(n)];
            for (size_t j = 0; j < skel.size(); ++j) {
                const Hier& h = hierarchy[j];
                float vals[6] = {base[j].pos.x, base[j].pos.y, base[j].pos.z, base[j].rot.x, base[j].rot.y, base[j].rot.z};
                int32_t k = 0;
                for (int bit = 0; bit < 6; ++bit) {
                    if (!(h.flags & (1 << bit))) continue;
                    const int64_t at = int64_t(h.first) + k++;
                    if (at >= 0 && size_t(at) < components.size()) vals[bit] = components[size_t(at)];
                }
                JointPose pose{{vals[0], vals[1], vals[2]}, {vals[3], vals[4], vals[5], math3d::computeW(vals[3], vals[4], vals[5])}};
                if (h.parent >= 0 && size_t(h.parent) < j) {
                    const JointPose& parent = skel[size_t(h.parent)];
                    pose.pos = math3d::add(parent.pos, math3d::rotate(math3d::normalize(parent.rot), pose.pos));
                    pose.rot = math3d::normalize(math3d::mul(parent.rot, pose.rot));
                }
                skel[j] = pose;
            }
        }
    }
    out->numFrames = uint32_t(numFrames);
    out->numJoints = uint32_t(numJoints);
    out->frames.clear();
    out->frames.reserve(size_t(numFrames) * size_t(numJoints));
    for (auto& f : frames) out->frames.insert(out->frames.end(), f.begin(), f.end());
    return true;
}

Mesh* loadMesh(const char* path, ModelBone* bones, int capacity, int* declaredBones) {
    uint32_t size = 0;
    asset_file::Buffer data = asset_file::read(path, "Error: couldn't open '%s'!\n", &size);
    MeshData md;
    if (!data || !parseMesh(data.get(), size, bones, capacity, declaredBones, &md)) return nullptr;
    return asset_file::upload(md.vertices.data(), uint32_t(md.vertices.size() / kFloatsPerVertex), meshLayout(),
                              md.indices.data(), uint32_t(md.indices.size()));
}

Anim* loadAnim(const char* path, const char* name) {
    uint32_t size = 0;
    asset_file::Buffer data = asset_file::read(path, "error: couldn't open '%s'!\n", &size);
    AnimData ad;
    if (!data || !parseAnim(data.get(), size, &ad)) return nullptr;
    return Anim::create(name, ad.numFrames, ad.numJoints, std::move(ad.frames), uint32_t(ad.frameRate));
}

}  // namespace md5_loader
