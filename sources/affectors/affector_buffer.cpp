#include "sources/affectors/affector_buffer.h"

namespace affector_buffer {
namespace {

// Constant-initialised, so registration may run before any other start-up code.
#define KORVESSA_DEFINE_AFFECTOR_CREATOR(Kind, Size, Capacity) constinit CreatorForBufferFor##Kind g##Kind##Creator;
KORVESSA_AFFECTOR_KINDS(KORVESSA_DEFINE_AFFECTOR_CREATOR)
#undef KORVESSA_DEFINE_AFFECTOR_CREATOR

}  // namespace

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
