// Binding file of the affector factories. Each takes its arguments in the listed order
// (start and end first, or the delay for the set-value kinds) and answers the new
// affector, the script's until it hands it on, or nil when none could be made.

#include "sources/affectors/script/affector_exports.h"

#include <limits>
#include <new>
#include <tuple>
#include <utility>

#include "game/GameSprite/GameSpriteAffector.h"
#include "game/GameSprite/GameSpriteTemplate.h"
#include "game/GameSprite/script/game_sprite_exports.h"
#include "game/script/sound_manager_exports.h"
#include "graphics/2d/AnimSprite.h"
#include "lua/luaBind.h"
#include "sources/affectors/ColorAffectors.h"
#include "sources/affectors/EmitterAffectors.h"
#include "sources/affectors/FollowAffectors.h"
#include "sources/affectors/FollowShadeAffector.h"
#include "sources/affectors/SequenceAffectors.h"
#include "sources/affectors/SoundAffectors.h"
#include "sources/affectors/TrajectoryAffectors.h"
#include "sources/affectors/TransformAffectors.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/script/class_exports.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

QUV_LUA_DECLARE_CLASS(AnimSprite);
QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(GamePosition);
QUV_LUA_DECLARE_CLASS(GameSound::Affector);
QUV_LUA_DECLARE_CLASS(GameSprite::Affector);
QUV_LUA_DECLARE_CLASS(GameSpriteTemplate);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

using Affector = GameSprite::Affector;
using affector_buffer::make;
using glm::vec2;

// ---- the factory adapter: arguments by the maker's parameter types, from position 1 ----

template <class R, class... A, size_t... I>
R callWithArguments(lua_State* L, R (*maker)(A...), std::index_sequence<I...>) {
    std::tuple<lua::Plain<A>...> args{lua::opt<A>(L, int(I) + 1)...};
    return maker(std::get<I>(args)...);
}

template <auto Maker>
int factory(lua_State* L) {
    pushScriptAffector(L, callWithArguments(L, Maker, std::make_index_sequence<std::tuple_size_v<
                                                          typename lua::detail::Sig<decltype(Maker)>::Args>>{}));
    return 1;
}

// A kind whose constructor takes the script's arguments as they are.
template <class Kind, class... A>
Affector* kind(A... a) {
    return make<Kind>(a...);
}

// ---- makers whose arguments differ from their kind's constructor ----

Affector* randomProportionScale(float start, float end, float min, float max, float factor) {
    return make<RandomScaleAffector>(start, end, vec2(min, 1.f), vec2(max, 1.f), vec2(factor, 1.f), true);
}
Affector* randomScale(float start, float end, vec2 min, vec2 max, vec2 factor) {
    return make<RandomScaleAffector>(start, end, min, max, factor, false);
}
Affector* setFrame(float delay, int frame) { return make<SetFrameAffector>(delay, int16_t(frame)); }
template <bool Rotate>
Affector* followSprite(float start, float end, Sprite* target, vec2 offset) {
    return make<FollowSpriteAffector>(start, end, target, offset, Rotate);
}
Affector* followPosition(float start, float end, GameLuaObject* target, vec2 offset) {
    return make<FollowPositionAffector>(start, end, target, offset, -1);
}
template <bool Accelerate>
Affector* moveBetween(float start, float end, GamePosition* from, vec2 fromOffset, GamePosition* to, vec2 toOffset) {
    return make<MoveFromObjectToObjectAffector>(start, end, from, fromOffset, to, toOffset, Accelerate);
}
Affector* randomVelocity(float start, float end, vec2 velocity, vec2 velocitySpread, vec2 acceleration,
                         vec2 accelerationSpread, float accelStart, float accelEnd) {
    return make<VelocityAffector>(start, end, velocity, velocitySpread, acceleration, accelerationSpread, accelStart,
                                  accelEnd);
}

// A shade needs a map object with a logic; one of another kind is reported and kept.
Affector* followShade(float start, float end, AnimSprite* target, vec2 speed, GameLuaObject* owner, vec2 offset) {
    if (!owner) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner");
        return nullptr;
    }
    if (!owner->getUpdateLogic()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner->getUpdateLogic()");
        return nullptr;
    }
    return make<FollowShadeAffector>(start, end, target, speed, owner, offset);
}

// ---- control ----

void destroyAffector(Affector* a) {
    if (!a) return;
    if (a->isHeld()) {
        QUV_LOG_ERROR("The affector belongs to a game sprite, template or another affector and is not destroyed!\n");
        return;
    }
    a->release();
}

bool setTimeToFinish(Affector* a, float t) { return setTimeToFinishAffector(a, t); }

double floatInfinity() { return std::numeric_limits<double>::infinity(); }

// ---- sound affectors: the script holds the creator's reference, given back when its
// value is collected (a sound takes a reference of its own) ----

class SoundAffectorHandle final : public LuaHandleContainer {
public:
    explicit SoundAffectorHandle(GameSound::Affector* a)
        : LuaHandleContainer(a, a->liveSlot(), live_object::generation(a->liveSlot())) {}
    void release() override {
        if (ptr && live_object::isLive(slot, generation)) static_cast<GameSound::Affector*>(ptr)->release();
        ptr = nullptr;
    }
};

template <class Kind>
int soundFactory(lua_State* L) {
    auto* a = new Kind(lua::opt<float>(L, 1), lua::opt<float>(L, 2), lua::opt<float>(L, 3), lua::opt<float>(L, 4));
    new (lua_newuserdata(L, sizeof(SoundAffectorHandle))) SoundAffectorHandle(a);
    lua::detail::pushContainerMetatable(L, lua::classInfo<GameSound::Affector>());
    return 1;
}

}  // namespace

void registerAffectorExports() {
    using T = GameSpriteTemplate*;
    using O = GameLuaObject*;
    // One ordered list: the path finder's, the game sprites' and then the affectors'. The
    // lists skip what a module added before, so the order holds whoever added first.
    registerPathExports();
    registerGameSpriteToolExports();
    registerSoundManagerExports();
    lua::addFunction<"destroyAffector", destroyAffector>();
    lua::addFunction<"setTimeToFinishAffector", setTimeToFinish>();

    lua::addFunction<"createPositionAffector", factory<kind<PositionAffector, float, float, vec2, vec2>>>();
    lua::addFunction<"createScaleAffector", factory<kind<ScaleAffector, float, float, vec2, vec2>>>();
    lua::addFunction<"createScalePulseAffector", factory<kind<ScalePulseAffector, float, float, vec2, vec2, float>>>();
    lua::addFunction<"createAlphaAffector", factory<kind<AlphaAffector, float, float, float, float>>>();
    lua::addFunction<"createAlphaAffectorSineStyle",
                     factory<kind<AlphaAffectorSineStyle, float, float, float, float, float>>>();
    lua::addFunction<"createBlinkAffector", factory<kind<BlinkAffector, float, float, float, float, float>>>();
    lua::addFunction<"createBrightnessAffector", factory<kind<BrightnessAffector, float, float, float, float>>>();
    lua::addFunction<"createRotateAffector", factory<kind<RotateAffector, float, float, float, float>>>();
    lua::addFunction<"createEmitterAffector", factory<kind<EmitterAffector, float, float, T, float, float, short>>>();
    lua::addFunction<"createSetFrameAffector", factory<setFrame>>();
    lua::addFunction<"createSetVisibleAffector", factory<kind<SetVisibleAffector, float, bool>>>();
    lua::addFunction<"createUpdateLayerAffector", factory<kind<UpdateLayerAffector, float, float, int>>>();
    lua::addFunction<"createFollowLayerAffector", factory<kind<FollowLayerAffector, float, float, O, int>>>();
    lua::addFunction<"createFollowSpriteLayerAffector", factory<kind<FollowLayerAffector, float, float, Sprite*, int>>>();
    lua::addFunction<"createFollowSpriteAffector", factory<followSprite<false>>>();
    lua::addFunction<"createFollowSpriteAffectorWithRotate", factory<followSprite<true>>>();
    lua::addFunction<"createAdvancedRocketTrajectoryAffector",
                     factory<kind<AdvancedRocketTrajectoryAffector, float, float, float, O, vec2, O, vec2>>>();
    lua::addFunction<"createRotateOnTrajectoryAffector",
                     factory<kind<RotateOnTrajectoryAffector, float, float, float, vec2>>>();
    lua::addFunction<"createMultiRocketTrajectoryAffector",
                     factory<kind<MultiRocketTrajectoryAffector, float, float, float, O, vec2, O, vec2>>>();
    lua::addFunction<"createRandomPositionOffsetAffector",
                     factory<kind<RandomPositionOffsetAffector, float, vec2, vec2>>>();
    lua::addFunction<"createRandomPositionAffector", factory<kind<RandomPositionAffector, float, vec2, vec2>>>();
    lua::addFunction<"createRandomScaleAffector", factory<randomScale>>();
    lua::addFunction<"createRandomProportionScaleAffector", factory<randomProportionScale>>();
    lua::addFunction<"createStretchSpriteBetweenPointsWithOverlapAffector",
                     factory<kind<StretchSpriteBetweenPointsWithOverlapAffector, float, float, O, vec2, vec2, O, vec2,
                                  vec2>>>();
    lua::addFunction<"createStretchSpriteBetweenSpritesAffector",
                     factory<kind<StretchSpriteBetweenSpritesAffector, float, float, Sprite*, vec2, Sprite*, vec2>>>();
    lua::addFunction<"createStretchSpriteBetweenObjectAndSpritesAffector",
                     factory<kind<StretchSpriteBetweenSpritesAffector, float, float, O, vec2, Sprite*, vec2>>>();
    lua::addFunction<"createFollowPositionAffector", factory<followPosition>>();
    lua::addFunction<"createFollowPositionAndLayerAffector",
                     factory<kind<FollowPositionAffector, float, float, O, vec2, int>>>();
    lua::addFunction<"createFloatAffector", factory<kind<FloatAffector, float, float, float, float, float>>>();
    lua::addFunction<"createFloatVecAffector",
                     factory<kind<FloatVecAffector, float, float, float, float, float, float, float>>>();
    lua::addFunction<"createLoopAnotherAffector", factory<kind<LoopAnotherAffector, float, float, float, Affector*>>>();
    lua::addFunction<"createSequenceAffector", factory<kind<SequenceAffector, float, Affector*, float, Affector*>>>();
    lua::addFunction<"createRandomRotateAffector", factory<kind<RandomRotateAffector, float, float, float, float>>>();
    lua::addFunction<"createGrenadeTrajectoryAffector",
                     factory<kind<GrenadeTrajectoryAffector, float, float, float, O, vec2, O, vec2>>>();
    lua::addFunction<"createMoveFromObjectToObjectAffector", factory<moveBetween<false>>>();
    lua::addFunction<"createMoveFromObjectToObjectWithAccelAffector", factory<moveBetween<true>>>();
    lua::addFunction<"createRectEmitterAffector",
                     factory<kind<RectEmitterAffector, float, float, T, float, float, vec2, vec2, int, short, float,
                                  float>>>();
    lua::addFunction<"createFollowedRectEmitterAffector",
                     factory<kind<RectEmitterAffector, float, float, T, float, float, vec2, vec2, int, O, float,
                                  float>>>();
    lua::addFunction<"createFollowedSpriteEmitterAffector",
                     factory<kind<RectEmitterAffector, float, float, T, float, float, int, float, float>>>();
    lua::addFunction<"createVelocityAffector",
                     factory<kind<VelocityAffector, float, float, vec2, vec2, float, float, bool>>>();
    lua::addFunction<"createRandomVelocityAffector", factory<randomVelocity>>();
    lua::addFunction<"createSetHueAffector", factory<kind<SetHueAffector, float, float>>>();
    lua::addFunction<"createSetColorAffector", factory<kind<SetColorAffector, float, unsigned>>>();
    lua::addFunction<"createFollowShadeAffector", factory<followShade>>();

    lua::addFunction<"floatInfinity", floatInfinity>();
    lua::addFunction<"createSpeedAffector", soundFactory<SpeedAffector>>();
    lua::addFunction<"createVolumeAffector", soundFactory<VolumeAffector>>();
}
