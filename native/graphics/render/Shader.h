#pragma once
// Named GPU programs built from a vertex and a fragment source, in one table sorted by name.

#include <cstdint>

#include "core/containers/RefCount.h"
#include "core/containers/simple_string.h"
#include "graphics/render/VertexLayout.h"

enum UniformKind : int32_t {
    ukFloat = 0,
    ukVec2 = 1,
    ukVec3 = 2,
    ukVec4 = 3,
    ukMat2 = 4,
    ukMat3 = 5,
    ukMat4 = 6,
    ukInt = 7,
    ukSampler = 8,
    ukIVec2 = 9,
    ukIVec3 = 10,
    ukIVec4 = 11,
};

class Shader : public RefCount {
public:
    enum Error : int32_t {
        seOK = 0,
        seCompile = 1,
        seLink = 2,
        seInvalidParams = 3,
        seAttributeNotFound = 4,
        seAlreadyExists = 5,
        seFileNotFound = 6,
        seOutOfMemory = 7,
    };
    static constexpr int kMaxShaders = 32;

    using Factory = Shader* (*)(const char* name);
    using Destroyer = void (*)(Shader* s);

    static Shader* createShader(const char* name);
    // The program of two data-storage files; callers test getError() (0 success).
    static Shader* createFromFiles(const char* name, const char* vertexFile, const char* fragmentFile,
                                   const VertexLayout& layout, const char* const* attributeNames, int attributeCount);
    static void removeShader(Shader* shader);
    static Shader* findShader(const char* name);
    static int getNumShaders();

    static void initSubsystem(Factory factory, Destroyer destroyer);
    static bool isInitialized();
    static void shutdown();

    const char* getName() const { return mName.c_str(); }
    const VertexLayout& getLayout() const { return mLayout; }
    int32_t getError() const { return mError; }

    // Uses the program and points every attribute at `vertexBase` (+ its offset).
    virtual void bind(const void* vertexBase) = 0;
    virtual void unbind() = 0;
    virtual int32_t getUniformLocation(const char* name) = 0;
    virtual void setUniformParam(int32_t location, const void* data, int32_t kind, int32_t count) = 0;
    virtual int32_t getAttributeLocation(uint32_t index) = 0;
    virtual void createImpl(const char* vertexSource, uint32_t vertexLength, const char* fragmentSource,
                            uint32_t fragmentLength, const VertexLayout& layout, const char* const* attributeNames,
                            int attributeCount) = 0;

    ~Shader() override;

protected:
    explicit Shader(const char* name) : mName(name) {}

    simple_string<32> mName;
    VertexLayout mLayout;
    int32_t mError = seOK;
};
