#include "ui/elems/props/UIPBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"

// ---- UIPBar --------------------------------------------------------------------------

UIPBar::~UIPBar() { releaseAll(); }
void UIPBar::release() { releaseAll(); }

void UIPBar::releaseAll() {
    for (Segment& s : mSegments) ui::destroySprite(s.sprite);
}

void UIPBar::onVisibilityChanged(bool visible) {
    for (Segment& s : mSegments) ui::setSpriteVisible(s.sprite, visible);
}
void UIPBar::onLayerChanged(int layer) {
    for (Segment& s : mSegments)
        if (s.sprite) s.sprite->setLayer(layer);
}
void UIPBar::onAlphaChanged(float alpha) {
    for (Segment& s : mSegments)
        if (s.sprite) s.sprite->setAlpha(alpha);
}
void UIPBar::onAdjustColor(float hue, float saturation, float brightness) {
    for (Segment& s : mSegments) ui::adjustSpriteColor(s.sprite, hue, saturation, brightness);
}
void UIPBar::setMask(Sprite* mask) {
    for (Segment& s : mSegments)
        if (s.sprite) s.sprite->setMask(mask);
}

void UIPBar::setup(const char* main, const char* start, const char* end, int direction, float step) {
    auto find = [](const char* name) { return name && *name ? Material::find(name) : nullptr; };
    setup(find(main), find(start), find(end), direction, step);
}

void UIPBar::setup(Material* main, Material* start, Material* end, int direction, float step) {
    releaseAll();
    for (Segment& s : mSegments) s = Segment{};
    Material* materials[3] = {start, main, end};
    if (mOwner) {
        for (int i = 0; i < 3; ++i) {
            if (!materials[i]) continue;
            Material* clone = Material::clone(materials[i], nullptr);
            if (!clone) continue;
            Segment& s = mSegments[i];
            s.sprite = Sprite::create(clone, mOwner->getGlobalLayer());
            setupSprite(s.sprite);
            s.lengthX = s.sprite->getSize()[0];
            s.lengthY = s.sprite->getSize()[1];
            s.texWidth = clone->getTexCoordX2() - clone->getTexCoordX1();
            s.texHeight = clone->getTexCoordY2() - clone->getTexCoordY1();
            clone->release();
            s.sprite->addFlags(SPRITE_FLAG_NEAREST);  // no additive blend: it stays with the old pieces
        }
    }
    QUV_ASSERT(step >= 0 && step <= 1.f);
    QUV_ASSERT(main);
    if (direction < 0 || direction >= numDirections) QUV_ASSERT_AT(__FILE__, __LINE__, "direction < numDirections");
    else mDirection = direction;
    mStep = step;
    layout();
}

void UIPBar::layout() {
    if (!mOwner || mDirection < 0 || mDirection >= numDirections) return;
    // Whole pictures first, so that the lengths below are the full ones.
    for (Segment& s : mSegments)
        if (s.sprite) fill(s, 1.f);
    const glm::vec2 P = mOwner->getGlobalPositionLT();
    const float W = mOwner->getSize().x, H = mOwner->getSize().y;
    Segment& st = mSegments[sStart];
    Segment& mn = mSegments[sMain];
    Segment& en = mSegments[sEnd];
    const bool horizontal = mDirection == dLeftToRight || mDirection == dRightToLeft;
    auto size = [](const Segment& s, int axis) { return s.sprite ? s.sprite->getSize()[axis] : 0.f; };
    const float startLen = size(st, horizontal ? 0 : 1), endLen = size(en, horizontal ? 0 : 1);
    const float L = (horizontal ? W : H) - startLen - endLen;
    auto place = [](Segment& s, float x, float y) { ui::placeSprite(s.sprite, {x, y}); };
    switch (mDirection) {
        case dLeftToRight:
            place(st, P.x, P.y);
            place(en, P.x + W - endLen, P.y);
            place(mn, P.x + startLen, P.y);
            break;
        case dRightToLeft:
            place(st, P.x + W - startLen, P.y);
            place(en, P.x, P.y);
            place(mn, P.x + W - startLen - L, P.y);
            break;
        case dTopToBottom:
            place(st, P.x, P.y);
            place(en, P.x, P.y + H - endLen);
            place(mn, P.x, P.y + startLen);
            break;
        default:
            place(st, P.x, P.y + H - startLen);
            place(en, P.x, P.y);
            place(mn, P.x, P.y + H - startLen - L);
            break;
    }
    if (mn.sprite) {
        if (horizontal) {
            mn.sprite->setSize(L, mn.sprite->getSize()[1]);
            mn.lengthX = L;
        } else {
            mn.sprite->setSize(mn.sprite->getSize()[0], L);
            mn.lengthY = L;
        }
    }
    for (Segment& s : mSegments) {
        if (!s.sprite) continue;
        if (horizontal) {
            s.startX = s.sprite->getPosition()[0];
            s.lengthX = s.sprite->getSize()[0];
            s.share = W > 0.f ? s.lengthX / W : 0.f;
            s.sprite->setSize(s.lengthX, H);
            s.lengthY = H;
        } else {
            s.startY = s.sprite->getPosition()[1];
            s.lengthY = s.sprite->getSize()[1];
            s.share = H > 0.f ? s.lengthY / H : 0.f;
            s.sprite->setSize(W, s.lengthY);
            s.lengthX = W;
        }
    }
    applyProgress(mProgress);
}

void UIPBar::setProgress(float progress) {
    QUV_ASSERT(progress >= 0 && progress <= 100);
    mProgress = progress;
    applyProgress(progress);
}

void UIPBar::setProgressClamped(float progress) {
    progress = std::clamp(progress, 0.f, 100.f);
    if (std::fabs(progress - mProgress) < 0.001f) return;
    mProgress = progress;
    applyProgress(progress);
}

void UIPBar::applyProgress(float p) {
    float t = p * 0.01f;
    if (mStep > 0.f) t = std::floor((t + 0.001f) / mStep) * mStep;
    float sum = 0.f;
    for (Segment& s : mSegments) {
        if (!s.sprite) continue;
        const float f = s.share > 0.f ? std::clamp((t - sum) / s.share, 0.f, 1.f) : 0.f;
        sum += s.share;
        fill(s, f);
    }
}

void UIPBar::fill(Segment& s, float f) {
    Material* m = s.sprite->getMaterial();
    const float* pos = s.sprite->getPosition();
    switch (mDirection) {
        case dLeftToRight:
            s.sprite->setSize(f * s.lengthX, s.sprite->getSize()[1]);
            if (m) m->setTexCoordX2(m->getTexCoordX1() + f * s.texWidth);
            break;
        case dRightToLeft:
            s.sprite->setPosition(s.startX + s.lengthX * (1.f - f), pos[1]);
            s.sprite->setSize(f * s.lengthX, s.sprite->getSize()[1]);
            if (m) m->setTexCoordX1(m->getTexCoordX2() - f * s.texWidth);
            break;
        case dTopToBottom:
            s.sprite->setSize(s.sprite->getSize()[0], f * s.lengthY);
            if (m) m->setTexCoordY2(m->getTexCoordY1() + f * s.texHeight);
            break;
        case dBottomToTop:
            s.sprite->setPosition(pos[0], s.startY + s.lengthY * (1.f - f));
            s.sprite->setSize(s.sprite->getSize()[0], f * s.lengthY);
            if (m) m->setTexCoordY1(m->getTexCoordY2() - f * s.texHeight);
            break;
        default: break;
    }
}

glm::vec2 UIPBar::getRealSize() const {
    glm::vec2 r(0.f);
    const bool horizontal = mDirection == dLeftToRight || mDirection == dRightToLeft;
    for (const Segment& s : mSegments) {
        if (!s.sprite) continue;
        if (horizontal) {
            r.x += s.sprite->getSize()[0];
            r.y = s.sprite->getSize()[1];
        } else {
            r.y += s.sprite->getSize()[1];
            r.x = s.sprite->getSize()[0];
        }
    }
    return r;
}

void UIPBar::setColor(uint32_t argb) {
    if (!mOwner) return;
    for (Segment& s : mSegments) ui::setSpriteColor(s.sprite, argb, mOwner->getAlpha());
}

void UIPBar::setAddEffect(bool on) {
    mAddEffect = on;
    for (Segment& s : mSegments) {
        if (!s.sprite) continue;
        if (on) s.sprite->addFlags(SPRITE_FLAG_ADDITIVE);
        else s.sprite->removeFlags(SPRITE_FLAG_ADDITIVE);
    }
}

// ---- UIPScaledBg ---------------------------------------------------------------------

const char* UIPScaledBg::partSuffix(int part) {
    static const char* const kSuffixes[numParts] = {"lt", "ct", "rt", "lc", "c", "rc", "lb", "cb", "rb"};
    return part >= 0 && part < numParts ? kSuffixes[part] : "";
}

UIPScaledBg::~UIPScaledBg() { releaseAll(); }
void UIPScaledBg::release() { releaseAll(); }
void UIPScaledBg::releaseAll() {
    for (Sprite*& s : mParts) ui::destroySprite(s);
}

void UIPScaledBg::onScale(const glm::vec2& ratio) {
    for (Sprite* s : mParts)
        if (s) s->setSize(s->getSize()[0] * ratio.x, s->getSize()[1] * ratio.y);
    layout();
}
void UIPScaledBg::onVisibilityChanged(bool visible) {
    for (Sprite* s : mParts) ui::setSpriteVisible(s, visible);
}
void UIPScaledBg::onLayerChanged(int layer) {
    for (Sprite* s : mParts)
        if (s) s->setLayer(layer);
}
void UIPScaledBg::onAlphaChanged(float alpha) {
    for (Sprite* s : mParts)
        if (s) s->setAlpha(alpha);
}
void UIPScaledBg::onAdjustColor(float hue, float saturation, float brightness) {
    for (Sprite* s : mParts) ui::adjustSpriteColor(s, hue, saturation, brightness);
}
void UIPScaledBg::setMask(Sprite* mask) {
    for (Sprite* s : mParts)
        if (s) s->setMask(mask);
}

void UIPScaledBg::setup(const char* pattern, bool nearest) {
    Material* found[numParts] = {};
    const std::string p = pattern ? pattern : "";
    const size_t slot = p.find("%s");
    for (int i = 0; i < numParts; ++i) {
        // The pattern comes from scripts: it is never used as a format.
        std::string name = p;
        if (slot != std::string::npos) name.replace(slot, 2, partSuffix(i));
        if (name.size() < 64) found[i] = Material::find(name.c_str());
    }
    releaseAll();
    if (!(found[lt] && found[ct] && found[rt])) QUV_ASSERT_AT(__FILE__, __LINE__, "lt && ct && rt");
    if (!mOwner) return;
    for (int i = 0; i < numParts; ++i) {
        if (!found[i]) continue;
        mParts[i] = Sprite::create(found[i], mOwner->getGlobalLayer());
        setupSprite(mParts[i]);
        if (nearest) mParts[i]->addFlags(SPRITE_FLAG_NEAREST);
    }
    layout();
}

void UIPScaledBg::setColor(uint32_t argb) {
    if (!mOwner) return;
    for (Sprite* s : mParts) ui::setSpriteColor(s, argb, mOwner->getAlpha());
}

void UIPScaledBg::layout() {
    if (!mOwner) return;
    const glm::vec2 P = mOwner->getGlobalPositionLT();
    const float X = P.x, Y = P.y, W = mOwner->getSize().x, H = mOwner->getSize().y;
    auto w = [this](int i) { return mParts[i] ? mParts[i]->getSize()[0] : 0.f; };
    auto h = [this](int i) { return mParts[i] ? mParts[i]->getSize()[1] : 0.f; };
    auto place = [this](int i, float x, float y) { ui::placeSprite(mParts[i], {x, y}); };
    auto resize = [this](int i, float sw, float sh) {
        if (mParts[i]) mParts[i]->setSize(sw, sh);
    };
    place(lt, X, Y);
    place(rt, X + W - w(rt), Y);
    place(lb, X, Y + H - h(lb));
    place(rb, X + W - w(rb), Y + H - h(rb));
    place(ct, X + w(lt), Y);
    resize(ct, W - w(lt) - w(rt), h(ct));
    place(cb, X + w(lb), Y + H - h(cb));
    resize(cb, W - w(lb) - w(rb), h(cb));
    const float T = mParts[lt] ? h(lt) : h(ct), B = mParts[lb] ? h(lb) : h(cb);
    place(lc, X, Y + T);
    resize(lc, w(lc), H - T - B);
    const float T2 = mParts[rt] ? h(rt) : h(ct), B2 = mParts[rb] ? h(rb) : h(cb);
    place(rc, X + W - w(rc), Y + T2);
    resize(rc, w(rc), H - T2 - B2);
    if (!mParts[c]) return;
    auto px = [this](int i) { return mParts[i]->getPosition()[0]; };
    auto py = [this](int i) { return mParts[i]->getPosition()[1]; };
    if (mParts[ct] && mParts[cb]) {
        const float top = py(ct) + h(ct);
        place(c, std::min(px(ct), px(cb)), top);
        resize(c, std::max(w(ct), w(cb)), py(cb) - top);
    } else if (mParts[lc] && mParts[rc]) {
        const float left = px(lc) + w(lc);
        place(c, left, std::min(py(lc), py(rc)));
        resize(c, px(rc) - left, std::max(h(lc), h(rc)));
    }
}
