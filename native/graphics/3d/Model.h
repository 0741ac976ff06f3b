#pragma once
// A mesh with an optional material, up to 32 animations sorted by name and a bind-pose
// skeleton of at most 24 bones. Models are registered by name in one table of 64.

#include <cstdint>

#include "core/containers/RefCount.h"
#include "core/containers/simple_string.h"
#include "graphics/3d/ModelBone.h"

class Anim;
class Material;
class Mesh;

class Model : public RefCount {
public:
    static constexpr int kMaxBones = 24;
    static constexpr int kMaxAnimations = 32;
    static constexpr int kMaxModels = 64;

    // Registers a new model; null when a model of that name exists.
    static Model* create(const char* name, Mesh* mesh, const ModelBone* bones, int numBones);
    // Reads "<folder>/<name>" (".obj" when the name has no extension, md5 for any other
    // than ".obj"); the model is named after that path, so every file gets its own model.
    static Model* load(const char* name, const char* folder);
    static Anim* loadAnimation(const char* name, const char* folder);
    static int getNumModels();

    const char* getName() const { return mName.c_str(); }
    Mesh* getMesh() const { return mMesh; }
    Material* getMaterial() const { return mMaterial; }
    void setMaterial(Material* material);
    bool hasBones() const { return mHasBones; }
    int getNumBones() const { return mNumBones; }
    const ModelBone& getBone(int i) const { return mBones[i]; }

    // Takes a reference; false when full or an animation of that name is held.
    bool addAnimation(Anim* anim);
    int findAnimation(const char* name) const;
    Anim* getAnimation(int index) const;
    int getNumAnimations() const { return mNumAnims; }

protected:
    ~Model() override;

private:
    Model() = default;

    bool mHasBones = false;
    simple_string<256> mName;
    Mesh* mMesh = nullptr;
    Material* mMaterial = nullptr;
    Anim* mAnims[kMaxAnimations] = {};
    int mNumAnims = 0;
    int mNumBones = 0;
    ModelBone mBones[kMaxBones];
};

namespace model_path {
// The extension of a name: from its last '.' after the first character, or "".
const char* extension(const char* name);
// "<folder>/<name><ext>" (folder and slash left out when the folder is empty).
void build(const char* folder, const char* name, const char* ext, simple_string<256>& out);
}  // namespace model_path
