#include "graphics/2d/SSI/SpriteShaderInfo.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/file/file.h"
#include "core/quv_log.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Render.h"
#include "graphics/render/Shader.h"

namespace {

constexpr int kMaxUniforms = 3;

// What a kind's program is built from (static strings and tables of the kind's init).
struct KindSource {
    const char* initName = nullptr;
    const char* name = nullptr;
    const char* vs = nullptr;
    const char* ps = nullptr;
    const VertexLayout* layout = nullptr;
    const char* const* attrs = nullptr;
    int numAttrs = 0;
    const char* const* uniforms = nullptr;
    int numUniforms = 0;
};

struct KindState {
    Shader* shader = nullptr;
    int32_t uniforms[kMaxUniforms] = {-1, -1, -1};
    SpriteShaderInfo* instance = nullptr;
    bool pending = false;  // files checked and instance made; the program comes on first use
    KindSource source;
};

KindState gDefault, gColorMatrix, gMesh, gBatching, gStencil;
bool gDeferred = false;

bool ready(const KindState& st) { return st.shader || st.pending; }

bool compileKind(KindState& st) {
    st.pending = false;
    const KindSource& k = st.source;
    Shader* shader = Shader::createFromFiles(k.name, k.vs, k.ps, *k.layout, k.attrs, k.numAttrs);
    bool ok = shader && shader->getError() == Shader::seOK;
    if (!ok) {
        quv_log(elError, __FILE__, k.initName, __LINE__, "Couldn't load shader!\n");
    } else {
        for (int i = 0; i < k.numUniforms; ++i) {
            st.uniforms[i] = shader->getUniformLocation(k.uniforms[i]);
            if (st.uniforms[i] < 0) ok = false;
        }
        if (!ok)
            quv_log(elError, __FILE__, k.initName, __LINE__, "Couldn't load shader! Fail to get uniform handles!\n");
    }
    if (!ok) {
        if (shader) shader->release();
        for (int32_t& u : st.uniforms) u = -1;
        return false;
    }
    st.shader = shader;
    return true;
}

bool initKind(KindState& st, const char* initName, const char* name, const char* vs, const char* ps,
              const VertexLayout& layout, const char* const* attrs, int numAttrs, const char* const* uniforms,
              int numUniforms, SpriteShaderInfo* (*makeInstance)()) {
    if (ready(st)) return true;
    if (!file::exists(file::stData, vs) || !file::exists(file::stData, ps)) {
        quv_log(elError, __FILE__, initName, __LINE__, "Couldn't load shader, because files do not exist!\n");
        return false;
    }
    st.source = KindSource{initName, name, vs, ps, &layout, attrs, numAttrs, uniforms, numUniforms};
    if (gDeferred) {
        st.pending = true;
    } else if (!compileKind(st)) {
        return false;
    }
    st.instance = makeInstance ? makeInstance() : nullptr;
    return true;
}

void shutdownKind(KindState& st) {
    if (st.instance) st.instance->release();
    if (st.shader) st.shader->release();
    st = KindState();
}

template <typename T>
T* obtainKind(KindState& st, const char* obtainName) {
    if (!st.instance || !ready(st)) {
        quv_log(elError, __FILE__, obtainName, __LINE__, "Fail to obtain, because it's not initialized!\n");
        return nullptr;
    }
    st.instance->addRef();
    return static_cast<T*>(st.instance);
}

enum class Bound { none, already, now };

// Makes the kind's shader the renderer's current one with `vertices` as the attribute base;
// binds only when the shader, the base or the bound vertex buffer changed.
Bound bindKind(KindState& st, const void* vertices) {
    if (st.pending) compileKind(st);
    if (!st.shader) {
        QUV_ASSERT(!"msShader");
        return Bound::none;
    }
    Render* r = Render::get();
    Render::State* rs = r ? &r->getState() : nullptr;
    if (rs && rs->boundShader == st.shader && rs->boundVertexBase == vertices && rs->attributesCurrent)
        return Bound::already;
    st.shader->bind(vertices);
    if (rs) {
        rs->boundShader = st.shader;
        rs->boundVertexBase = vertices;
        rs->attributesCurrent = true;
    }
    return Bound::now;
}

const int32_t kUnit0 = 0;
const char* const kSpriteAttrs[] = {"position", "texCoord", "color"};

}  // namespace

void SpriteShaderInfo::setDeferredCompile(bool on) { gDeferred = on; }

void SpriteShaderInfo::compilePending() {
    for (KindState* st : {&gDefault, &gColorMatrix, &gMesh, &gBatching, &gStencil})
        if (st->pending) compileKind(*st);
}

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

const VertexLayout& SpriteShaderInfo::meshSpriteLayout() {
    static const VertexLayout layout = [] {
        VertexLayout l;
        l.stride = 16;
        l.add(vsPosition, 2, ctFloat, 0);
        l.add(vsTexCoord, 2, ctFloat, 8);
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

void SpriteShaderInfo::spriteTransform(const Sprite* sprite, const float* projection, float* out16) {
    glm::mat4 m = projection ? glm::make_mat4(projection) : glm::mat4(1.f);
    if (!sprite) {
        memcpy(out16, glm::value_ptr(m), sizeof(float) * 16);
        return;
    }
    Render* r = Render::get();
    const float c = r ? r->getLayerScale(sprite->getLayer()) : 1.f;
    float x = c * sprite->getPosition()[0], y = c * sprite->getPosition()[1];
    if (r && sprite->hasFlag(SPRITE_FLAG_SCREEN_FIXED)) {
        const glm::vec2 centre = r->getView().getCenter(), offset = r->getView().getOffset();
        const glm::vec2 screen = r->getScaledScreenSize();
        x += centre.x + offset.x - screen.x / 2;
        y += centre.y + offset.y - screen.y / 2;
    }
    m = glm::translate(m, glm::vec3(x, y, 0.f));
    if (sprite->getRotation() != 0.f) m = glm::rotate(m, sprite->getRotation() * 0.017453292f, glm::vec3(0.f, 0.f, 1.f));
    const float* s = sprite->getScale();
    if (s[0] != 1.f || s[1] != 1.f) {
        m[0] *= s[0];
        m[1] *= s[1];
    }
    m[0] *= c;
    m[1] *= c;
    memcpy(out16, glm::value_ptr(m), sizeof(float) * 16);
}

// ---- default ----

bool SSISpriteDefault::init() {
    static const char* const kUniforms[] = {"projMat", "texture"};
    return initKind(gDefault, "SSISpriteDefault::init", "sprite", "shaders/glsl/sprite.vs", "shaders/glsl/sprite.ps",
                    spriteLayout(), kSpriteAttrs, 3, kUniforms, 2,
                    []() -> SpriteShaderInfo* { return new SSISpriteDefault(); });
}
void SSISpriteDefault::shutdown() { shutdownKind(gDefault); }
SSISpriteDefault* SSISpriteDefault::obtain() { return obtainKind<SSISpriteDefault>(gDefault, "SSISpriteDefault::obtain"); }
void SSISpriteDefault::apply(Sprite*, const float* projection, const void* vertices) {
    if (bindKind(gDefault, vertices) != Bound::now) return;
    if (projection) gDefault.shader->setUniformParam(gDefault.uniforms[0], projection, ukMat4, 1);
    gDefault.shader->setUniformParam(gDefault.uniforms[1], &kUnit0, ukSampler, 1);
}

// ---- colour matrix ----

SSISpriteColorMatrix::SSISpriteColorMatrix() : SpriteShaderInfo(kColorMatrix) {
    for (int i = 0; i < 16; ++i) mMatrix[i] = (i % 5 == 0) ? 1.f : 0.f;
}

bool SSISpriteColorMatrix::init() {
    static const char* const kUniforms[] = {"projMat", "colormatrix", "texture"};
    return initKind(gColorMatrix, "SSISpriteColorMatrix::init", "hue_sprite", "shaders/glsl/sprite.vs",
                    "shaders/glsl/rotate_hue.ps", spriteLayout(), kSpriteAttrs, 3, kUniforms, 3, nullptr);
}
void SSISpriteColorMatrix::shutdown() { shutdownKind(gColorMatrix); }

SSISpriteColorMatrix* SSISpriteColorMatrix::obtain(Sprite* sprite) {
    if (!sprite) return nullptr;
    SpriteShaderInfo* current = sprite->getShaderInfo();
    if (current && current->getKind() == kColorMatrix) return static_cast<SSISpriteColorMatrix*>(current);
    if (!ready(gColorMatrix)) {
        quv_log(elError, __FILE__, "SSISpriteColorMatrix::obtain", __LINE__,
                "Fail to obtain, because it's not initialized!\n");
        return nullptr;
    }
    SSISpriteColorMatrix* info = new SSISpriteColorMatrix();
    sprite->setShaderInfo(info);
    info->release();
    return info;
}

bool SSISpriteColorMatrix::isCompatible(const SpriteShaderInfo* other) const {
    if (!other || other->getKind() != kColorMatrix) return false;
    const float* m = static_cast<const SSISpriteColorMatrix*>(other)->mMatrix;
    for (int i = 0; i < 16; ++i)
        if (m[i] != mMatrix[i]) return false;
    return true;
}

void SSISpriteColorMatrix::setHueSaturationBrightness(float hue, float saturation, float brightness) {
    glm::mat4 m(1.f);
    if (hue != 0.f) {
        const float c = std::cos(hue), s = std::sin(hue);
        glm::mat4 n(1.f);
        // Rows applied to (r, g, b); glm indexes [column][row].
        const float rows[3][3] = {
            {0.213f + 0.787f * c - 0.213f * s, 0.715f - 0.715f * c - 0.715f * s, 0.072f - 0.072f * c + 0.928f * s},
            {0.213f - 0.213f * c + 0.143f * s, 0.715f + 0.285f * c + 0.140f * s, 0.072f - 0.072f * c - 0.283f * s},
            {0.213f - 0.213f * c - 0.787f * s, 0.715f - 0.715f * c + 0.715f * s, 0.072f + 0.928f * c + 0.072f * s}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) n[col][r] = rows[r][col];
        m = m * n;
    }
    if (saturation != -1.f) {
        const float k = 1.f - saturation;
        const float w[3] = {0.3086f * k, 0.6094f * k, 0.082f * k};
        glm::mat4 n(1.f);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) n[col][r] = w[col] + (r == col ? saturation : 0.f);
        m = m * n;
    }
    if (brightness != 0.f) {
        glm::mat4 n(1.f);
        n[3] = glm::vec4(brightness, brightness, brightness, 1.f);
        m = m * n;
    }
    memcpy(mMatrix, glm::value_ptr(m), sizeof mMatrix);
}

void SSISpriteColorMatrix::apply(Sprite*, const float* projection, const void* vertices) {
    const Bound bound = bindKind(gColorMatrix, vertices);
    if (bound == Bound::none) return;
    if (bound == Bound::now) {
        if (projection) gColorMatrix.shader->setUniformParam(gColorMatrix.uniforms[0], projection, ukMat4, 1);
        gColorMatrix.shader->setUniformParam(gColorMatrix.uniforms[2], &kUnit0, ukSampler, 1);
    }
    gColorMatrix.shader->setUniformParam(gColorMatrix.uniforms[1], mMatrix, ukMat4, 1);
}

// ---- mesh sprite ----

bool SSISpriteMesh::init() {
    static const char* const kAttrs[] = {"position", "texCoord"};
    static const char* const kUniforms[] = {"mvp", "color", "texture"};
    return initKind(gMesh, "SSISpriteMesh::init", "meshSprite", "shaders/glsl/meshSprite.vs",
                    "shaders/glsl/meshSprite.ps", meshSpriteLayout(), kAttrs, 2, kUniforms, 3,
                    []() -> SpriteShaderInfo* { return new SSISpriteMesh(); });
}
void SSISpriteMesh::shutdown() { shutdownKind(gMesh); }
SSISpriteMesh* SSISpriteMesh::obtain() { return obtainKind<SSISpriteMesh>(gMesh, "SSISpriteMesh::obtain"); }
void SSISpriteMesh::apply(Sprite* sprite, const float* projection, const void* vertices) {
    const Bound bound = bindKind(gMesh, vertices);
    if (bound == Bound::none) return;
    if (bound == Bound::now) gMesh.shader->setUniformParam(gMesh.uniforms[2], &kUnit0, ukSampler, 1);
    float mvp[16];
    spriteTransform(sprite, projection, mvp);
    gMesh.shader->setUniformParam(gMesh.uniforms[0], mvp, ukMat4, 1);
    static const float kWhite[4] = {1.f, 1.f, 1.f, 1.f};
    gMesh.shader->setUniformParam(gMesh.uniforms[1], sprite ? sprite->getColor() : kWhite, ukVec4, 1);
}

// ---- static batches ----

bool SSISpriteBatching::init() {
    static const char* const kUniforms[] = {"projMat", "u_color", "u_texture"};
    return initKind(gBatching, "SSISpriteBatching::init", "sprite_batching", "shaders/glsl/sprite.vs",
                    "shaders/glsl/spriteColor.ps", spriteLayout(), kSpriteAttrs, 3, kUniforms, 3,
                    []() -> SpriteShaderInfo* { return new SSISpriteBatching(); });
}
void SSISpriteBatching::shutdown() { shutdownKind(gBatching); }
SSISpriteBatching* SSISpriteBatching::obtain() {
    return obtainKind<SSISpriteBatching>(gBatching, "SSISpriteBatching::obtain");
}
void SSISpriteBatching::apply(Sprite* sprite, const float* projection, const void* vertices) {
    const Bound bound = bindKind(gBatching, vertices);
    if (bound == Bound::none) return;
    if (bound == Bound::now) gBatching.shader->setUniformParam(gBatching.uniforms[2], &kUnit0, ukSampler, 1);
    float m[16];
    spriteTransform(sprite, projection, m);
    gBatching.shader->setUniformParam(gBatching.uniforms[0], m, ukMat4, 1);
    static const float kWhite[4] = {1.f, 1.f, 1.f, 1.f};
    gBatching.shader->setUniformParam(gBatching.uniforms[1], sprite ? sprite->getColor() : kWhite, ukVec4, 1);
}

// ---- stencil ----

bool SSISpriteStencil::init() {
    static const char* const kAttrs[] = {"position"};
    static const char* const kUniforms[] = {"projMat"};
    return initKind(gStencil, "SSISpriteStencil::init", "stencil", "shaders/glsl/stencil.vs", "shaders/glsl/stencil.ps",
                    stencilLayout(), kAttrs, 1, kUniforms, 1,
                    []() -> SpriteShaderInfo* { return new SSISpriteStencil(); });
}
void SSISpriteStencil::shutdown() { shutdownKind(gStencil); }
SSISpriteStencil* SSISpriteStencil::obtain() { return obtainKind<SSISpriteStencil>(gStencil, "SSISpriteStencil::obtain"); }
void SSISpriteStencil::apply(Sprite*, const float* projection, const void* vertices) {
    if (bindKind(gStencil, vertices) != Bound::now) return;
    if (projection) gStencil.shader->setUniformParam(gStencil.uniforms[0], projection, ukMat4, 1);
}
