#pragma once
// Vertex layouts and primitive kinds shared by shaders, meshes, sprites and debug drawing.

#include <cstdint>

enum VertexSemantic : int32_t {
    vsPosition = 0,
    vsTexCoord = 1,
    vsColor = 2,
    vsNormal = 3,
    vsBoneNumbers = 4,
    vsBoneWeights = 5,
};

// Component types; the GL type comes from glComponentType.
enum ComponentType : int32_t {
    ctFloat = 0,
    ctInt = 1,
    ctUnsignedInt = 2,
    ctShort = 3,
    ctUnsignedShort = 4,
    ctByte = 5,
    ctUnsignedByte = 6,
};

enum PrimitiveKind : int32_t {
    pkTriangles = 0,
    pkTriangleStrip = 1,
    pkTriangleFan = 2,
    pkLines = 3,
    pkLineStrip = 4,
    pkLineLoop = 5,
    pkPoints = 6,
    pkNone = 7,
};

struct VertexAttribute {
    int32_t semantic = 0;
    uint16_t components = 0;
    int32_t type = ctFloat;
    uint16_t offset = 0;
};

struct VertexLayout {
    static constexpr int kMaxAttributes = 8;
    uint16_t stride = 0;
    uint16_t count = 0;
    VertexAttribute attrs[kMaxAttributes];

    void add(int32_t semantic, uint16_t components, int32_t type, uint16_t offset) {
        if (count >= kMaxAttributes) return;
        attrs[count++] = VertexAttribute{semantic, components, type, offset};
    }
};

// GL enum of a primitive kind; false for pkNone and anything beyond.
bool glPrimitiveMode(int32_t kind, uint32_t* outMode);
// GL enum of a component type (GL_FLOAT for an unknown one).
uint32_t glComponentType(int32_t type);
