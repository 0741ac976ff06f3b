#include "graphics/Material.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/task.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/render/Texture.h"

namespace {

std::vector<Material*> gMaterials;
task::CriticalSection* gLock = nullptr;
uint32_t (*gRunNumberQuery)() = nullptr;

uint32_t runNumber() { return gRunNumberQuery ? gRunNumberQuery() : 0; }

std::vector<Material*>::iterator lowerBound(const char* name) {
    return std::lower_bound(gMaterials.begin(), gMaterials.end(), name,
                            [](const Material* m, const char* n) { return std::strcmp(m->getName(), n) < 0; });
}

Material* findLocked(const char* name) {
    auto it = lowerBound(name);
    return it != gMaterials.end() && std::strcmp((*it)->getName(), name) == 0 ? *it : nullptr;
}

void postAtlasProblem(int32_t code, const char* text) {
    AtlasProblemEvent ev{code, simple_string<128>()};
    ev.text.append(text ? text : "", static_cast<unsigned>(std::min<size_t>(text ? std::strlen(text) : 0, 127)));
    EventManager::instance()->sendEvent(EVENT_ATLAS_LOAD_FAILED, &ev);
}

}  // namespace

void Material::init() {
    if (!gLock) gLock = task::createCriticalSection();
}

task::CriticalSection* Material::getLock() { return gLock; }
void Material::setRunNumberQuery(uint32_t (*query)()) { gRunNumberQuery = query; }

int Material::getNumMaterials() {
    task::ScopedLock lock(gLock);
    return static_cast<int>(gMaterials.size());
}

void Material::shutdown() {
    {
        task::ScopedLock lock(gLock);
        if (!gMaterials.empty()) {
            QUV_LOG_ERROR("Not all materials released while shutdown: %d\n", static_cast<int>(gMaterials.size()));
            while (!gMaterials.empty()) {
                QUV_LOG_WARNING("forgotten: '%s'\n", gMaterials.front()->getName());
                remove(gMaterials.front());
            }
        }
    }
    task::deleteCriticalSection(gLock);
    gLock = nullptr;
}

Material::Material(Texture* texture, const char* name) : mName(name), mTexture(texture) {
    if (mTexture) mTexture->addRef();
}

Material::~Material() {
    {
        // A material released to zero leaves the list; remove took it out already.
        task::ScopedLock lock(gLock);
        auto it = lowerBound(getName());
        if (it != gMaterials.end() && *it == this) gMaterials.erase(it);
    }
    if (mTexture) mTexture->release();
}

uint32_t Material::getWidth() const {
    if (!mTexture) return 0;
    return static_cast<uint32_t>((mX2 - mX1) * static_cast<float>(mTexture->getWidth()));
}

uint32_t Material::getHeight() const {
    if (!mTexture) return 0;
    return static_cast<uint32_t>((mY2 - mY1) * static_cast<float>(mTexture->getHeight()));
}

Material* Material::create(Texture* texture, const char* name) {
    task::ScopedLock lock(gLock);
    simple_string<160> full;
    if (!name)
        full.format("%s%d", "_mat_", nextAutoNameCounter());
    else if (std::strlen(name) > 128) {
        QUV_LOG_ERROR("Fail to create material! Name '%s' is too long!\n", name);
        return nullptr;
    } else
        full.assign(name);
    simple_string<128> matName;
    matName.append(full.c_str(), std::min<unsigned>(full.length(), 127));
    if (!texture) {
        QUV_LOG_ERROR("Fail to create material with name '%s'! Texture was not specified!\n", matName.c_str());
        return nullptr;
    }
    if (Material* existing = findLocked(matName.c_str())) {
        QUV_LOG_WARNING(
            "Material with name '%s' already exists!\nCurrent texture for material is '%s'\nRequired texture for "
            "material is '%s'\n",
            matName.c_str(), existing->mTexture ? existing->mTexture->getName() : "null", texture->getName());
        existing->addRef();
        return existing;
    }
    Material* m = new Material(texture, matName.c_str());
    gMaterials.insert(lowerBound(m->getName()), m);
    return m;
}

Material* Material::createFromFile(const char* name, const char* folder, int storage) {
    const uint32_t run = runNumber();
    TextureLoader* loader = TextureLoader::loadByName(name, folder, storage);
    if (runNumber() != run) {
        if (loader) loader->release();
        return nullptr;
    }
    if (!loader || loader->status != 0) {
        QUV_LOG_ERROR("Create material from filename '%s' fail. Error is '%s'.\n", name ? name : "null",
                      loader ? TextureLoader::getStatusText(loader->status) : "null");
        if (loader) loader->release();
        return nullptr;
    }
    uint32_t w = loader->width, h = loader->height;
    if (loader->is2x) {
        w >>= 1;
        h >>= 1;
    }
    Texture* texture = Texture::createFromImage(loader, name);
    loader->release();
    if (runNumber() != run) {
        if (texture) texture->release();
        return nullptr;
    }
    if (!texture || texture->getStatus() != 0) {
        QUV_LOG_ERROR("Create material fail, because couldn't create texture!\n");
        if (texture) texture->release();
        return nullptr;
    }
    Material* m = create(texture, name);
    if (m && texture->getWidth() && texture->getHeight()) {
        m->mX2 = static_cast<float>(w) / static_cast<float>(texture->getWidth());
        m->mY2 = static_cast<float>(h) / static_cast<float>(texture->getHeight());
    }
    texture->release();
    return m;
}

Material* Material::clone(const Material* material, const char* newName) {
    if (!material) return nullptr;
    if (newName && *newName && find(newName)) {
        QUV_ASSERT(0);
        return nullptr;
    }
    simple_string<128> full;
    if (!newName || !*newName)
        full.format("%s%d", "_mat_", nextAutoNameCounter());
    else
        full.assign(newName);
    simple_string<64> name(full.c_str());
    Material* m = create(material->mTexture, name.c_str());
    if (!m) return nullptr;
    m->mX1 = material->mX1;
    m->mY1 = material->mY1;
    m->mX2 = material->mX2;
    m->mY2 = material->mY2;
    m->mOffsetX = material->mOffsetX;
    m->mOffsetY = material->mOffsetY;
    m->mAtlasMember = false;
    return m;
}

Material* Material::find(const char* name) {
    if (!name || !*name) return nullptr;
    task::ScopedLock lock(gLock);
    if (Material* m = findLocked(name)) return m;
    if (std::strstr(name, ".png")) return nullptr;
    simple_string<256> withPng(name);
    withPng.append(".png");
    return findLocked(withPng.c_str());
}

Material* Material::acquire(const char* name, const char* folder, int storage) {
    {
        task::ScopedLock lock(gLock);
        if (Material* m = find(name)) {
            m->addRef();
            return m;
        }
    }
    if (!QUV_CHECK(folder != nullptr)) return nullptr;
    if (!file::isConfinedName(name) || (*folder && !file::isConfinedName(folder))) return nullptr;
    return createFromFile(name, folder, storage);
}

void Material::remove(Material* material) {
    if (!material) return;
    {
        task::ScopedLock lock(gLock);
        auto it = lowerBound(material->getName());
        if (it == gMaterials.end() || *it != material)
            QUV_LOG_ERROR("Fail to remove material from list! Material with name '%s' not found!\n",
                          material->getName());
        else
            gMaterials.erase(it);
    }
    delete material;
}

bool Material::loadAtlas(const char* name, const char* folder, int storage) {
    if (!name || !*name) return false;
    if (Texture* existing = Texture::findTexture(name)) {
        task::ScopedLock lock(gLock);
        for (Material* m : gMaterials)
            if (m->mAtlasMember && m->mTexture == existing) m->addRef();
        existing->addRef();
        return true;
    }
    const uint32_t run = runNumber();
    TextureLoader* loader = TextureLoader::loadByName(name, folder, storage);
    if (runNumber() != run) {
        if (loader) loader->release();
        return false;
    }
    if (!loader || loader->status != 0) {
        postAtlasProblem(0, name);
        QUV_LOG_ERROR("Couldn't load atlas texture with name '%s'. Error is '%s'.\n", name,
                      loader ? TextureLoader::getStatusText(loader->status) : "null");
        if (loader) loader->release();
        return false;
    }
    const uint32_t imgW = loader->width, imgH = loader->height;
    const bool is2x = loader->is2x;
    Texture* texture = Texture::createFromImage(loader, name);
    loader->release();
    if (runNumber() != run) {
        if (texture) texture->release();
        return false;
    }
    if (!texture || texture->getStatus() != 0) {
        simple_string<128> text;
        text.format("%s, err:%d, sz:%dx%d", name, texture ? static_cast<int>(texture->getStatus()) : -1,
                    static_cast<int>(imgW), static_cast<int>(imgH));
        postAtlasProblem(1, text.c_str());
        QUV_LOG_ERROR("Couldn't create atlas texture with name %s from data. Error is '%s'.\n", name,
                      texture ? Texture::getErrorText(texture->getStatus()) : "null");
        if (texture) texture->release();
        return false;
    }

    simple_string<512> path;
    path.format("%s%s%s", folder ? folder : "", folder && *folder ? "/" : "", name);
    const char* lastDot = std::strrchr(path.c_str(), '.');
    if (lastDot && lastDot != path.c_str()) {
        simple_string<64> ext(lastDot);
        path.replace(ext.c_str(), ".plist");
    } else {
        path.append(".plist");
    }
    if (is2x) path.replace(".plist", "@2x.plist");

    uint32_t size = 0;
    char* data = file::readData(storage, path.c_str(), &size);
    plist::Element* root = data ? plist::load(data, size, nullptr) : nullptr;
    std::free(data);
    if (!root) {
        postAtlasProblem(2, path.c_str());
        texture->release();
        QUV_LOG_ERROR("Couldn't load atlas info at path: %s\n", path.c_str());
        return false;
    }
    if (runNumber() != run) {
        texture->release();
        delete root;
        return false;
    }
    std::vector<AtlasFrame> frames;
    const bool readable = readAtlasFrames(plist::Elem(root), name, is2x, frames);
    delete root;
    if (!readable) {
        texture->release();
        return false;
    }
    for (const AtlasFrame& f : frames) {
        Material* m = create(texture, f.name.c_str());
        if (!m) {
            postAtlasProblem(5, f.frameName.c_str());
            continue;
        }
        m->mX1 = f.x1;
        m->mY1 = f.y1;
        m->mX2 = f.x2;
        m->mY2 = f.y2;
        m->mOffsetX = f.offsetX;
        m->mOffsetY = f.offsetY;
        m->mAtlasMember = true;
    }
    return true;
}

bool Material::readAtlasFrames(const plist::Elem& doc, const char* name, bool is2x, std::vector<AtlasFrame>& out) {
    out.clear();
    plist::Elem frames = doc.getType() == plist::tDict ? doc.get("frames") : plist::Elem();
    if (!frames.isContainer() || frames.getNumElems() == 0) return true;
    plist::Elem first = frames.getAt(0);
    const bool layoutA = first.getType() == plist::tDict && first.get("x") && first.get("y") &&
                         first.get("width") && first.get("height");
    float atlasW, atlasH;
    if (layoutA) {
        atlasW = static_cast<float>(doc.getByPath("texture.width").getInt(0));
        atlasH = static_cast<float>(doc.getByPath("texture.height").getInt(0));
    } else {
        atlasW = static_cast<float>(doc.getByPath("meta.width").getInt(0));
        atlasH = static_cast<float>(doc.getByPath("meta.height").getInt(0));
    }
    const bool wrongFormat = first.getType() != plist::tDict || !first.get("x") || !first.get("y") ||
                             (!layoutA && (!first.get("w") || !first.get("h") || atlasW < 1 || atlasH < 1)) ||
                             (layoutA && (atlasW < 1 || atlasH < 1));
    if (wrongFormat) {
        postAtlasProblem(3, name);
        QUV_LOG_ERROR("Plist info file for atlas '%s' has wrong format!\n", name);
        return false;
    }
    const char* wKey = layoutA ? "width" : "w";
    const char* hKey = layoutA ? "height" : "h";
    for (int i = 0; i < frames.getNumElems(); ++i) {
        plist::Elem frame = frames.getAt(i);
        const char* frameName = frame.element() ? frame.element()->getName() : nullptr;
        if (!frameName) continue;
        const int x = frame.get("x").getInt(0), y = frame.get("y").getInt(0);
        const int w = frame.get(wKey).getInt(0), h = frame.get(hKey).getInt(0);
        float ox = 0.f, oy = 0.f;
        simple_string<128> matName;
        const char* open = std::strchr(frameName + 1, '(');
        const char* close = open ? std::strchr(open, ')') : nullptr;
        if (*frameName && open && close) {
            const size_t prefix = static_cast<size_t>(open - frameName);
            if (prefix > 127) {
                postAtlasProblem(4, frameName);
                QUV_LOG_ERROR("Material name '%s' in atlas '%s' is too long!\n", frameName, name);
                continue;
            }
            matName.append(frameName, static_cast<unsigned>(prefix));
            matName.append(close + 1, static_cast<unsigned>(std::min<size_t>(std::strlen(close + 1), 127 - prefix)));
            simple_string<128> inner;
            inner.append(open + 1, static_cast<unsigned>(std::min<size_t>(static_cast<size_t>(close - open - 1), 127)));
            const int comma = inner.findChar(',');
            if (comma >= 0) {
                ox = static_cast<float>(std::atof(inner.c_str()));
                oy = static_cast<float>(std::atof(inner.c_str() + comma + 1));
            } else {
                QUV_ASSERT(0);
            }
        } else {
            if (frame.get("offsetX") && frame.get("offsetY")) {
                ox = frame.get("offsetX").getFloat(0.f);
                oy = frame.get("offsetY").getFloat(0.f);
            }
            const size_t len = std::strlen(frameName);
            if (len >= 128) QUV_ASSERT_AT(__FILE__, __LINE__, "strlen(texName) < ARR_SZ(materialName)");
            matName.append(frameName, static_cast<unsigned>(std::min<size_t>(len, 127)));
        }
        AtlasFrame f;
        f.name = matName.c_str();
        f.frameName.append(frameName, static_cast<unsigned>(std::min<size_t>(std::strlen(frameName), 127)));
        f.x1 = static_cast<float>(x) / atlasW;
        f.y1 = static_cast<float>(y) / atlasH;
        f.x2 = f.x1 + static_cast<float>(w) / atlasW;
        f.y2 = f.y1 + static_cast<float>(h) / atlasH;
        f.offsetX = is2x ? ox * 0.5f : ox;
        f.offsetY = is2x ? oy * 0.5f : oy;
        out.push_back(f);
    }
    return true;
}

bool Material::unloadAtlas(const char* name) {
    Texture* texture = Texture::findTexture(name);
    if (!texture) {
        QUV_LOG_WARNING("Couldn't find atlas for unload with name %s\n", name ? name : "null");
        return false;
    }
    {
        task::ScopedLock lock(gLock);
        std::vector<Material*> members;
        for (Material* m : gMaterials)
            if (m->mAtlasMember && m->mTexture == texture) members.push_back(m);
        const size_t before = gMaterials.size();
        for (Material* m : members) m->release();
        const bool deletedSome = gMaterials.size() < before;
        // Beyond the atlas's own reference and the materials still holding the texture.
        if (deletedSome && texture->getRefCount() > 1) {
            simple_string<512> text;
            text.format("forgotten materials for '%s': ", texture->getName());
            int listed = 0;
            for (Material* m : gMaterials)
                if (m->mTexture == texture && listed < 8) {
                    text.appendFormat("%s, ", m->getName());
                    ++listed;
                }
            QUV_ASSERT_MSG(!"Forgotten materials found!", "%s", text.c_str());
        }
    }
    texture->release();
    return true;
}
