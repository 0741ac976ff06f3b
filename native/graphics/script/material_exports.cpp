// Binding file of Material and Texture.

#include "graphics/script/material_exports.h"

#include "core/file/file.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/text/text_material.h"
#include "lua/luaBind.h"

namespace {

// ---- Texture ----

void describeTexture(LuaMethodTable& t) {
    t.add("_debugPrintAllTextures", lua::method<Texture, &Texture::_debugPrintAllTextures>);
    t.add("get", lua::method<Texture, &Texture::findTexture>);
}

// ---- Material ----

// Names and folders that come from scripts stay inside the data storage.
bool loadAtlas(const char* name, const char* folder) {
    return file::isConfinedName(name) && (!folder || !*folder || file::isConfinedName(folder)) &&
           Material::loadAtlas(name, folder, file::stData);
}

void describeMaterial(LuaMethodTable& t) {
    using M = Material;
    t.add("get", lua::method<M, &M::find>);
    t.add("getName", lua::method<M, &M::getName>);
    t.add("getWidth", lua::method<M, &M::getWidth>);
    t.add("getHeight", lua::method<M, &M::getHeight>);
    t.add("getTexCoordX1", lua::method<M, &M::getTexCoordX1>);
    t.add("getTexCoordY1", lua::method<M, &M::getTexCoordY1>);
    t.add("getTexCoordX2", lua::method<M, &M::getTexCoordX2>);
    t.add("getTexCoordY2", lua::method<M, &M::getTexCoordY2>);
    t.add("setTexCoordX1", lua::method<M, &M::setTexCoordX1>);
    t.add("setTexCoordX2", lua::method<M, &M::setTexCoordX2>);
    t.add("setTexCoordY1", lua::method<M, &M::setTexCoordY1>);
    t.add("setTexCoordY2", lua::method<M, &M::setTexCoordY2>);
    t.add("getTexOffsetX", lua::method<M, &M::getTexOffsetX>);
    t.add("getTexOffsetY", lua::method<M, &M::getTexOffsetY>);
    // Scripts have always given whole offsets.
    t.add("setTexOffsetX", lua::method<M, lua::as<void(short), &M::setTexOffsetX>>);
    t.add("setTexOffsetY", lua::method<M, lua::as<void(short), &M::setTexOffsetY>>);
    t.add("clone", lua::method<M, &M::clone>);
    t.add("unloadAtlas", lua::method<M, &M::unloadAtlas>);
    t.add("loadAtlas", lua::method<M, &loadAtlas>);
}

// ---- globals ----

// One more reference for the script on the material of that name, found or loaded.
bool materialCreate(const char* name, const char* folder) {
    return Material::acquire(name, folder, file::stData) != nullptr;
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

void registerMaterialExports() {
    lua::addClass<Texture>();
    lua::addClass<Material>();
    lua::addFunction<"Material_create", materialCreate>();
    lua::addFunction<"Material_createWithSizeAndColor", materialCreateWithSizeAndColor>();
    lua::addFunction<"Material_createWithColor", materialCreateWithColor>();
    lua::addFunction<"Material_createMaterialWithText", materialCreateWithText>();
    lua::addFunction<"Material_release", materialRelease>();
}
