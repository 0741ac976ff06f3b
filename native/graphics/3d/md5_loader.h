#pragma once
// md5 (version 10) mesh and animation files.

#include <cstdint>
#include <vector>

#include "graphics/3d/Anim.h"
#include "graphics/3d/ModelBone.h"

class Mesh;
struct VertexLayout;

namespace md5_loader {

constexpr int kFloatsPerVertex = 16;  // position 3, uv 2, normal 3, bone numbers 4, weights 4

// The parsed, mended mesh before upload.
struct MeshData {
    std::vector<float> vertices;  // kFloatsPerVertex per vertex
    std::vector<uint16_t> indices;
};

// The parsed animation before it becomes an Anim.
struct AnimData {
    uint32_t numFrames = 0;
    uint32_t numJoints = 0;
    int32_t frameRate = 0;
    std::vector<JointPose> frames;  // frame-major
};

const VertexLayout& meshLayout();

// Parsers of whole file contents; the data need not end in a NUL. They log and return
// false on bad content.
bool parseMesh(const char* data, size_t size, ModelBone* bones, int capacity, int* declaredBones, MeshData* out);
bool parseAnim(const char* data, size_t size, AnimData* out);

Mesh* loadMesh(const char* path, ModelBone* bones, int capacity, int* declaredBones);
Anim* loadAnim(const char* path, const char* name);

}  // namespace md5_loader
