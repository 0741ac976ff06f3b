#include "graphics/resource_kinds.h"

#include "common/resource_loader.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"

namespace graphics {
namespace {
namespace rl = resource_loader;

bool loadAtlas(const char* name, const char* directory, int storage, void**) {
    return Material::loadAtlas(name, directory, storage);
}
bool unloadAtlas(const char* name, void*) { return Material::unloadAtlas(name); }

bool loadMaterial(const char* name, const char* directory, int storage, void** object) {
    Material* m = Material::createFromFile(name, directory, storage);
    *object = m;
    return m != nullptr;
}
bool unloadMaterial(const char*, void* object) {
    if (object) static_cast<Material*>(object)->release();
    return true;
}

bool loadModel(const char* name, const char* directory, int, void** object) {
    *object = Model::load(name, directory);
    return *object != nullptr;
}
void releaseModel(void* object) { static_cast<Model*>(object)->release(); }

// Same file rules as the models' own animation loading.
bool loadAnimation(const char* name, const char* directory, int, void** object) {
    *object = Model::loadAnimation(name, directory);
    return *object != nullptr;
}
void releaseAnimation(void* object) { static_cast<Anim*>(object)->release(); }

}  // namespace

void registerResourceKinds() {
    // Models and animations cannot be unloaded by a pass: their kinds have no unload.
    rl::setKind(rl::rtAtlas, {&loadAtlas, &unloadAtlas, nullptr});
    rl::setKind(rl::rtMaterial, {&loadMaterial, &unloadMaterial, nullptr});
    rl::setKind(rl::rtModel, {&loadModel, nullptr, &releaseModel});
    rl::setKind(rl::rtAnimation, {&loadAnimation, nullptr, &releaseAnimation});
}

}  // namespace graphics
