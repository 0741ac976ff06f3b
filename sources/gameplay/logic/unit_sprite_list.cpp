#include "sources/gameplay/logic/unit_sprite_list.h"

#include "core/prerequisites.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_projection.h"

bool UnitSpriteList::add(battle::ViewSprite* sprite, glm::vec2 offset, int16_t depthOffset, bool keepDepth,
                         bool animate) {
    if (!sprite) return false;
    if (mCount >= kCapacity) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        return false;
    }
    mEntries[size_t(mCount++)] = Entry{sprite, offset, depthOffset, keepDepth, animate, battle::view().markSprite(sprite)};
    return true;
}

bool UnitSpriteList::remove(battle::ViewSprite* sprite) {
    if (!sprite) return false;
    for (int32_t i = 0; i < mCount; ++i) {
        if (mEntries[size_t(i)].sprite != sprite) continue;
        mEntries[size_t(i)] = mEntries[size_t(mCount - 1)];
        --mCount;
        return true;
    }
    QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0");
    return false;
}

battle::ViewSprite* UnitSpriteList::liveSprite(int32_t index) const {
    if (index < 0 || index >= mCount) return nullptr;
    const Entry& e = mEntries[size_t(index)];
    return e.sprite && battle::view().isSpriteLive(e.sprite, e.mark) ? e.sprite : nullptr;
}

void UnitSpriteList::place(const GamePosition& position, float dt, const int32_t* forcedDepth) const {
    if (mCount == 0) return;  // headless units have none
    battle::View& view = battle::view();
    const glm::vec2 screen = map::toScreen(position);
    const int16_t layer = map::layerOf(position);
    for (int32_t i = 0; i < mCount; ++i) {
        const Entry& e = mEntries[size_t(i)];
        // A sprite its script destroyed stays listed until removed, and is passed over.
        if (!e.sprite || !view.isSpriteLive(e.sprite, e.mark) || !view.isVisible(e.sprite)) continue;
        view.setPosition(e.sprite, screen + e.offset);
        if (!e.keepDepth) {
            const int32_t depth = forcedDepth ? *forcedDepth : int32_t(int16_t(e.depthOffset + layer));
            view.setDepth(e.sprite, depth);
        }
        if (e.animate && !view.advanceAnimation(e.sprite, dt)) QUV_ASSERT_AT(__FILE__, __LINE__, "aminSpr");
    }
}
