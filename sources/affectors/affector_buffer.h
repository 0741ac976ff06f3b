#pragma once
// One fixed-capacity pool per affector kind and the creators that make and free them.
// The creators are listed at start-up in the order below; the game root makes every
// pool at the end of its start and frees them at its shutdown, in list order.

#include <vector>

#include "core/containers/MemoryPool.h"

// Kind, block size in bytes, capacity in blocks; in list order.
#define KORVESSA_AFFECTOR_KINDS(X)                           \
    X(PositionAffector, 48, 4096)                            \
    X(ScaleAffector, 48, 2048)                               \
    X(ScalePulseAffector, 56, 256)                           \
    X(AlphaAffector, 40, 8192)                               \
    X(AlphaAffectorSineStyle, 48, 128)                       \
    X(BlinkAffector, 56, 128)                                \
    X(BrightnessAffector, 40, 128)                           \
    X(RotateAffector, 40, 64)                                \
    X(EmitterAffector, 72, 320)                              \
    X(SetFrameAffector, 24, 1024)                            \
    X(SetVisibleAffector, 24, 1024)                          \
    X(UpdateLayerAffector, 40, 1536)                         \
    X(FollowLayerAffector, 56, 4096)                         \
    X(FollowSpriteAffector, 64, 4096)                        \
    X(AdvancedRocketTrajectoryAffector, 96, 256)             \
    X(RotateOnTrajectoryAffector, 48, 1024)                  \
    X(MultiRocketTrajectoryAffector, 104, 1024)              \
    X(RandomPositionOffsetAffector, 32, 32)                  \
    X(RandomScaleAffector, 80, 1024)                         \
    X(StretchSpriteBetweenSpritesAffector, 72, 64)           \
    X(FollowPositionAffector, 56, 256)                       \
    X(FloatAffector, 48, 256)                                \
    X(FloatVecAffector, 56, 32)                              \
    X(LoopAnotherAffector, 32, 512)                          \
    X(RandomPositionAffector, 32, 128)                       \
    X(SequenceAffector, 40, 192)                             \
    X(RandomRotateAffector, 56, 2048)                        \
    X(GrenadeTrajectoryAffector, 88, 1024)                   \
    X(StretchSpriteBetweenPointsWithOverlapAffector, 80, 160) \
    X(RectEmitterAffector, 112, 1024)                        \
    X(VelocityAffector, 104, 1024)                           \
    X(SetHueAffector, 24, 32)                                \
    X(MoveFromObjectToObjectAffector, 72, 256)               \
    X(SetColorAffector, 24, 192)                             \
    X(FollowShadeAffector, 120, 256)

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

#define KORVESSA_DECLARE_AFFECTOR_KIND(Kind, Size, Capacity)                                  \
    extern MemoryPool<Size> g##Kind##Pool;                                                    \
    class CreatorForBufferFor##Kind final : public PoolCreator<Size, Capacity, g##Kind##Pool> {};
KORVESSA_AFFECTOR_KINDS(KORVESSA_DECLARE_AFFECTOR_KIND)
#undef KORVESSA_DECLARE_AFFECTOR_KIND

}  // namespace affector_buffer
