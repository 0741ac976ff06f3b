#include "SSI/SpriteShaderInfo.h"

#include "Shader.h"

namespace {

struct KindState {
    Shader* shader = nullptr;
    int32_t projMat = -1;
    int32_t texture = -1;
    SpriteShaderInfo* instance = nullptr;
};

KindState gDefault;
KindState gStencil;

bool initKind(KindState& st, SpriteShaderInfo* instance, const char* name, const char* vs, const char* ps,
              const VertexLayout& layout, const char* const* attrs, int numAttrs) {
    st.shader = Shader::createFromFiles(name, vs, ps, layout, attrs, numAttrs);
    if (!st.shader || st.shader->getError() != Shader::seOK) {
        QUV_LOG_ERROR("Fail to create shader '%s' of sprite shader info!\n", name);
        if (st.shader) st.shader->release();
        st.shader = nullptr;
        instance->release();
        return false;
    }
    st.projMat = st.shader->getUniformLocation("projMat");
    st.texture = st.shader->getUniformLocation("texture");
    st.instance = instance;
    return true;
}

void shutdownKind(KindState& st) {
    if (st.instance) st.instance->release();
    if (st.shader) st.shader->release();
    st = KindState();
}

template <typename T>
T* obtainKind(KindState& st) {
    if (!st.instance) {
        QUV_LOG_ERROR("Fail to obtain, because it's not initialized!\n");
        return nullptr;
    }
    st.instance->addRef();
    return static_cast<T*>(st.instance);
}

void applyKind(KindState& st, const float* projection, const void* vertices) {
    if (!st.shader) return;
    st.shader->bind(vertices);
    if (projection) st.shader->setUniformParam(st.projMat, projection, ukMat4, 1);
    if (st.texture >= 0) {
        const int32_t unit = 0;
        st.shader->setUniformParam(st.texture, &unit, ukSampler, 1);
    }
}

}  // namespace

const VertexLayout& SpriteShaderInfo::spriteLayout() {
    static const VertexLayout layout = [] {
        VertexLayout l;
        l.stride = 32;
        l.add(vsPosition, 2, ctFloat, 0);
        l.add(vsTexCoord, 2, ctFloat, 8);
        l.add(vsColor, 4, ctFloat, 16);
        return l;
    }();
    return layout;
}

const VertexLayout& SpriteShaderInfo::stencilLayout() {
    static const VertexLayout layout = [] {
        VertexLayout l;
        l.stride = 8;
        l.add(vsPosition, 2, ctFloat, 0);
        return l;
    }();
    return layout;
}

bool SSISpriteDefault::init() {
    static const char* const kAttrs[] = {"position", "texCoord", "color"};
    return initKind(gDefault, new SSISpriteDefault(), "sprite", "shaders/glsl/sprite.vs", "shaders/glsl/sprite.ps",
                    spriteLayout(), kAttrs, 3);
}
void SSISpriteDefault::shutdown() { shutdownKind(gDefault); }
SSISpriteDefault* SSISpriteDefault::obtain() { return obtainKind<SSISpriteDefault>(gDefault); }
void SSISpriteDefault::apply(Sprite*, const float* projection, const void* vertices) {
    applyKind(gDefault, projection, vertices);
}

bool SSISpriteStencil::init() {
    static const char* const kAttrs[] = {"position"};
    return initKind(gStencil, new SSISpriteStencil(), "stencil", "shaders/glsl/stencil.vs",
                    "shaders/glsl/stencil.ps", stencilLayout(), kAttrs, 1);
}
void SSISpriteStencil::shutdown() { shutdownKind(gStencil); }
SSISpriteStencil* SSISpriteStencil::obtain() { return obtainKind<SSISpriteStencil>(gStencil); }
void SSISpriteStencil::apply(Sprite*, const float* projection, const void* vertices) {
    applyKind(gStencil, projection, vertices);
}
