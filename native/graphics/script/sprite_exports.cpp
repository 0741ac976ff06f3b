// Binding file of Sprite and AnimSprite.

#include "graphics/script/sprite_exports.h"

#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"

QUV_LUA_DECLARE_CLASS(Material);

namespace {

// ---- Sprite ----

void setScale1(Sprite& s, float v) { s.setScale(v, v); }

void describeSprite(LuaMethodTable& t) {
    using S = Sprite;
    constexpr auto setPosition = lua::xy(&S::setPosition);
    constexpr auto setSize = lua::xy(&S::setSize);
    constexpr auto setScale = lua::xy(&S::setScale);
    t.add("init", lua::method<S, &S::init>);
    t.add("shutdown", lua::method<S, &S::shutdown>);
    t.add("create", lua::method<S, &S::create>);
    t.add("remove", lua::method<S, lua::classFunction<&S::destroy>>);
    t.add("destroy", lua::method<S, &S::destroy>);
    t.add("setFlag", lua::method<S, &S::setFlags>);
    t.add("getLayer", lua::method<S, &S::getLayer>);
    t.add("setLayer", lua::method<S, lua::as<void(short), &S::setLayer>>);
    t.add("getMaterial", lua::method<S, &S::getMaterial>);
    t.add("setMaterial", lua::method<S, lua::as<void(const char*, bool), &S::setMaterialByName>>);
    t.add("isVisible", lua::method<S, &S::isVisible>);
    t.add("setVisible", lua::method<S, &S::setVisible>);
    t.add("getPosition", lua::method<S, lua::vec2Getter<&S::getPosition>>);
    t.add("setPosition", lua::method<S, lua::vec2Setter<setPosition>>);
    t.add("setPositionX", lua::method<S, lua::axisSetter<0, &S::getPosition, setPosition>>);
    t.add("setPositionY", lua::method<S, lua::axisSetter<1, &S::getPosition, setPosition>>);
    t.add("getCenter", lua::method<S, &S::getCenter>);
    t.add("setPosFromCenter", lua::method<S, &S::setPosFromCenter>);
    t.add("getMaterialOffset", lua::method<S, &S::getMaterialOffset>);
    t.add("getSize", lua::method<S, lua::vec2Getter<&S::getSize>>);
    t.add("setSize", lua::method<S, lua::vec2Setter<setSize>>);
    t.add("setSizeX", lua::method<S, lua::axisSetter<0, &S::getSize, setSize>>);
    t.add("setSizeY", lua::method<S, lua::axisSetter<1, &S::getSize, setSize>>);
    t.add("getAngle", lua::method<S, &S::getRotation>);
    t.add("setAngle", lua::method<S, &S::setRotation>);
    t.add("getScale1", lua::method<S, lua::elementGetter<0, &S::getScale>>);
    t.add("setScale1", lua::method<S, &setScale1>);
    t.add("setScaleX", lua::method<S, lua::axisSetter<0, &S::getScale, setScale>>);
    t.add("setScaleY", lua::method<S, lua::axisSetter<1, &S::getScale, setScale>>);
    t.add("setScale", lua::method<S, lua::vec2Setter<setScale>>);
    t.add("getColorARGB", lua::method<S, &S::getColorARGB>);
    t.add("setColorARGB", lua::method<S, &S::setColorARGB>);
    t.add("setColorRGBA", lua::method<S, &S::setColor>);
    t.add("getColorR", lua::method<S, lua::elementGetter<0, &S::getColor>>);
    t.add("getColorG", lua::method<S, lua::elementGetter<1, &S::getColor>>);
    t.add("getColorB", lua::method<S, lua::elementGetter<2, &S::getColor>>);
    t.add("getAlpha", lua::method<S, lua::elementGetter<3, &S::getColor>>);
    t.add("setColorR", lua::method<S, &S::setColorR>);
    t.add("setColorG", lua::method<S, &S::setColorG>);
    t.add("setColorB", lua::method<S, &S::setColorB>);
    t.add("setAlpha", lua::method<S, &S::setAlpha>);
    t.add("setSBatchingEnabled", lua::method<S, &S::setSBatchingEnabled>);
    t.add("_root", lua::method<S, &S::getRoot>);
    t.add("_next", lua::method<S, &S::getNext>);
}

// ---- AnimSprite: Sprite's methods, and its own class functions in place of Sprite's ----

void describeAnimSprite(LuaMethodTable& t) {
    using A = AnimSprite;
    t.add("init", lua::method<A, &A::init>);
    t.add("shutdown", lua::method<A, &A::shutdown>);
    t.add("create", lua::method<A, &A::create>);
    t.add("update", lua::method<A, &A::update>);
    t.add("setFrame", lua::method<A, &A::setFrame>);
    t.add("getFrameRate", lua::method<A, &A::getFrameRate>);
    t.add("setFrameRate", lua::method<A, &A::setFrameRate>);
    t.add("getCurFrame", lua::method<A, &A::getCurFrame>);
    t.add("getNumFrames", lua::method<A, &A::getNumFrames>);
    t.add("changeFrames", lua::method<A, &A::changeFrames>);
    t.add("isFinished", lua::method<A, &A::isFinished>);
    t.add("getFrameStorageId", lua::method<A, &A::getFrameStorageId>);
    t.add("removeFramesStorage", lua::method<A, &A::removeFramesStorage>);
    t.add("getStorageFrame", lua::method<A, &A::getStorageFrame>);
}

// ---- globals ----

void adjustColor(Sprite* sprite, float hue, float saturation, float brightness) {
    if (!sprite) return;
    if (SSISpriteColorMatrix* cm = SSISpriteColorMatrix::obtain(sprite))
        cm->setHueSaturationBrightness(hue, saturation, brightness);
}

}  // namespace

QUV_LUA_CLASS(Sprite, "Sprite", void, describeSprite)
QUV_LUA_CLASS(AnimSprite, "AnimSprite", Sprite, describeAnimSprite)

void registerSpriteExports() {
    lua::addClass<Sprite>();
    lua::addClass<AnimSprite>();
    lua::addFunction<"Sprite_adjustColor", adjustColor>();
}
