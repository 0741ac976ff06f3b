// Binding file of Texture and Material.

#include "graphics/script/graphics_exports.h"

#include "common/resource_loader.h"
#include "core/file/file.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/text/text_material.h"
#include "lua/luaBind.h"

namespace {

// Names and folders that come from scripts stay inside the data storage.
bool confined(const char* name, const char* folder) {
    return file::isConfinedName(name) && (!folder || !*folder || file::isConfinedName(folder));
}

// ---- Texture ----

void textureDebugPrintAll() { Texture::_debugPrintAllTextures(); }
Texture* textureGet(const char* name) { return Texture::findTexture(name); }

void describeTexture(LuaMethodTable& t) {
    t.add("_debugPrintAllTextures", lua::method<Texture, textureDebugPrintAll>);
    t.add("get", lua::method<Texture, textureGet>);
}

// ---- Material ----

Material* materialGet(const char* name) { return Material::find(name); }
float getX1(Material& m) { return m.getTexCoordX1(); }
float getY1(Material& m) { return m.getTexCoordY1(); }
float getX2(Material& m) { return m.getTexCoordX2(); }
float getY2(Material& m) { return m.getTexCoordY2(); }
void setX1(Material& m, float v) { m.setTexCoordX1(v); }
void setX2(Material& m, float v) { m.setTexCoordX2(v); }
void setY1(Material& m, float v) { m.setTexCoordY1(v); }
void setY2(Material& m, float v) { m.setTexCoordY2(v); }
float getOffsetX(Material& m) { return m.getTexOffsetX(); }
float getOffsetY(Material& m) { return m.getTexOffsetY(); }
void setOffsetX(Material& m, short v) { m.setTexOffsetX(static_cast<float>(v)); }
void setOffsetY(Material& m, short v) { m.setTexOffsetY(static_cast<float>(v)); }
Material* materialClone(Material& m, const char* name) { return Material::clone(&m, name); }
bool unloadAtlas(const char* name) { return Material::unloadAtlas(name); }
bool loadAtlas(const char* name, const char* folder) {
    return confined(name, folder) && Material::loadAtlas(name, folder, file::stData);
}

void describeMaterial(LuaMethodTable& t) {
    t.add("get", lua::method<Material, materialGet>);
    t.add("getName", lua::method<Material, &Material::getName>);
    t.add("getWidth", lua::method<Material, &Material::getWidth>);
    t.add("getHeight", lua::method<Material, &Material::getHeight>);
    t.add("getTexCoordX1", lua::method<Material, getX1>);
    t.add("getTexCoordY1", lua::method<Material, getY1>);
    t.add("getTexCoordX2", lua::method<Material, getX2>);
    t.add("getTexCoordY2", lua::method<Material, getY2>);
    t.add("setTexCoordX1", lua::method<Material, setX1>);
    t.add("setTexCoordX2", lua::method<Material, setX2>);
    t.add("setTexCoordY1", lua::method<Material, setY1>);
    t.add("setTexCoordY2", lua::method<Material, setY2>);
    t.add("getTexOffsetX", lua::method<Material, getOffsetX>);
    t.add("getTexOffsetY", lua::method<Material, getOffsetY>);
    t.add("setTexOffsetX", lua::method<Material, setOffsetX>);
    t.add("setTexOffsetY", lua::method<Material, setOffsetY>);
    t.add("clone", lua::method<Material, materialClone>);
    t.add("unloadAtlas", lua::method<Material, unloadAtlas>);
    t.add("loadAtlas", lua::method<Material, loadAtlas>);
}

// ---- globals ----

// One more reference for the script on the material of that name, found or loaded.
bool materialCreate(const char* name, const char* directory) {
    if (Material* m = Material::find(name)) {
        m->addRef();
        return true;
    }
    if (!confined(name, directory)) return false;
    resource_loader::loadInstantly(resource_loader::rtMaterial, name, directory, file::stData);
    Material* m = Material::find(name);
    if (!m) return false;
    // The script's reference keeps it; the loader's own hold is given back at once.
    m->addRef();
    resource_loader::unloadInstantly(resource_loader::rtMaterial, name, directory, file::stData);
    return true;
}

bool materialCreateWithSizeAndColor(const char* name, glm::vec2 size, unsigned color) {
    if (Material* m = Material::find(name)) {
        m->addRef();
        return true;
    }
    Texture* tex = Texture::create(tfRGBA8888, static_cast<uint32_t>(static_cast<int>(size.x)),
                                   static_cast<uint32_t>(static_cast<int>(size.y)), color, nullptr);
    if (!QUV_CHECK(tex)) return false;
    Material* mat = Material::create(tex, name);
    tex->release();
    return QUV_CHECK(mat);
}

bool materialCreateWithColor(const char* name, unsigned color) {
    return materialCreateWithSizeAndColor(name, glm::vec2(16.f, 16.f), color);
}

// A new text material under an automatic name; its reference belongs to the script.
const char* materialCreateWithText(const char* text, unsigned width, const char* fontName, unsigned fontSize,
                                   unsigned color, bool centred) {
    Material* mat = quv_freetype::createTextMaterial(text, false, static_cast<int32_t>(width), fontName,
                                                     static_cast<int32_t>(fontSize), color, 0, centred ? 0 : 1,
                                                     false, 0, 0);
    if (!QUV_CHECK(mat)) return "";
    return mat->getName();
}

void materialRelease(const char* name) {
    if (Material* m = Material::find(name)) m->release();
}

}  // namespace

QUV_LUA_CLASS(Texture, "Texture", void, describeTexture)
QUV_LUA_CLASS(Material, "Material", void, describeMaterial)

void registerGraphicsExports() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::addClass<Texture>();
    lua::addClass<Material>();
    lua::addFunction<"Material_create", materialCreate>();
    lua::addFunction<"Material_createWithSizeAndColor", materialCreateWithSizeAndColor>();
    lua::addFunction<"Material_createWithColor", materialCreateWithColor>();
    lua::addFunction<"Material_createMaterialWithText", materialCreateWithText>();
    lua::addFunction<"Material_release", materialRelease>();
}
