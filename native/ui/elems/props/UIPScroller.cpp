#include "ui/elems/props/UIPScroller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/Render.h"

namespace ui {

void renewClipRect(int& key, const UIElement* owner, int clipLayers, bool add) {
    Render* r = Render::get();
    if (key >= 0 && r) r->removeClipRect(key);
    key = -1;
    if (!add || !owner || !r) return;
    const int32_t layer = owner->getGlobalLayer();
    const float rect[4] = {owner->getGlobalPositionLT().x, owner->getGlobalPositionLT().y, owner->getSize().x,
                           owner->getSize().y};
    key = r->addClipRect(layer, layer + clipLayers, rect, owner->inScreenSpace());
}

glm::vec4 clipToScrollView(const UIElement* owner, const glm::vec4& rect) {
    if (!owner) return rect;
    const int32_t layer = owner->getGlobalLayer();
    for (const UIElement* e = owner->getParent(); e; e = e->getParent()) {
        if (strcmp(e->getName(), "_container") != 0) continue;
        const UIElement* view = e->getParent();
        const UIPScroller* s = view ? view->findProp<UIPScroller>() : nullptr;
        const int32_t b = e->getGlobalLayer();
        const int32_t range = s ? s->getClipLayers() : 20;
        if (!(b <= layer && layer <= b + range)) continue;
        if (!view) return rect;
        const glm::vec2 p = view->getGlobalPositionLT();
        const glm::vec2 sz = view->getSize();
        const float x0 = std::max(rect.x, p.x), y0 = std::max(rect.y, p.y);
        const float x1 = std::min(rect.x + rect.z, p.x + sz.x), y1 = std::min(rect.y + rect.w, p.y + sz.y);
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    return rect;
}

}  // namespace ui

// ---- UIPScroller ---------------------------------------------------------------------

UIPScroller::~UIPScroller() { releaseAll(); }

void UIPScroller::releaseAll() {
    removeClipRect();
    if (mContainer && !mContainer->isRemoved()) mContainer->remove();
    mTouched = false;
    mContainer = nullptr;
}

void UIPScroller::release() { releaseAll(); }

void UIPScroller::removeClipRect() { ui::renewClipRect(mClipRectKey, nullptr, 0, false); }

void UIPScroller::updateClipRect() { ui::renewClipRect(mClipRectKey, mOwner, mClipLayers, mNeedClipRect && mOwner); }

void UIPScroller::onVisibilityChanged(bool visible) {
    if (visible) {
        if (mClipRectKey < 0) updateClipRect();
    } else {
        removeClipRect();
        mTouched = false;
    }
}

void UIPScroller::onDisabledChanged(bool disabled) {
    if (disabled && mTouched) {
        mTouched = false;
        raise(evDragEnded, 0);
    }
}

void UIPScroller::onAdjustColor(float hue, float saturation, float brightness) {
    if (mContainer) mContainer->adjustColor(hue, saturation, brightness, true);
}

void UIPScroller::setup(int scrollType, int clipLayers) {
    if (!mOwner) return;
    mOwner->setForceHandleInput(true);
    if (scrollType < 0 || scrollType >= numScrollTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "scrollType < numScrollTypes");
    else mScrollType = scrollType;
    mClipLayers = clipLayers;
    updateClipRect();
    if (!mContainer) {
        mContainer = UIElement::create("_container", mOwner->inScreenSpace());
        mOwner->addChild(mContainer);
    }
}

void UIPScroller::add(UIElement* e) {
    if (!(e && mContainer && e->getParent() != mContainer))
        QUV_ASSERT_AT(__FILE__, __LINE__, "e && mContainer && e->getParent() != mContainer");
    if (e && mContainer) {
        if (e->getParent() == mContainer) mContainer->removeChild(e);
        mContainer->addChild(e);
    }
}

void UIPScroller::remove(UIElement* e) {
    if (!QUV_CHECK(e && mContainer && e->getParent() == mContainer)) return;
    mContainer->removeChild(e);
}

void UIPScroller::removeAll(bool destroy) {
    if (!QUV_CHECK(mContainer)) return;
    mContainer->removeChildren(destroy);
}

void UIPScroller::setScrollPosition(const glm::vec2& p) {
    if (!QUV_CHECK(mContainer)) return;
    const glm::vec2 e = mOwner ? mOwner->getSize() : glm::vec2(0.f);
    const glm::vec2 c = mContainer->getSize();
    const float x = c.x > e.x ? -std::min(std::max(p.x, 0.f), c.x - e.x) : 0.f;
    const float y = c.y > e.y ? -std::min(std::max(p.y, 0.f), c.y - e.y) : 0.f;
    const glm::vec2 cur = mContainer->getPosition();
    glm::vec2 o;
    switch (mScrollType) {
        case stHorz: o = {x, cur.y}; break;
        case stVert: o = {cur.x, y}; break;
        case stBoth: o = {x, y}; break;
        default: o = {0.f, 0.f}; break;
    }
    if (std::fabs(o.x + mScrollPos.x) >= 0.001f || std::fabs(o.y + mScrollPos.y) >= 0.001f) {
        mScrollPos = -o;
        mContainer->setPosition(o, true);
        raise(evScrolled, getScrollPercent());
        if (!mOwner) return;
    }
    const float dx = o.x + p.x, dy = o.y + p.y;
    if (mScrollType == stHorz) {
        if (std::fabs(dx) >= 0.001f) raise(evOverscroll, static_cast<int>(dx));
    } else if (mScrollType == stVert) {
        if (std::fabs(dy) >= 0.001f) raise(evOverscroll, static_cast<int>(dy));
    } else if (mScrollType == stBoth) {
        if (std::fabs(dx) >= 0.001f || std::fabs(dy) >= 0.001f)
            raise(evOverscroll, static_cast<int>((static_cast<uint32_t>(static_cast<int>(dx)) << 16) |
                                                 (static_cast<uint32_t>(static_cast<int>(dy)) & 0xFFFF)));
    }
}

int UIPScroller::getScrollPercent() const {
    if (!mContainer || !mOwner) return 0;
    float range, pos;
    if (mScrollType == stHorz) {
        range = mContainer->getSize().x - mOwner->getSize().x;
        pos = mScrollPos.x;
    } else if (mScrollType == stVert) {
        range = mContainer->getSize().y - mOwner->getSize().y;
        pos = mScrollPos.y;
    } else {
        return 0;
    }
    if (range <= 0.f) return 0;
    return std::clamp(static_cast<int>(pos / range * 100.001f), 0, 100);
}

void UIPScroller::setScrollPercent(int percent) {
    if (!QUV_CHECK(mContainer) || !mOwner) return;
    const float f = std::clamp(percent * 0.01f, 0.f, 1.f);
    if (mScrollType == stHorz) {
        const float range = mContainer->getSize().x - mOwner->getSize().x;
        if (range > 0.f) setScrollPosition({range * f, 0.f});
    } else if (mScrollType == stVert) {
        const float range = mContainer->getSize().y - mOwner->getSize().y;
        if (range > 0.f) setScrollPosition({0.f, range * f});
    }
}

void UIPScroller::flush() {
    if (!QUV_CHECK(mContainer) || !mOwner) return;
    setScrollPosition({0.f, 0.f});
    if (!mContainer || !mOwner) return;
    mVelocity = glm::vec2(0.f);
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    for (UIElement* c = mContainer->getFirstChild(); c; c = c->getNext()) {
        const glm::vec2 l = c->getPositionLT();
        const glm::vec2 s = c->getSize();
        minX = std::min(minX, l.x);
        minY = std::min(minY, l.y);
        maxX = std::max(maxX, l.x + s.x);
        maxY = std::max(maxY, l.y + s.y);
    }
    glm::vec2 size(maxX + 2 * minX, maxY + 2 * minY);
    if (mScrollType == stHorz) size.y = mOwner->getSize().y;
    else if (mScrollType == stVert) size.x = mOwner->getSize().x;
    if (mContainer->getPosition() != glm::vec2(0.f)) mContainer->setPosition({0.f, 0.f}, true);
    mContainer->setSize(size);
}

void UIPScroller::flushAndArrange(const glm::vec2& spacing, bool reverse) {
    if (!QUV_CHECK(mContainer) || !mOwner) return;
    if (mScrollType == stBoth)
        QUV_ASSERT_AT(__FILE__, __LINE__, "mScrollType != stBoth && \"I don't know how to rearrange items in area! Will use stHorz.\"");
    const bool vertical = mScrollType == stVert;
    float x = vertical ? mOwner->getSize().x * 0.5f : 0.f;
    float y = vertical ? 0.f : mOwner->getSize().y * 0.5f;
    bool first = true;
    for (UIElement* c = reverse ? mContainer->getLastChild() : mContainer->getFirstChild(); c;
         c = reverse ? c->getPrev() : c->getNext()) {
        if (!first) {
            if (vertical) y += spacing.y * 0.5f;
            else x += spacing.x * 0.5f;
        }
        first = false;
        if (vertical) c->setAnchor(1, 0);
        else c->setAnchor(0, 1);
        if (c->getPosition() != glm::vec2(x, y)) c->setPosition({x, y}, true);
        if (vertical) y += spacing.y * 0.5f + c->getSize().y;
        else x += spacing.x * 0.5f + c->getSize().x;
    }
    flush();
}

bool UIPScroller::handleInput(const InputEvent& e) {
    if (!mContainer || !mOwner) return false;
    const bool pointer = e.kind == app::ikPressBegan || e.kind == app::ikMoved || e.kind == app::ikPressEnded;
    if (pointer && e.numPoints <= 0) return false;
    const glm::vec2 p = mOwner->getGlobalPositionLT();
    const glm::vec2 s = mOwner->getSize();
    glm::vec4 area(p.x, p.y, s.x, s.y);
    const glm::vec2& m = mAdditionalSpace;
    if (QUV_CHECK(s.x + 2 * m.x >= 0 && s.y + 2 * m.y >= 0)) area = {p.x - m.x, p.y - m.y, s.x + 2 * m.x, s.y + 2 * m.y};
    const int n = std::min<int>(e.numPoints, app::kMaxInputPoints);
    auto near = [this](const app::Point& q) {
        const glm::vec2 d = glm::vec2(q.x, q.y) - mLastTouch;
        return d.x * d.x + d.y * d.y < 1.f;
    };
    switch (e.kind) {
        case app::ikPressBegan:
            if (mTouched) return false;
            for (int i = 0; i < n; ++i) {
                const glm::vec2 q(e.points[i].x, e.points[i].y);
                if (!ui::inside(area, q)) continue;
                mTouched = true;
                mLastTouch = q;
                raise(evDragBegan, 0);
                return true;
            }
            return false;
        case app::ikMoved:
            if (!mTouched) return false;
            for (int i = 0; i < n; ++i) {
                if (!near(e.previousPoints[i])) continue;
                const glm::vec2 q(e.points[i].x, e.points[i].y);
                mVelocity = mLastTouch - q;
                setScrollPosition(mScrollPos + mVelocity);
                mLastTouch = q;
                return true;
            }
            mTouched = false;
            return false;
        case app::ikPressEnded:
            if (!mTouched) return false;
            for (int i = 0; i < n; ++i) {
                if (!near(e.previousPoints[i]) && !near(e.points[i])) continue;
                mLastTouch = {e.points[i].x, e.points[i].y};
                mTouched = false;
                raise(evDragEnded, 0);
                return true;
            }
            mTouched = false;
            return false;
        case app::ikScroll:
            if (mTouched || !ui::inside(area, {e.scrollPosition.x, e.scrollPosition.y})) return false;
            mVelocity = glm::vec2(e.scrollDelta[0], e.scrollDelta[1]);
            setScrollPosition(mScrollPos + mVelocity);
            return true;
        default: return false;
    }
}

void UIPScroller::update(float) {
    if (mTouched || mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y < 1.f) return;
    setScrollPosition(mScrollPos + mVelocity);
    mVelocity *= 0.95f;
}

void UIPScroller::setNeedClipRect(bool need) {
    if (need == mNeedClipRect) return;
    mNeedClipRect = need;
    updateClipRect();
}

// ---- UIPClipRect ---------------------------------------------------------------------

UIPClipRect::~UIPClipRect() { ui::renewClipRect(mClipRectKey, nullptr, 0, false); }
void UIPClipRect::release() { ui::renewClipRect(mClipRectKey, nullptr, 0, false); }
void UIPClipRect::updateClipRect() { ui::renewClipRect(mClipRectKey, mOwner, mClipLayers, mOwner != nullptr); }
void UIPClipRect::setup(int clipLayers) {
    mClipLayers = clipLayers;
    updateClipRect();
}
