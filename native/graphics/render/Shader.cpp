#include "graphics/render/Shader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/containers/simple_array.h"
#include "core/file/file.h"

namespace {

simple_array<Shader*, Shader::kMaxShaders> gShaders;
Shader::Factory gShaderFactory = nullptr;
Shader::Destroyer gShaderDestroyer = nullptr;

Shader** shaderLowerBound(const char* name) {
    return std::lower_bound(gShaders.begin(), gShaders.end(), name,
                            [](const Shader* s, const char* n) { return std::strcmp(s->getName(), n) < 0; });
}

}  // namespace

Shader::~Shader() {
    // A shader released to zero leaves the table; removeShader took it out already.
    Shader** it = shaderLowerBound(getName());
    if (it != gShaders.end() && *it == this) gShaders.removeAt(static_cast<unsigned>(it - gShaders.begin()));
}

void Shader::initSubsystem(Factory factory, Destroyer destroyer) {
    gShaderFactory = factory;
    gShaderDestroyer = destroyer;
}

bool Shader::isInitialized() { return gShaderFactory != nullptr; }
int Shader::getNumShaders() { return static_cast<int>(gShaders.size()); }

void Shader::shutdown() {
    if (!gShaders.empty()) {
        QUV_LOG_ERROR("Not all shaders released while shutdown: %d\n", static_cast<int>(gShaders.size()));
        while (!gShaders.empty()) removeShader(gShaders[0]);
    }
    gShaderFactory = nullptr;
    gShaderDestroyer = nullptr;
}

Shader* Shader::findShader(const char* name) {
    if (!name || !*name) return nullptr;
    Shader** it = shaderLowerBound(name);
    return it != gShaders.end() && std::strcmp((*it)->getName(), name) == 0 ? *it : nullptr;
}

Shader* Shader::createShader(const char* name) {
    if (!gShaderFactory) {
        QUV_LOG_ERROR("Fail to create shader! Shader subsystem not initialized!\n");
        return nullptr;
    }
    if (!name || !*name || std::strlen(name) > 31) {
        QUV_LOG_ERROR("Fail to create shader! Shader name is invalid!\n");
        return nullptr;
    }
    if (gShaders.size() >= static_cast<unsigned>(kMaxShaders)) {
        QUV_LOG_ERROR("Fail to create shader! Max number of  shaders reached!\n");
        return nullptr;
    }
    if (findShader(name)) {
        QUV_LOG_ERROR("Fail to create shader! Shader with name '%s' already exist!\n", name);
        return nullptr;
    }
    Shader* s = gShaderFactory(name);
    if (!s) return nullptr;
    Shader** where = shaderLowerBound(name);
    if (!gShaders.insert(where, s)) {
        gShaderDestroyer(s);
        return nullptr;
    }
    return s;
}

Shader* Shader::createFromFiles(const char* name, const char* vertexFile, const char* fragmentFile,
                                const VertexLayout& layout, const char* const* attributeNames, int attributeCount) {
    Shader* s = createShader(name);
    if (!s) return nullptr;
    if (!vertexFile || !fragmentFile || !file::exists(file::stData, vertexFile) ||
        !file::exists(file::stData, fragmentFile)) {
        s->mError = seFileNotFound;
        return s;
    }
    uint32_t vsLen = 0, psLen = 0;
    char* vs = file::readData(file::stData, vertexFile, &vsLen);
    char* ps = file::readData(file::stData, fragmentFile, &psLen);
    s->createImpl(vs, vs ? vsLen : 0, ps, ps ? psLen : 0, layout, attributeNames, attributeCount);
    std::free(vs);
    std::free(ps);
    return s;
}

void Shader::removeShader(Shader* shader) {
    if (!shader) return;
    if (!gShaderDestroyer) {
        QUV_LOG_ERROR("Fail to remove shader '%s'! Shader subsystem not initialized!\n", shader->getName());
        return;
    }
    Shader** it = shaderLowerBound(shader->getName());
    if (it == gShaders.end() || *it != shader)
        QUV_LOG_ERROR("Fail to remove shader from list! Shader with name '%s' not found!\n", shader->getName());
    else
        gShaders.removeAt(static_cast<unsigned>(it - gShaders.begin()));
    gShaderDestroyer(shader);
}
