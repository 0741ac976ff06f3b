#pragma once
// A battle map object or position held by a checked reference: while it lives its
// place is read afresh; once the battle has destroyed it, the last place read stands, so
// an effect never reads freed memory and can still finish where its target was.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/live_ref.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_projection.h"

namespace affectors {

template <class T>
class TrackedPosition {
public:
    TrackedPosition() = default;
    explicit TrackedPosition(T* target) : mRef(target) { refresh(); }

    // Reads the place when the target lives; false when it is gone (or was never given).
    bool refresh() {
        T* target = mRef.get();
        if (!target) return false;
        const GamePosition& p = positionOf(*target);
        mX = p.x;
        mY = p.y;
        mSize = p.size;
        return true;
    }
    bool isSet() const { return mRef.isSet(); }
    T* get() const { return mRef.get(); }
    // The place as last read, in cells.
    glm::vec2 cell() const { return {mX, mY}; }
    glm::vec2 screen() const { return map::toScreen(mX, mY); }
    int16_t layer() const { return map::layerOf(mX, mY, mSize); }

private:
    static const GamePosition& positionOf(const GameLuaObject& o) { return o.getGamePosition(); }
    static const GamePosition& positionOf(const GamePosition& p) { return p; }

    LiveRef<T> mRef;
    float mX = 0.f;
    float mY = 0.f;
    int32_t mSize = 1;
};

using TrackedObject = TrackedPosition<GameLuaObject>;
using TrackedCell = TrackedPosition<GamePosition>;

}  // namespace affectors
