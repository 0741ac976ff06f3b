#pragma once
// Tangent-space mending: smooth normals, tangents and binormals per position, with
// vertices split where the faces meeting at a position disagree beyond a minimum cosine.

#include <cstdint>
#include <vector>

class MeshMender {
public:
    struct Vertex {
        float pos[3];
        float normal[3];
        float s, t;
        float tangent[3];
        float binormal[3];
    };

    // On success the input vertices keep their number and order, copies follow them, the
    // index list still holds three per triangle and `mapping` names each vertex's source.
    static bool Mend(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, std::vector<uint32_t>& mapping,
                     float minNormalsCreaseCosAngle, float minTangentsCreaseCosAngle,
                     float minBinormalsCreaseCosAngle, float weightNormalsByArea);
};
