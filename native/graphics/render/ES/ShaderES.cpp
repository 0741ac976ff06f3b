#include "graphics/render/ES/ShaderES.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>

namespace {
const char kVersionLine[] = "#version 130\n";
// Vertex attribute arrays are context state, not program state: an array left enabled by
// another program would still be read from a stale client pointer, so bind enables
// exactly its own.
uint32_t gEnabledArrays = 0;

void enableArrays(uint32_t mask) {
    for (GLuint i = 0; i < 16; ++i) {
        const uint32_t bit = 1u << i;
        if ((mask & bit) && !(gEnabledArrays & bit)) glEnableVertexAttribArray(i);
        if (!(mask & bit) && (gEnabledArrays & bit)) glDisableVertexAttribArray(i);
    }
    gEnabledArrays = mask;
}
}  // namespace

Shader* ShaderES::factory(const char* name) { return new ShaderES(name); }
void ShaderES::destroyer(Shader* s) { delete s; }

ShaderES::ShaderES(const char* name) : Shader(name) {
    for (int32_t& l : mLocations) l = -1;
}

ShaderES::~ShaderES() {
    if (mVertexShader) glDeleteShader(mVertexShader);
    if (mFragmentShader) glDeleteShader(mFragmentShader);
    if (mProgram) glDeleteProgram(mProgram);
}

void ShaderES::bind(const void* vertexBase) {
    glUseProgram(mProgram);
    // A null base means offsets into the bound buffer.
    const uintptr_t base = reinterpret_cast<uintptr_t>(vertexBase);
    uint32_t mask = 0;
    for (uint32_t i = 0; i < mLayout.count; ++i)
        if (mLocations[i] >= 0 && mLocations[i] < 16) mask |= 1u << mLocations[i];
    enableArrays(mask);
    for (uint32_t i = 0; i < mLayout.count; ++i) {
        if (mLocations[i] < 0) continue;
        const VertexAttribute& a = mLayout.attrs[i];
        glVertexAttribPointer(static_cast<GLuint>(mLocations[i]), a.components, glComponentType(a.type), GL_FALSE,
                              mLayout.stride,
                              reinterpret_cast<const void*>(base + a.offset));
    }
}

void ShaderES::unbind() {
    glUseProgram(0);
    enableArrays(0);
}

int32_t ShaderES::getUniformLocation(const char* name) {
    if (!mProgram || !name) return -1;
    return glGetUniformLocation(mProgram, name);
}

int32_t ShaderES::getAttributeLocation(uint32_t index) {
    return index > 7 ? -1 : mLocations[index];
}

void ShaderES::setUniformParam(int32_t location, const void* data, int32_t kind, int32_t count) {
    if (location < 0 || !data || kind < 0 || kind > ukIVec4) {
        QUV_LOG_WARNING("Setup uniform param fail, because param is invalid!\n");
        return;
    }
    if (!mProgram) {
        QUV_LOG_WARNING("Setup uniform param fail, because shader program is invalid!\n");
        return;
    }
    const GLfloat* f = static_cast<const GLfloat*>(data);
    const GLint* i = static_cast<const GLint*>(data);
    switch (kind) {
        case ukFloat: glUniform1fv(location, count, f); break;
        case ukVec2: glUniform2fv(location, count, f); break;
        case ukVec3: glUniform3fv(location, count, f); break;
        case ukVec4: glUniform4fv(location, count, f); break;
        case ukMat2: glUniformMatrix2fv(location, count, GL_FALSE, f); break;
        case ukMat3: glUniformMatrix3fv(location, count, GL_FALSE, f); break;
        case ukMat4: glUniformMatrix4fv(location, count, GL_FALSE, f); break;
        case ukInt:
        case ukSampler: glUniform1iv(location, count, i); break;
        case ukIVec2: glUniform2iv(location, count, i); break;
        case ukIVec3: glUniform3iv(location, count, i); break;
        case ukIVec4: glUniform4iv(location, count, i); break;
        default: break;
    }
}

uint32_t ShaderES::createShaderFromSource(uint32_t stage, const char* source, uint32_t length) {
    GLuint sh = glCreateShader(stage);
    const GLchar* src = source;
    const GLint len = static_cast<GLint>(length);
    glShaderSource(sh, 1, &src, &len);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (ok) return sh;
    QUV_LOG_ERROR("Shader source:\n'%.*s'\n", static_cast<int>(length), source);
    char info[1024] = {};
    glGetShaderInfoLog(sh, sizeof(info), nullptr, info);
    QUV_LOG_ERROR("%s shader ('%s') has a compile error:\n'%s'\n", stage == GL_VERTEX_SHADER ? "Vertex" : "Fragment",
                  getName(), info);
    glDeleteShader(sh);
    return 0;
}

void ShaderES::createImpl(const char* vertexSource, uint32_t vertexLength, const char* fragmentSource,
                          uint32_t fragmentLength, const VertexLayout& layout, const char* const* attributeNames,
                          int attributeCount) {
    if (mVertexShader || mFragmentShader || mProgram) {
        QUV_LOG_ERROR("Create shader handle fail, because its already exists!\n");
        mError = seAlreadyExists;
        return;
    }
    if (!vertexSource || !vertexLength || !fragmentSource || !fragmentLength || !attributeNames ||
        attributeCount != layout.count || layout.count > VertexLayout::kMaxAttributes) {
        mError = seInvalidParams;
        QUV_LOG_ERROR("ShaderES creating failed, invalid params! shader name = %s\n", getName());
        return;
    }
    mVertexShader = createShaderFromSource(GL_VERTEX_SHADER, vertexSource, vertexLength);
    if (!mVertexShader) {
        mError = seCompile;
        return;
    }
    const size_t versionLen = sizeof(kVersionLine) - 1;
    char* fragment = static_cast<char*>(quv_malloc(static_cast<int>(fragmentLength + versionLen + 1)));
    if (!fragment) {
        mError = seOutOfMemory;
        return;
    }
    std::memset(fragment, 0, fragmentLength + versionLen + 1);
    std::memcpy(fragment, kVersionLine, versionLen);
    std::memcpy(fragment + versionLen, fragmentSource, fragmentLength);
    mFragmentShader =
        createShaderFromSource(GL_FRAGMENT_SHADER, fragment, static_cast<uint32_t>(fragmentLength + versionLen));
    std::free(fragment);
    if (!mFragmentShader) {
        mError = seCompile;
        return;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    mProgram = glCreateProgram();
    glAttachShader(mProgram, mVertexShader);
    glAttachShader(mProgram, mFragmentShader);
    glLinkProgram(mProgram);
    GLint linked = 0;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (glGetError() != GL_NO_ERROR || !linked) {
        char info[1024] = {};
        glGetProgramInfoLog(mProgram, sizeof(info), nullptr, info);
        QUV_LOG_ERROR("Shader '%s' failed to link:\n'%s'\n", getName(), info);
        // A program that did not link cannot be used; without it binds and uploads are refused.
        glDeleteProgram(mProgram);
        mProgram = 0;
        mError = seLink;
        return;
    }
    glUseProgram(mProgram);
    for (int i = 0; i < attributeCount; ++i) {
        if (layout.attrs[i].offset % 4 != 0)
            QUV_LOG_WARNING("Shader with name '%s' has not aligned by 4 bytes offset of attribute with name '%s'\n",
                            getName(), attributeNames[i]);
        const GLint loc = attributeNames[i] ? glGetAttribLocation(mProgram, attributeNames[i]) : -1;
        if (loc < 0) {
            QUV_LOG_ERROR("Couldn't find attribute location with name '%s' in shader '%s'\n",
                          attributeNames[i] ? attributeNames[i] : "null", getName());
            mError = seAttributeNotFound;
            glUseProgram(0);
            return;
        }
        mLocations[i] = loc;
    }
    glUseProgram(0);
    mLayout = layout;
}
