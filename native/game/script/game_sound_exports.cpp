// Binding file of GameSound and GameSound::Affector.

#include "game/script/game_sound_exports.h"

#include <new>

#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "lua/luaBind.h"

QUV_LUA_DECLARE_CLASS(GameSound::Affector);
QUV_LUA_DECLARE_CLASS(GameSound);

namespace {

using Affector = GameSound::Affector;

// ---- GameSoundAffector ----

// The clone's creation reference belongs to the script value; its "__gc" gives it back, so
// that a clone the script drops (or hands to sounds, which take their own) is not lost.
class OwnedAffectorHandle final : public LuaHandleContainer {
public:
    explicit OwnedAffectorHandle(Affector* a)
        : LuaHandleContainer(a, a->liveSlot(), live_object::generation(a->liveSlot())) {}
    void release() override {
        if (ptr && live_object::generation(slot) == generation) static_cast<Affector*>(ptr)->release();
        ptr = nullptr;
    }
};

int affectorClone(lua_State* L) {
    Affector* self = lua::checkSelf<Affector>(L);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<Affector>());
    Affector* copy = self->clone();
    if (!copy) {
        lua_pushnil(L);
        return 1;
    }
    new (lua_newuserdata(L, sizeof(OwnedAffectorHandle))) OwnedAffectorHandle(copy);
    lua::detail::pushContainerMetatable(L, lua::classInfo<Affector>());
    return 1;
}

void describeAffector(LuaMethodTable& t) { t.add("clone", &affectorClone); }

// ---- GameSound ----

void describeSound(LuaMethodTable& t) {
    using S = GameSound;
    t.add("play", lua::method<S, &S::start>);
    t.add("stop", lua::method<S, &S::stop>);
    t.add("isPlaying", lua::method<S, &S::isPlaying>);
    t.add("isLoop", lua::method<S, &S::isLoop>);
    t.add("setLoop", lua::method<S, &S::setLoop>);
    t.add("getPosition", lua::method<S, lua::vec2Getter<&S::getX, &S::getY>>);
    t.add("setPosition", lua::method<S, lua::vec2Setter<&S::setPosition>>);
    t.add("setSpeed", lua::method<S, &S::setSpeed>);
    t.add("setVolume", lua::method<S, &S::setVolume>);
    t.add("addAffector", lua::method<S, &S::addAffector>);
}

// ---- globals ----

bool gameSoundPlay(const char* templateName) { return GameSound::play(templateName, nullptr); }

// A new sound the script owns until GameSound_remove; nil for an unknown name or no sound.
GameSound* gameSoundCreate(const char* templateName) {
    GameSoundTemplate* t = GameSoundTemplate::getAt(GameSoundTemplate::findIndex(templateName));
    return t ? t->createSound(nullptr) : nullptr;
}

}  // namespace

QUV_LUA_CLASS(GameSound::Affector, "GameSoundAffector", void, describeAffector)
QUV_LUA_CLASS(GameSound, "GameSound", void, describeSound)

void registerGameSoundExports() {
    lua::addClass<GameSound::Affector>();
    lua::addClass<GameSound>();
    lua::addFunction<"GameSound_play", gameSoundPlay>();
    lua::addFunction<"GameSound_create", gameSoundCreate>();
    lua::addFunction<"GameSound_remove", &GameSound::destroy>();
    lua::addFunction<"GameSound_removeAll", &GameSound::removeAll>();
    lua::addFunction<"GameSoundTemplate_preloadByName", &GameSoundTemplate::preloadByName>();
}
