#include "ui/elems/props/UIPSlider.h"

#include <algorithm>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"

UIPSlider::~UIPSlider() { releaseAll(); }

void UIPSlider::releaseAll() {
    ui::destroySprite(mThumb);
    ui::destroySprite(mLeft.sprite);
    ui::destroySprite(mRight.sprite);
    if (mThumbMaterial) mThumbMaterial->release();
    if (mPressedThumbMaterial) mPressedThumbMaterial->release();
    mThumbMaterial = mPressedThumbMaterial = nullptr;
}

void UIPSlider::release() { releaseAll(); }

void UIPSlider::onScale(const glm::vec2& ratio) {
    for (Sprite* s : {mThumb, mLeft.sprite, mRight.sprite})
        if (s) s->setSize(s->getSize()[0] * ratio.x, s->getSize()[1] * ratio.y);
    mLeft.baseWidth *= ratio.x;
    mRight.baseWidth *= ratio.x;
    layout();
}

void UIPSlider::onVisibilityChanged(bool visible) {
    for (Sprite* s : {mThumb, mLeft.sprite, mRight.sprite}) ui::setSpriteVisible(s, visible);
}

void UIPSlider::onLayerChanged(int layer) {
    if (mThumb) mThumb->setLayer(layer + 2);
    if (mLeft.sprite) mLeft.sprite->setLayer(layer + 1);
    if (mRight.sprite) mRight.sprite->setLayer(layer + 1);
}

void UIPSlider::onAlphaChanged(float alpha) {
    for (Sprite* s : {mThumb, mLeft.sprite, mRight.sprite})
        if (s) s->setAlpha(alpha);
}

void UIPSlider::onDisabledChanged(bool disabled) {
    if (!disabled || !mPressed) return;
    mPressed = false;
    setThumbMaterial(mThumbMaterial);
    raise(evReleased, 0);
}

void UIPSlider::onAdjustColor(float hue, float saturation, float brightness) {
    for (Sprite* s : {mThumb, mLeft.sprite, mRight.sprite}) ui::adjustSpriteColor(s, hue, saturation, brightness);
}

void UIPSlider::setMask(Sprite* mask) {
    for (Sprite* s : {mThumb, mLeft.sprite, mRight.sprite})
        if (s) s->setMask(mask);
}

void UIPSlider::setup(int type, const char* thumb, const char* pressedThumb, const char* left, const char* right,
                      bool nearest) {
    auto find = [](const char* name) { return name && *name ? Material::find(name) : nullptr; };
    setup(type, find(thumb), find(pressedThumb), find(left), find(right), nearest);
}

void UIPSlider::setup(int type, Material* thumb, Material* pressedThumb, Material* left, Material* right,
                      bool nearest) {
    if (type < 0 || type >= numSliderTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "sliderType < numSliderTypes");
        return;
    }
    if (!mOwner) return;
    mSliderType = type;
    if (thumb) thumb->addRef();
    if (pressedThumb) pressedThumb->addRef();
    if (mThumbMaterial) mThumbMaterial->release();
    if (mPressedThumbMaterial) mPressedThumbMaterial->release();
    mThumbMaterial = thumb;
    mPressedThumbMaterial = pressedThumb;
    const int32_t layer = mOwner->getGlobalLayer();
    ui::destroySprite(mThumb);
    if (thumb) {
        mThumb = Sprite::create(thumb, layer + 1);
        setupSprite(mThumb);
    }
    for (auto [bar, material] : {std::pair<Bar*, Material*>{&mLeft, left}, {&mRight, right}}) {
        ui::destroySprite(bar->sprite);
        *bar = Bar{};
        if (!material) continue;
        Material* clone = Material::clone(material, nullptr);
        if (!clone) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "material");
            continue;
        }
        bar->sprite = Sprite::create(clone, layer + 2);
        setupSprite(bar->sprite);
        if (nearest) bar->sprite->addFlags(SPRITE_FLAG_NEAREST);
        bar->baseWidth = bar->sprite->getSize()[0];
        bar->uRange = clone->getTexCoordX2() - clone->getTexCoordX1();
        clone->release();
    }
    layout();
}

float UIPSlider::axisLength() const {
    if (!mOwner) return 0.f;
    return mSliderType == stVertical ? mOwner->getSize().y : mOwner->getSize().x;
}

float UIPSlider::thumbLength() const {
    if (!mThumb) return 0.f;
    return mSliderType == stVertical ? mThumb->getSize()[1] : mThumb->getSize()[0];
}

bool UIPSlider::setSliderPosition(int position) {
    if (mSliderType < 0 || mSliderType >= numSliderTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "mSliderType < numSliderTypes");
    const int L = static_cast<int>(axisLength());
    const int T = static_cast<int>(thumbLength());
    const int half = T / 2;
    int p = std::max(position, half);
    p = std::min(p, L - half);
    int value;
    if (L < 1) value = 0;
    else if (L - T <= 0) value = 0;  // a thumb that fills the bar has no travel
    else value = static_cast<int>(static_cast<float>(p - half) / static_cast<float>(L - T) * 100.f);
    if (value == mValue) return false;
    mValue = value;
    layout();
    return true;
}

int UIPSlider::getSliderPosition() const {
    if (mSliderType < 0 || mSliderType >= numSliderTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mSliderType < numSliderTypes");
        return 0;
    }
    const float T = thumbLength();
    return static_cast<int>(mValue * 0.01f * (axisLength() - T) + T * 0.5f);
}

void UIPSlider::setSliderPercent(int percent) {
    if (mSliderType < 0 || mSliderType >= numSliderTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "mSliderType < numSliderTypes");
    if (percent == mValue) return;
    const float T = thumbLength();
    setSliderPosition(static_cast<int>((axisLength() - T) * percent * 0.01f + T * 0.5f));
}

void UIPSlider::layout() {
    if (!mOwner) return;
    const glm::vec2 P = mOwner->getGlobalPositionLT();
    const glm::vec2 E = mOwner->getSize();
    const glm::vec2 T = mThumb ? glm::vec2(mThumb->getSize()[0], mThumb->getSize()[1]) : glm::vec2(0.f);
    float c;
    if (mSliderType == stVertical) {
        c = static_cast<float>(static_cast<int>(mValue * 0.01f * (E.y - T.y) + T.y * 0.5f));
        ui::setSpritePosFromCenter(mThumb, {P.x + E.x * 0.5f, P.y + c});
    } else {
        c = static_cast<float>(static_cast<int>(mValue * 0.01f * (E.x - T.x) + T.x * 0.5f));
        ui::setSpritePosFromCenter(mThumb, {P.x + c, P.y + E.y * 0.5f});
    }
    if (Sprite* s = mLeft.sprite) {
        const float h = s->getSize()[1];
        ui::placeSprite(s, {P.x, P.y + E.y * 0.5f - h * 0.5f});
        s->setSize(c, h);
        if (Material* m = s->getMaterial()) m->setTexCoordX2(m->getTexCoordX1() + mValue * 0.01f * mLeft.uRange);
    }
    if (Sprite* s = mRight.sprite) {
        const float h = s->getSize()[1];
        ui::placeSprite(s, {P.x + c, P.y + E.y * 0.5f - h * 0.5f});
        s->setSize(E.x - c, h);
        if (Material* m = s->getMaterial())
            m->setTexCoordX1(m->getTexCoordX2() - (100 - mValue) * 0.01f * mRight.uRange);
    }
}

void UIPSlider::setThumbMaterial(Material* m) {
    if (!mThumb || !m) return;
    const glm::vec2 centre(mThumb->getPosition()[0] + mThumb->getSize()[0] * 0.5f,
                           mThumb->getPosition()[1] + mThumb->getSize()[1] * 0.5f);
    mThumb->setMaterial(m, true);
    ui::setSpritePosFromCenter(mThumb, centre);
}

bool UIPSlider::applyPoint(const glm::vec2& p) {
    const glm::vec2 start = mOwner->getGlobalPositionLT();
    const float along = mSliderType == stVertical ? p.y - start.y : p.x - start.x;
    if (setSliderPosition(static_cast<int>(along))) raise(evValueChanged, mValue);
    return mOwner != nullptr;
}

bool UIPSlider::handleInput(const InputEvent& e) {
    if (!mOwner || e.numPoints <= 0) return false;
    const glm::vec2 P = mOwner->getGlobalPositionLT();
    const glm::vec2 S = mOwner->getSize();
    const glm::vec4 area(P.x, P.y, S.x, S.y);
    const int n = std::min<int>(e.numPoints, app::kMaxInputPoints);
    auto follows = [&](int i) {
        const glm::vec2 d = glm::vec2(e.previousPoints[i].x, e.previousPoints[i].y) - mLastTouch;
        return d.x * d.x + d.y * d.y < 1.f || ui::inside(area, {e.points[i].x, e.points[i].y});
    };
    switch (e.kind) {
        case app::ikPressBegan:
            if (mPressed) return false;
            for (int i = 0; i < n; ++i) {
                const glm::vec2 q(e.points[i].x, e.points[i].y);
                if (!ui::inside(area, q)) continue;
                mPressed = true;
                mLastTouch = q;
                setThumbMaterial(mPressedThumbMaterial);
                raise(evPressed, 0);
                if (!mOwner) return true;
                applyPoint(q);
                return true;
            }
            return false;
        case app::ikMoved:
            if (!mPressed) return false;
            for (int i = 0; i < n; ++i) {
                if (!follows(i)) continue;
                mLastTouch = {e.points[i].x, e.points[i].y};
                applyPoint(mLastTouch);
                return true;
            }
            return false;
        case app::ikPressEnded:
            if (!mPressed) return false;
            for (int i = 0; i < n; ++i) {
                if (!follows(i)) continue;
                mLastTouch = {e.points[i].x, e.points[i].y};
                mPressed = false;
                setThumbMaterial(mThumbMaterial);
                if (!applyPoint(mLastTouch)) return false;
                raise(evReleased, 0);
                if (!mOwner) return false;
            }
            return false;
        default: return false;
    }
}
