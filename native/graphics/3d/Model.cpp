#include "graphics/3d/Model.h"

#include <algorithm>
#include <cstring>

#include "core/containers/simple_array.h"
#include "core/quv_log.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/md5_loader.h"
#include "graphics/3d/obj_loader.h"
#include "graphics/Material.h"
#include "graphics/render/Mesh.h"

namespace {

simple_array<Model*, Model::kMaxModels> gModels;

// Lower bound of `name` in the sorted table.
int lowerBound(const char* name) {
    int lo = 0, hi = int(gModels.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (strcmp(gModels[mid]->getName(), name) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

}  // namespace

namespace model_path {

const char* extension(const char* name) {
    if (!name || !*name) return "";
    const char* dot = strrchr(name + 1, '.');
    return dot ? dot : "";
}

void build(const char* folder, const char* name, const char* ext, simple_string<256>& out) {
    out.assign("");
    if (folder && *folder) out.appendFormat("%s/", folder);
    out.appendFormat("%s%s", name, ext);
}

}  // namespace model_path

int Model::getNumModels() { return int(gModels.size()); }

Model* Model::create(const char* name, Mesh* mesh, const ModelBone* bones, int numBones) {
    if (!name) return nullptr;
    const int where = lowerBound(name);
    if (where < int(gModels.size()) && strcmp(gModels[where]->getName(), name) == 0) {
        QUV_LOG_ERROR("Model with name '%s' already exists, adding failed!\n", name);
        return nullptr;
    }
    Model* model = new Model();
    model->mName = name;
    model->mMesh = mesh;
    if (mesh) mesh->addRef();
    if (bones && numBones > 0) {
        model->mHasBones = true;
        model->mNumBones = std::min(numBones, kMaxBones);
        for (int i = 0; i < model->mNumBones; ++i) model->mBones[i] = bones[i];
        if (numBones > kMaxBones)
            QUV_LOG_ERROR("Number of bones (%d) is greater than max allowed (%d) in model with name '%s'!!!\n", numBones,
                          kMaxBones, name);
    }
    for (int i = model->mNumBones; i < kMaxBones; ++i) {
        model->mBones[i] = ModelBone();
        model->mBones[i].orient = math3d::Quat{0.f, 0.f, 0.f, 0.f};
    }
    gModels.insert(gModels.begin() + where, model);
    return model;
}

Model::~Model() {
    const int where = lowerBound(mName.c_str());
    if (where < int(gModels.size()) && gModels[where] == this) gModels.removeAt(unsigned(where));
    else QUV_LOG_ERROR("Fail to remove model from list! Model with name '%s' not found!\n", mName.c_str());
    for (int i = 0; i < mNumAnims; ++i) mAnims[i]->release();
    if (mMaterial) mMaterial->release();
    if (mMesh) mMesh->release();
}

void Model::setMaterial(Material* material) {
    if (material) material->addRef();
    if (mMaterial) mMaterial->release();
    mMaterial = material;
}

bool Model::addAnimation(Anim* anim) {
    if (!anim || mNumAnims >= kMaxAnimations || findAnimation(anim->getName()) >= 0) return false;
    int where = 0;
    while (where < mNumAnims && strcmp(mAnims[where]->getName(), anim->getName()) < 0) ++where;
    for (int i = mNumAnims; i > where; --i) mAnims[i] = mAnims[i - 1];
    mAnims[where] = anim;
    anim->addRef();
    ++mNumAnims;
    return true;
}

int Model::findAnimation(const char* name) const {
    if (!name) return -1;
    int lo = 0, hi = mNumAnims - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = strcmp(mAnims[mid]->getName(), name);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

Anim* Model::getAnimation(int index) const { return index >= 0 && index < mNumAnims ? mAnims[index] : nullptr; }

Model* Model::load(const char* name, const char* folder) {
    if (!name) return nullptr;
    const char* ext = model_path::extension(name);
    simple_string<256> path;
    const bool isObj = !*ext || strcmp(ext, ".obj") == 0;
    model_path::build(folder, name, *ext ? "" : ".obj", path);
    Mesh* mesh = nullptr;
    ModelBone bones[32];
    int declared = 0;
    if (isObj) {
        mesh = obj_loader::loadMesh(path.c_str());
    } else {
        for (ModelBone& b : bones) b = ModelBone();
        mesh = md5_loader::loadMesh(path.c_str(), bones, 32, &declared);
    }
    if (!mesh) {
        QUV_LOG_ERROR("Can't load mesh '%s'!\n", path.c_str());
        return nullptr;
    }
    Model* model = Model::create(path.c_str(), mesh, isObj ? nullptr : bones, declared);
    mesh->release();
    if (!model) QUV_LOG_ERROR("Can't load mesh '%s'!\n", path.c_str());
    return model;
}

Anim* Model::loadAnimation(const char* name, const char* folder) {
    if (!name) return nullptr;
    const char* ext = model_path::extension(name);
    if (*ext && strcmp(ext, ".md5anim") != 0) {
        QUV_LOG_ERROR("file extension '%s' not much extension for 3d animations(.md5anim only).\n", ext);
        return nullptr;
    }
    simple_string<256> path;
    model_path::build(folder, name, *ext ? "" : ".md5anim", path);
    Anim* anim = md5_loader::loadAnim(path.c_str(), name);
    if (!anim) QUV_LOG_ERROR("Can't load animation '%s'!\n", path.c_str());
    return anim;
}
