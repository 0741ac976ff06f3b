#pragma once
// Wavefront obj files of triangles with position, texture and normal numbers per corner.

#include <cstddef>
#include <vector>

class Mesh;
struct VertexLayout;

namespace obj_loader {

constexpr int kFloatsPerVertex = 8;  // position 3, uv 2, normal 3

const VertexLayout& meshLayout();
// Vertices of the whole file (three per face), positions turned to (z, y, -x).
bool parse(const char* data, size_t size, std::vector<float>* vertices);
Mesh* loadMesh(const char* path);

}  // namespace obj_loader
