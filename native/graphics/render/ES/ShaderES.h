#pragma once
// OpenGL implementation of Shader: a vertex and a fragment shader object and their program.

#include "graphics/render/Shader.h"

class ShaderES : public Shader {
public:
    explicit ShaderES(const char* name);
    ~ShaderES() override;

    void bind(const void* vertexBase) override;
    void unbind() override;
    int32_t getUniformLocation(const char* name) override;
    void setUniformParam(int32_t location, const void* data, int32_t kind, int32_t count) override;
    int32_t getAttributeLocation(uint32_t index) override;
    void createImpl(const char* vertexSource, uint32_t vertexLength, const char* fragmentSource,
                    uint32_t fragmentLength, const VertexLayout& layout, const char* const* attributeNames,
                    int attributeCount) override;

    uint32_t getProgram() const { return mProgram; }

    static Shader* factory(const char* name);
    static void destroyer(Shader* s);

private:
    uint32_t createShaderFromSource(uint32_t stage, const char* source, uint32_t length);

    uint32_t mVertexShader = 0;
    uint32_t mFragmentShader = 0;
    uint32_t mProgram = 0;
    int32_t mLocations[VertexLayout::kMaxAttributes];
};
