#pragma once
// One fixed-capacity pool per affector kind and the creators that make and free them.
// The creators are listed at start-up in the order below; the game root makes every
// pool at the end of its start and frees them at its shutdown, in list order. A kind
// takes its storage with obtain and gives it back with its release(); an empty (or not
// yet made) pool hands out heap blocks instead, which go back to the heap.

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "core/containers/MemoryPool.h"
#include "core/prerequisites.h"
#include "game/GameSprite/GameSprite.h"

// Kind, block size in bytes, capacity in blocks; in list order.
#define KORVESSA_AFFECTOR_KINDS(X)                        \
    X(PositionAffector, 48, 4096)                         \
    X(ScaleAffector, 48, 2048)                            \
    X(ScalePulseAffector, 56, 256)                        \
    X(AlphaAffector, 40, 8192)                            \
    X(AlphaAffectorSineStyle, 40, 128)                    \
    X(BlinkAffector, 48, 128)                             \
    X(BrightnessAffector, 40, 128)                        \
    X(RotateAffector, 40, 64)                             \
    X(EmitterAffector, 80, 320)                           \
    X(SetFrameAffector, 32, 1024)                         \
    X(SetVisibleAffector, 32, 1024)                       \
    X(UpdateLayerAffector, 40, 1536)                      \
    X(FollowLayerAffector, 64, 4096)                      \
    X(FollowSpriteAffector, 64, 4096)                     \
    X(AdvancedRocketTrajectoryAffector, 144, 256)         \
    X(RotateOnTrajectoryAffector, 40, 1024)               \
    X(MultiRocketTrajectoryAffector, 152, 1024)           \
    X(RandomPositionOffsetAffector, 40, 32)               \
    X(RandomScaleAffector, 72, 1024)                      \
    X(StretchSpriteBetweenSpritesAffector, 96, 64)        \
    X(FollowPositionAffector, 64, 256)                    \
    X(FloatAffector, 40, 256)                             \
    X(FloatVecAffector, 48, 32)                           \
    X(LoopAnotherAffector, 40, 512)                       \
    X(RandomPositionAffector, 40, 128)                    \
    X(SequenceAffector, 48, 192)                          \
    X(RandomRotateAffector, 32, 2048)                     \
    X(GrenadeTrajectoryAffector, 56, 1024)                \
    X(StretchSpriteBetweenPointsWithOverlapAffector, 96, 160)\
    X(RectEmitterAffector, 128, 1024)                     \
    X(VelocityAffector, 88, 1024)                         \
    X(SetHueAffector, 32, 32)                             \
    X(MoveFromObjectToObjectAffector, 120, 256)           \
    X(SetColorAffector, 32, 192)                          \
    X(FollowShadeAffector, 144, 256)

#define KORVESSA_DECLARE_AFFECTOR_CLASS(Kind, Size, Capacity) class Kind;
KORVESSA_AFFECTOR_KINDS(KORVESSA_DECLARE_AFFECTOR_CLASS)
#undef KORVESSA_DECLARE_AFFECTOR_CLASS

namespace affector_buffer {

class AffectorBufferCreator {
public:
    virtual void createBuffer() = 0;
    virtual void releaseBuffer() = 0;

protected:
    constexpr AffectorBufferCreator() = default;
    ~AffectorBufferCreator() = default;
};

// The creators in registration order (room for 32 reserved on first use).
std::vector<AffectorBufferCreator*>& getCreators();

// Appends every kind's creator, once; the pools keep the empty name.
void registerCreators();

// The creator of kind X makes gXPool with X's block size and capacity.
template <unsigned BlockSize, unsigned Capacity, MemoryPool<BlockSize>& Pool>
class PoolCreator : public AffectorBufferCreator {
public:
    static constexpr unsigned kBlockSize = BlockSize;
    static constexpr unsigned kCapacity = Capacity;
    void createBuffer() override { Pool.create(Capacity); }
    void releaseBuffer() override { Pool.destroy(); }
};

// The pool of each kind.
template <class Kind>
struct PoolOf;

#define KORVESSA_DECLARE_AFFECTOR_KIND(Kind, Size, Capacity)                                   \
    extern MemoryPool<Size> g##Kind##Pool;                                                     \
    class CreatorForBufferFor##Kind final : public PoolCreator<Size, Capacity, g##Kind##Pool> {}; \
    template <>                                                                                \
    struct PoolOf<::Kind> {                                                                    \
        static constexpr unsigned kBlockSize = Size;                                           \
        static MemoryPool<Size>& pool() { return g##Kind##Pool; }                              \
    };
KORVESSA_AFFECTOR_KINDS(KORVESSA_DECLARE_AFFECTOR_KIND)
#undef KORVESSA_DECLARE_AFFECTOR_KIND

// Storage for one affector of the kind: a block of its pool, or a heap block when the
// pool has none left (or is not made); null only when the heap fails too.
template <class Kind>
void* obtain() {
    static_assert(sizeof(Kind) <= PoolOf<Kind>::kBlockSize, "the kind outgrew its pool block");
    auto& pool = PoolOf<Kind>::pool();
    return pool.canObtain() ? pool.obtain() : quv_malloc(int(sizeof(Kind)));
}

// Gives back storage from obtain<Kind> once the affector in it is destroyed.
template <class Kind>
void giveBack(void* block) {
    auto& pool = PoolOf<Kind>::pool();
    if (pool.own(block)) pool.remove(block);
    else free(block);
}

// A new affector of the kind in storage from its pool; null when there is none.
template <class Kind, class... Args>
Kind* make(Args&&... args) {
    void* block = obtain<Kind>();
    return block ? new (block) Kind(std::forward<Args>(args)...) : nullptr;
}

}  // namespace affector_buffer

// Base of the pooled kinds: release destroys the affector in place and gives its block
// back; clone copies every setting and the progress into a new block.
template <class Kind, class Base>
class PooledAffector : public Base {
public:
    void release() override {
        Kind* self = static_cast<Kind*>(this);
        self->~Kind();
        affector_buffer::giveBack<Kind>(self);
    }
    GameSprite::Affector* clone() const override {
        return affector_buffer::make<Kind>(static_cast<const Kind&>(*this));
    }

protected:
    using Base::Base;
};
