#include "sources/affectors/affector_buffer.h"

#include "sources/affectors/ColorAffectors.h"
#include "sources/affectors/EmitterAffectors.h"
#include "sources/affectors/FollowAffectors.h"
#include "sources/affectors/FollowShadeAffector.h"
#include "sources/affectors/SequenceAffectors.h"
#include "sources/affectors/TrajectoryAffectors.h"
#include "sources/affectors/TransformAffectors.h"

namespace affector_buffer {
namespace {

// Constant-initialised, so registration may run before any other start-up code.
#define KORVESSA_DEFINE_AFFECTOR_CREATOR(Kind, Size, Capacity) constinit CreatorForBufferFor##Kind g##Kind##Creator;
KORVESSA_AFFECTOR_KINDS(KORVESSA_DEFINE_AFFECTOR_CREATOR)
#undef KORVESSA_DEFINE_AFFECTOR_CREATOR

}  // namespace

// Each kind fits its block, and the block wastes no more than the alignment.
#define KORVESSA_CHECK_AFFECTOR_SIZE(Kind, Size, Capacity)                     \
    static_assert(sizeof(::Kind) <= Size, #Kind " outgrew its pool block");    \
    static_assert(Size - sizeof(::Kind) < 8, #Kind "'s pool block is too big");
KORVESSA_AFFECTOR_KINDS(KORVESSA_CHECK_AFFECTOR_SIZE)
#undef KORVESSA_CHECK_AFFECTOR_SIZE

#define KORVESSA_DEFINE_AFFECTOR_POOL(Kind, Size, Capacity) constinit MemoryPool<Size> g##Kind##Pool("");
KORVESSA_AFFECTOR_KINDS(KORVESSA_DEFINE_AFFECTOR_POOL)
#undef KORVESSA_DEFINE_AFFECTOR_POOL

std::vector<AffectorBufferCreator*>& getCreators() {
    static std::vector<AffectorBufferCreator*> creators = [] {
        std::vector<AffectorBufferCreator*> list;
        list.reserve(32);
        return list;
    }();
    return creators;
}

void registerCreators() {
    static bool registered = false;
    if (registered) return;
    registered = true;
#define KORVESSA_ADD_AFFECTOR_CREATOR(Kind, Size, Capacity) getCreators().push_back(&g##Kind##Creator);
    KORVESSA_AFFECTOR_KINDS(KORVESSA_ADD_AFFECTOR_CREATOR)
#undef KORVESSA_ADD_AFFECTOR_CREATOR
}

}  // namespace affector_buffer
