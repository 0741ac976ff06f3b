// Binding file of Sprite and AnimSprite.

#include "graphics/script/sprite_exports.h"

#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"

namespace {

// ---- shared by both classes (each checks its own metatable) ----

template <class C>
void destroySelf(C& s) {
    Sprite::destroy(&s);
}
template <class C>
void setLayer16(C& s, short layer) {
    s.setLayer(layer);
}
template <class C>
void setFlag(C& s, unsigned flags, bool on) {
    s.setFlags(flags, on);
}
template <class C>
void setMaterialByName(C& s, const char* name, bool resize) {
    s.setMaterialByName(name, resize);
}
template <class C>
glm::vec2 getPosition(C& s) {
    return {s.getPosition()[0], s.getPosition()[1]};
}
template <class C>
void setPositionX(C& s, float x) {
    s.setPosition(x, s.getPosition()[1]);
}
template <class C>
void setPositionY(C& s, float y) {
    s.setPosition(s.getPosition()[0], y);
}
template <class C>
void setPosition(C& s, glm::vec2 p) {
    s.setPosition(p.x, p.y);
}
template <class C>
void setPosFromCenter(C& s, glm::vec2 c) {
    s.setPosFromCenter(c);
}
template <class C>
glm::vec2 getSize(C& s) {
    return {s.getSize()[0], s.getSize()[1]};
}
template <class C>
void setSize(C& s, glm::vec2 v) {
    s.setSize(v.x, v.y);
}
template <class C>
void setSizeX(C& s, float w) {
    s.setSize(w, s.getSize()[1]);
}
template <class C>
void setSizeY(C& s, float h) {
    s.setSize(s.getSize()[0], h);
}
template <class C>
float getScale1(C& s) {
    return s.getScale()[0];
}
template <class C>
void setScale1(C& s, float v) {
    s.setScale(v, v);
}
template <class C>
void setScaleX(C& s, float x) {
    s.setScale(x, s.getScale()[1]);
}
template <class C>
void setScaleY(C& s, float y) {
    s.setScale(s.getScale()[0], y);
}
template <class C>
void setScale(C& s, glm::vec2 v) {
    s.setScale(v.x, v.y);
}
template <class C>
void setColorRGBA(C& s, float r, float g, float b, float a) {
    s.setColor(r, g, b, a);
}
template <class C, int I>
float colorChannel(C& s) {
    return s.getColor()[I];
}
template <class C>
Sprite* next(C& s) {
    return s.getNext();
}
Sprite* root() { return Sprite::getRoot(); }

template <class C>
void describeShared(LuaMethodTable& t) {
    t.add("getLayer", lua::method<C, &Sprite::getLayer>);
    t.add("setLayer", lua::method<C, setLayer16<C>>);
    t.add("getMaterial", lua::method<C, &Sprite::getMaterial>);
    t.add("setMaterial", lua::method<C, setMaterialByName<C>>);
    t.add("isVisible", lua::method<C, &Sprite::isVisible>);
    t.add("setVisible", lua::method<C, &Sprite::setVisible>);
    t.add("getPosition", lua::method<C, getPosition<C>>);
    t.add("setPosition", lua::method<C, setPosition<C>>);
    t.add("setPositionX", lua::method<C, setPositionX<C>>);
    t.add("setPositionY", lua::method<C, setPositionY<C>>);
    t.add("getCenter", lua::method<C, &Sprite::getCenter>);
    t.add("setPosFromCenter", lua::method<C, setPosFromCenter<C>>);
    t.add("getMaterialOffset", lua::method<C, &Sprite::getMaterialOffset>);
    t.add("getSize", lua::method<C, getSize<C>>);
    t.add("setSize", lua::method<C, setSize<C>>);
    t.add("setSizeX", lua::method<C, setSizeX<C>>);
    t.add("setSizeY", lua::method<C, setSizeY<C>>);
    t.add("getAngle", lua::method<C, &Sprite::getRotation>);
    t.add("setAngle", lua::method<C, &Sprite::setRotation>);
    t.add("getScale1", lua::method<C, getScale1<C>>);
    t.add("setScale1", lua::method<C, setScale1<C>>);
    t.add("setScaleX", lua::method<C, setScaleX<C>>);
    t.add("setScaleY", lua::method<C, setScaleY<C>>);
    t.add("setScale", lua::method<C, setScale<C>>);
    t.add("getColorARGB", lua::method<C, &Sprite::getColorARGB>);
    t.add("setColorARGB", lua::method<C, &Sprite::setColorARGB>);
    t.add("setColorRGBA", lua::method<C, setColorRGBA<C>>);
    t.add("getColorR", lua::method<C, colorChannel<C, 0>>);
    t.add("getColorG", lua::method<C, colorChannel<C, 1>>);
    t.add("getColorB", lua::method<C, colorChannel<C, 2>>);
    t.add("getAlpha", lua::method<C, colorChannel<C, 3>>);
    t.add("setColorR", lua::method<C, &Sprite::setColorR>);
    t.add("setColorG", lua::method<C, &Sprite::setColorG>);
    t.add("setColorB", lua::method<C, &Sprite::setColorB>);
    t.add("setAlpha", lua::method<C, &Sprite::setAlpha>);
}

// ---- Sprite ----

Sprite* spriteCreate(Material* material, int layer) { return Sprite::create(material, layer); }
void spriteRemove(Sprite*, Sprite* sprite) { Sprite::destroy(sprite); }
void spriteSetBatching(Sprite& s, bool on) { s.setSBatchingEnabled(on); }

void describeSprite(LuaMethodTable& t) {
    t.add("init", lua::method<Sprite, Sprite::init>);
    t.add("shutdown", lua::method<Sprite, Sprite::shutdown>);
    t.add("create", lua::method<Sprite, spriteCreate>);
    t.add("remove", lua::method<Sprite, spriteRemove>);
    t.add("destroy", lua::method<Sprite, destroySelf<Sprite>>);
    t.add("setFlag", lua::method<Sprite, setFlag<Sprite>>);
    describeShared<Sprite>(t);
    t.add("setSBatchingEnabled", lua::method<Sprite, spriteSetBatching>);
    t.add("_root", lua::method<Sprite, root>);
    t.add("_next", lua::method<Sprite, next<Sprite>>);
}

// ---- AnimSprite ----

AnimSprite* animCreate(int storage, int layer) { return AnimSprite::create(storage, layer); }
void animRemove(AnimSprite*, AnimSprite* sprite) { Sprite::destroy(sprite); }
void animSetFrame(AnimSprite& s, short index) { s.setFrame(index); }
short animNumFrames(AnimSprite& s) { return s.getNumFrames(); }
Material* storageFrame(int storage, int frame) { return AnimSprite::getStorageFrame(storage, frame); }

void describeAnimSprite(LuaMethodTable& t) {
    t.add("update", lua::method<AnimSprite, &AnimSprite::update>);
    t.add("setFrame", lua::method<AnimSprite, animSetFrame>);
    t.add("getFrameRate", lua::method<AnimSprite, &AnimSprite::getFrameRate>);
    t.add("setFrameRate", lua::method<AnimSprite, &AnimSprite::setFrameRate>);
    t.add("getCurFrame", lua::method<AnimSprite, &AnimSprite::getCurFrame>);
    t.add("getNumFrames", lua::method<AnimSprite, animNumFrames>);
    t.add("changeFrames", lua::method<AnimSprite, &AnimSprite::changeFrames>);
    t.add("isFinished", lua::method<AnimSprite, &AnimSprite::isFinished>);
    t.add("setFlag", lua::method<AnimSprite, setFlag<AnimSprite>>);
    t.add("init", lua::method<AnimSprite, AnimSprite::init>);
    t.add("shutdown", lua::method<AnimSprite, AnimSprite::shutdown>);
    t.add("create", lua::method<AnimSprite, animCreate>);
    t.add("remove", lua::method<AnimSprite, animRemove>);
    t.add("destroy", lua::method<AnimSprite, destroySelf<AnimSprite>>);
    describeShared<AnimSprite>(t);
    t.add("getFrameStorageId", lua::method<AnimSprite, &AnimSprite::getFrameStorageId>);
    t.add("removeFramesStorage", lua::method<AnimSprite, AnimSprite::removeFramesStorage>);
    t.add("getStorageFrame", lua::method<AnimSprite, storageFrame>);
    t.add("_root", lua::method<AnimSprite, root>);
    t.add("_next", lua::method<AnimSprite, next<AnimSprite>>);
}

// ---- globals ----

void adjustColor(Sprite* sprite, float hue, float saturation, float brightness) {
    if (!sprite) return;
    if (SSISpriteColorMatrix* cm = SSISpriteColorMatrix::obtain(sprite))
        cm->setHueSaturationBrightness(hue, saturation, brightness);
}

}  // namespace

QUV_LUA_CLASS(Sprite, "Sprite", void, describeSprite)
QUV_LUA_CLASS(AnimSprite, "AnimSprite", void, describeAnimSprite)

void registerSpriteExports() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::addClass<Sprite>();
    lua::addClass<AnimSprite>();
    lua::addFunction<"Sprite_adjustColor", adjustColor>();
}
