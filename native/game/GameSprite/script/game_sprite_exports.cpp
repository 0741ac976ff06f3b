// Binding file of GameSprite::Affector, GameSprite and GameSpriteTemplate.

#include "game/GameSprite/script/game_sprite_exports.h"

#include <new>

#include "core/Vary.h"
#include "game/GameSprite/GameSpriteTemplate.h"
#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "lua/luaBind.h"

QUV_LUA_DECLARE_CLASS(GameSprite::Affector);
QUV_LUA_DECLARE_CLASS(Material);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

using Affector = GameSprite::Affector;

// A script-made affector's handle: an affector nobody took when its value is collected
// could never be reached again, so it goes back to its storage then.
class ScriptAffectorHandle final : public LuaHandleContainer {
public:
    explicit ScriptAffectorHandle(Affector* a) : LuaHandleContainer(a, a->liveSlot(), a->liveGeneration()) {}
    void release() override {
        auto* a = static_cast<Affector*>(ptr);
        if (a && live_object::isLive(slot, generation) && !a->isHeld()) a->release();
        ptr = nullptr;
    }
};

// ---- GameSpriteAffector ----

bool affectorUpdate(Affector& a, GameSprite* owner, float dt) { return a.update(owner, dt); }

int affectorClone(lua_State* L) {
    Affector* self = lua::checkSelf<Affector>(L);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<Affector>());
    pushScriptAffector(L, self->clone());
    return 1;
}

void describeAffector(LuaMethodTable& t) {
    t.add("update", lua::method<Affector, affectorUpdate>);
    t.add("clone", &affectorClone);
}

// ---- GameSprite ----

Sprite* gameSpriteGetSprite(GameSprite& g) { return g.getSprite(); }
void gameSpriteSetFlag(GameSprite& g, int flags, bool on) { g.setFlag(uint8_t(flags), on); }
void gameSpriteSetPosition(GameSprite& g, glm::vec2 p) { g.setPosition(p); }

void describeGameSprite(LuaMethodTable& t) {
    using G = GameSprite;
    t.add("getSprite", lua::method<G, gameSpriteGetSprite>);
    t.add("getElapsedTime", lua::method<G, &G::getElapsedTime>);
    t.add("getUID", lua::method<G, &G::getUID>);
    t.add("setFlag", lua::method<G, gameSpriteSetFlag>);
    t.add("pause", lua::method<G, &G::pause>);
    t.add("isPaused", lua::method<G, &G::isPaused>);
    t.add("play", lua::method<G, &G::play>);
    t.add("getPosition", lua::method<G, &G::getPosition>);
    t.add("setPosition", lua::method<G, gameSpriteSetPosition>);
    t.add("addAffector", lua::method<G, &G::addAffector>);
    t.add("clearAffectors", lua::method<G, &G::clearAffectors>);
    t.add("setListener", lua::method<G, &G::setListener>);
}

// ---- GameSpriteTemplate ----

GameSpriteTemplate* templateGet(const char* name) { return GameSpriteTemplate::get(name); }

void describeTemplate(LuaMethodTable& t) {
    using T = GameSpriteTemplate;
    t.add("get", lua::method<T, templateGet>);
    t.add("obtain", lua::method<T, &T::obtain>);
    t.add("getName", lua::method<T, &T::getName>);
    t.add("addMaterial", lua::method<T, &T::addMaterial>);
    t.add("addAnimFrame", lua::method<T, &T::addAnimFrame>);
    t.add("setAnimFrameRate", lua::method<T, &T::setAnimFrameRate>);
    t.add("setSpriteFlags", lua::method<T, &T::setSpriteFlags>);
    t.add("setQueue", lua::method<T, &T::setQueue>);
    t.add("addAffector", lua::method<T, &T::addAffector>);
}

// ---- globals ----

// The variants differ in the flags only. Animated variants take any sprite: a plain one
// is refused by GameSprite::create, and stays the script's, which still holds it.
template <uint8_t Flags>
GameSprite* createFrom(Sprite* sprite) {
    if ((Flags & gsfAnimSprite) && sprite && !dynamic_cast<AnimSprite*>(sprite))
        return GameSprite::create(sprite, uint8_t(Flags & ~gsfOwnsSprite), nullptr, -1);
    return GameSprite::create(sprite, Flags, nullptr, -1);
}

GameSprite* createFromUpdatableAnimSprite(Sprite* sprite, bool waitFinish) {
    return GameSprite::create(sprite, uint8_t(gsfAnimSprite | (waitFinish ? gsfWaitAnimFinish : 0)), nullptr, -1);
}

void gameSpriteRemove(GameSprite* g) {
    if (g) g->remove();
}

GameSpriteTemplate* templateCreate(const char* name, short layer) { return GameSpriteTemplate::create(name, layer, -1); }
GameSpriteTemplate* templateCreateForParticle(const char* name, short layer) {
    return GameSpriteTemplate::create(name, layer, VARY_PARTICLES_QUEUE);
}

int getVaryGameEffectsQueue() { return VARY_GAME_EFFECTS_QUEUE; }

void removeAllParticles() {
    if (QUV_CHECK(gDefaultManager)) gDefaultManager->clearQueue(VARY_PARTICLES_QUEUE);
}

}  // namespace

QUV_LUA_CLASS(GameSprite::Affector, "GameSpriteAffector", void, describeAffector)
QUV_LUA_CLASS(GameSprite, "GameSprite", void, describeGameSprite)
QUV_LUA_CLASS(GameSpriteTemplate, "GameSpriteTemplate", void, describeTemplate)
// Any class implementing the listener (a battle map object's) passes where one is expected.
QUV_LUA_CLASS(GameSprite::Listener, "GameSpriteListener", void, nullptr)

void pushScriptAffector(lua_State* L, Affector* affector) {
    if (!affector) {
        lua_pushnil(L);
        return;
    }
    new (lua_newuserdata(L, sizeof(ScriptAffectorHandle))) ScriptAffectorHandle(affector);
    lua::detail::pushContainerMetatable(L, lua::classInfo<Affector>());
}

void registerGameSpriteExports() {
    lua::addClass<GameSprite::Affector>();
    lua::addClass<GameSprite>();
    lua::addClass<GameSpriteTemplate>();
    lua::addFunction<"GameSprite_createFromSprite", createFrom<gsfOwnsSprite>>();
    lua::addFunction<"GameSprite_remove", gameSpriteRemove>();
    lua::addFunction<"GameSpriteTemplate_create", templateCreate>();
    lua::addFunction<"GameSpriteTemplate_remove", &GameSpriteTemplate::remove>();
    lua::addFunction<"GameSpriteTemplate_removeAll", &GameSpriteTemplate::removeAll>();
}

void registerGameSpriteToolExports() {
    lua::addFunction<"GameSprite_createFromExternallyManagedSprite", createFrom<0>>();
    lua::addFunction<"GameSprite_createFromAnimSprite", createFrom<gsfOwnsSprite | gsfAnimSprite>>();
    lua::addFunction<"GameSprite_createFromAnimSpriteAndWaitFinish",
                     createFrom<gsfOwnsSprite | gsfAnimSprite | gsfWaitAnimFinish>>();
    lua::addFunction<"GameSprite_createFromExternallyManagedAnimSprite", createFrom<0>>();
    lua::addFunction<"GameSprite_createFromExternallyManagedUpdatableAnimSprite", createFromUpdatableAnimSprite>();
    lua::addFunction<"getVaryGameEffectsQueue", getVaryGameEffectsQueue>();
    lua::addFunction<"createGameSpriteTemplate", templateCreate>();
    lua::addFunction<"createGameSpriteTemplateForParticle", templateCreateForParticle>();
    lua::addFunction<"removeAllParticles", removeAllParticles>();
}
