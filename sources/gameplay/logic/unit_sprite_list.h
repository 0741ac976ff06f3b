#pragma once
// The sprites a battle logic places on its footprint each step: up to 24, each with a
// screen offset, a depth offset, and whether it keeps its own depth and is animated. The
// sprites are the script's (not owned, and possibly destroyed by it meanwhile: each entry
// keeps the view's mark of its sprite); the logic places them through battle::view().

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "sources/gameplay/battle/view.h"

class GamePosition;

class UnitSpriteList {
public:
    static constexpr int32_t kCapacity = 24;

    struct Entry {
        battle::ViewSprite* sprite = nullptr;
        glm::vec2 offset{0.f, 0.f};
        int16_t depthOffset = 0;
        bool keepDepth = false;
        bool animate = false;
        uint64_t mark = 0;
    };

    // A full list refuses (assertion "canAdd()") and stays as it is; a null sprite is ignored.
    bool add(battle::ViewSprite* sprite, glm::vec2 offset, int16_t depthOffset, bool keepDepth, bool animate);
    // Moves the last entry into the first entry holding `sprite`; a sprite not in the list
    // asserts "index >= 0" and changes nothing. A null sprite is ignored.
    bool remove(battle::ViewSprite* sprite);
    void clear() { mCount = 0; }
    int32_t size() const { return mCount; }
    const Entry& at(int32_t index) const { return mEntries[size_t(index)]; }
    // The entry's sprite while it still stands, else null.
    battle::ViewSprite* liveSprite(int32_t index) const;

    // Places every visible sprite at the screen point of `position` plus its offset, with
    // the footprint's layer plus its depth offset unless it keeps its depth (or with
    // `*forcedDepth` when given), and advances the animated ones by dt.
    void place(const GamePosition& position, float dt, const int32_t* forcedDepth = nullptr) const;

private:
    std::array<Entry, kCapacity> mEntries{};
    int32_t mCount = 0;
};
