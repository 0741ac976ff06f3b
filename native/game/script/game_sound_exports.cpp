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

void describeAffector(LuaMethodTable& t) { t.add("clone", lua::method<Affector, affectorClone>); }

// ---- GameSound ----

bool soundPlay(GameSound& s) { return GameSound::start(&s); }
bool soundStop(GameSound& s) { return GameSound::stop(&s); }
glm::vec2 soundGetPosition(GameSound& s) { return glm::vec2(s.getX(), s.getY()); }
bool soundSetPosition(GameSound& s, glm::vec2 p) { return s.setPosition(p.x, p.y); }
bool soundAddAffector(GameSound& s, Affector* a) { return s.addAffector(a); }

void describeSound(LuaMethodTable& t) {
    t.add("play", lua::method<GameSound, soundPlay>);
    t.add("stop", lua::method<GameSound, soundStop>);
    t.add("isPlaying", lua::method<GameSound, &GameSound::isPlaying>);
    t.add("isLoop", lua::method<GameSound, &GameSound::isLoop>);
    t.add("setLoop", lua::method<GameSound, &GameSound::setLoop>);
    t.add("getPosition", lua::method<GameSound, soundGetPosition>);
    t.add("setPosition", lua::method<GameSound, soundSetPosition>);
    t.add("setSpeed", lua::method<GameSound, &GameSound::setSpeed>);
    t.add("setVolume", lua::method<GameSound, &GameSound::setVolume>);
    t.add("addAffector", lua::method<GameSound, soundAddAffector>);
}

// ---- globals ----

bool gameSoundPlay(const char* templateName) { return GameSound::play(templateName, nullptr); }

// A new sound the script owns until GameSound_remove; nil for an unknown name or no sound.
GameSound* gameSoundCreate(const char* templateName) {
    GameSoundTemplate* t = GameSoundTemplate::getAt(GameSoundTemplate::findIndex(templateName));
    return t ? t->createSound(nullptr) : nullptr;
}

void gameSoundRemove(GameSound* sound) {
    if (sound) GameSound::destroy(sound);
}

void gameSoundRemoveAll() { GameSound::removeAll(); }

bool templatePreloadByName(const char* templateName, bool inBackground) {
    return GameSoundTemplate::preloadByName(templateName, inBackground);
}

}  // namespace

QUV_LUA_CLASS(GameSound::Affector, "GameSoundAffector", void, describeAffector)
QUV_LUA_CLASS(GameSound, "GameSound", void, describeSound)

void registerGameSoundExports() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::addClass<GameSound::Affector>();
    lua::addClass<GameSound>();
    lua::addFunction<"GameSound_play", gameSoundPlay>();
    lua::addFunction<"GameSound_create", gameSoundCreate>();
    lua::addFunction<"GameSound_remove", gameSoundRemove>();
    lua::addFunction<"GameSound_removeAll", gameSoundRemoveAll>();
    lua::addFunction<"GameSoundTemplate_preloadByName", templatePreloadByName>();
}
