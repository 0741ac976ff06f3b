#include "graphics/2d/SSI/SSIEntityDefault.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/quv_log.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/3d/md5_loader.h"
#include "graphics/3d/obj_loader.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Shader.h"
#include "graphics/render/Texture.h"

namespace {

SSIEntityDefault::ShaderMaterial gMaterials[SSIEntityDefault::kNumMaterials];
bool gEntityDeferred = false;
bool gPending = false;

bool build(SSIEntityDefault::ShaderMaterial& sm, const char* name, const char* vs, const VertexLayout& layout,
           const char* const* attrs, int numAttrs, bool skinned) {
    if (sm.shader) return true;
    Shader* s = Shader::createFromFiles(name, vs, "shaders/glsl/entity.ps", layout, attrs, numAttrs);
    if (!s || s->getError() != Shader::seOK) {
        QUV_LOG_ERROR("Couldn't load shader!\n");
        if (s) s->release();
        return false;
    }
    sm.shader = s;
    sm.handles[SSIEntityDefault::hProjection] = s->getUniformLocation("projMat");
    sm.handles[SSIEntityDefault::hViewModel] = s->getUniformLocation("modelViewMat");
    sm.handles[SSIEntityDefault::hColor] = s->getUniformLocation("color");
    sm.handles[SSIEntityDefault::hTexture] = s->getUniformLocation("texture");
    if (skinned) sm.handles[SSIEntityDefault::hBones] = s->getUniformLocation("bones");
    return true;
}

}  // namespace

SSIEntityDefault::ShaderMaterial::ShaderMaterial() {
    for (int32_t& h : handles) h = -1;
}

SSIEntityDefault::ShaderMaterial::~ShaderMaterial() {
    if (shader) shader->release();
    shader = nullptr;
    reserved[0] = 0;
}

SSIEntityDefault::ShaderMaterial& SSIEntityDefault::get(int index) {
    compilePending();
    return gMaterials[index >= 0 && index < kNumMaterials ? index : 0];
}

void SSIEntityDefault::setDeferredCompile(bool on) { gEntityDeferred = on; }

void SSIEntityDefault::compilePending() {
    if (!gPending) return;
    gPending = false;
    gEntityDeferred = false;
    init();
}

bool SSIEntityDefault::init() {
    if (gEntityDeferred) {
        gPending = true;
        return true;
    }
    // One name per attribute of the mesh layouts, in layout order.
    static const char* const kStatic[] = {"position", "texCoord", "normal"};
    static const char* const kSkinned[] = {"position", "texCoord", "normal", "boneNumbers", "boneWeights"};
    const bool a = build(gMaterials[1], "entity", "shaders/glsl/entity.vs", obj_loader::meshLayout(), kStatic, 3, false);
    const bool b = build(gMaterials[2], "entity_skinned", "shaders/glsl/entitySkinned.vs", md5_loader::meshLayout(),
                         kSkinned, 5, true);
    return a && b;
}

void SSIEntityDefault::shutdown() {
    gPending = false;
    for (ShaderMaterial& sm : gMaterials) {
        if (sm.shader) sm.shader->release();
        sm.shader = nullptr;
        for (int32_t& h : sm.handles) h = -1;
    }
}

bool SSIEntityDefault::ShaderMaterial::apply(Entity* entity, const float* projection, const float* viewModel) {
    Model* model = entity->getModel();
    Material* material = entity->getMaterial() ? entity->getMaterial() : model->getMaterial();
    if (!material) {
        QUV_LOG_WARNING("Entity with model with name '%s' has no any material and skip for render!", model->getName());
        return false;
    }
    Mesh* mesh = model->getMesh();
    if (!mesh || !shader) {
        QUV_LOG_WARNING("Entity with model with name '%s' has no any mesh or shader and skip for render!",
                        model->getName());
        return false;
    }
    Render* r = Render::get();
    Render::State* rs = r ? &r->getState() : nullptr;
    if (!rs || rs->boundMesh != mesh) {
        mesh->bind();
        if (rs) {
            rs->boundMesh = mesh;
            rs->vertexBufferBound = false;
            rs->attributesCurrent = false;
        }
    }
    Texture* texture = material->getTexture();
    if (!rs || rs->boundTexture != texture) {
        QUV_ASSERT((!texture || !texture->isRT() || texture->isRTFilled()) &&
                   "you are trying to use RT too early! At first render to it something!");
        if (r) r->bindTexture(texture);
        else if (texture) texture->bind(0);
        if (rs) {
            rs->minFilter = rs->magFilter = 2;
            rs->wrapS = rs->wrapT = 3;
        }
    }
    // The attributes must point into this mesh's buffer, also when the shader stayed bound.
    if (!rs || rs->boundShader != shader || !rs->attributesCurrent || rs->boundVertexBase) {
        shader->bind(nullptr);
        if (rs) {
            rs->boundShader = shader;
            rs->boundVertexBase = nullptr;
            rs->attributesCurrent = true;
        }
    }
    const int32_t unit = 0;
    if (handles[hTexture] >= 0) shader->setUniformParam(handles[hTexture], &unit, ukInt, 1);
    if (handles[hProjection] >= 0) shader->setUniformParam(handles[hProjection], projection, ukMat4, 1);
    if (handles[hViewModel] >= 0) shader->setUniformParam(handles[hViewModel], viewModel, ukMat4, 1);
    if (handles[hColor] >= 0) shader->setUniformParam(handles[hColor], entity->getColor(), ukVec4, 1);
    if (handles[hBones] >= 0 && model->getNumBones() > 0 && entity->getJoints()) {
        glm::mat4 bones[Model::kMaxBones];
        for (int i = 0; i < model->getNumBones(); ++i) {
            const JointPose& j = entity->getJoints()[i];
            const glm::quat q(j.rot.w, j.rot.x, j.rot.y, j.rot.z);
            bones[i] = glm::translate(glm::mat4(1.f), glm::vec3(j.pos.x, j.pos.y, j.pos.z)) * glm::mat4_cast(q);
        }
        shader->setUniformParam(handles[hBones], glm::value_ptr(bones[0]), ukMat4, model->getNumBones());
    }
    return true;
}
