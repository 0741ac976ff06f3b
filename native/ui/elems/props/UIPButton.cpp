#include "ui/elems/props/UIPButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/quv_log.h"
#include "game/GameSound/GameSound.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "ui/elems/props/UIPScroller.h"

float uiBlinkInterpolate(int kind, float t) {
    switch (kind) {
        case UIPButton::LINEAR: return t;
        case UIPButton::PARABOLIC: return t * t;
        case UIPButton::INV_PARABOLIC: return 1.f - (1.f - t) * (1.f - t);
        default: return t >= 1.f ? 1.f : 0.f;
    }
}

UIPButton::~UIPButton() { releaseAll(); }

void UIPButton::releaseAll() {
    ui::destroySprite(mSprite);
    ui::destroySprite(mAddSprite);
    for (StateInfo& s : mStates) {
        if (s.material) s.material->release();
        s = StateInfo{};
    }
}

void UIPButton::release() { releaseAll(); }

void UIPButton::onPositionChanged(const glm::vec2& pos) {
    ui::placeSprite(mSprite, pos);
    ui::placeSprite(mAddSprite, pos);
}

void UIPButton::onSizeChanged(const glm::vec2& size) {
    if (mSizeFromState) return;
    if (mSprite) mSprite->setSize(size.x, size.y);
    if (mAddSprite) mAddSprite->setSize(size.x, size.y);
}

void UIPButton::onScale(const glm::vec2& ratio) {
    if (mSizeFromState) {
        if (mSprite) {
            const float* s = mSprite->getSize();
            mSprite->setSize(s[0] * ratio.x, s[1] * ratio.y);
            if (mAddSprite) mAddSprite->setSize(mSprite->getSize()[0], mSprite->getSize()[1]);
        }
    } else if (mOwner) {
        onSizeChanged(mOwner->getSize());
    }
    mAdditionalSpace *= ratio;
}

void UIPButton::onVisibilityChanged(bool visible) {
    ui::setSpriteVisible(mSprite, visible);
    if (visible) return;
    ui::setSpriteVisible(mAddSprite, false);
    if (mPressed || mHovered) resetInput();
}

void UIPButton::onLayerChanged(int layer) {
    if (mSprite) mSprite->setLayer(layer);
    if (mAddSprite) mAddSprite->setLayer(layer + 1);
}

void UIPButton::onAlphaChanged(float alpha) {
    if (mSprite) mSprite->setAlpha(alpha);
    if (mAddSprite) mAddSprite->setAlpha(alpha * mAddAlpha);
}

void UIPButton::onDisabledChanged(bool disabled) {
    if (disabled && (mPressed || mHovered)) resetInput();
    if (mOwner) setState(disabled ? sDisabled : sNormal, false);
}

void UIPButton::onAdjustColor(float hue, float saturation, float brightness) {
    ui::adjustSpriteColor(mSprite, hue, saturation, brightness);
    ui::adjustSpriteColor(mAddSprite, hue, saturation, brightness);
}

void UIPButton::setMask(Sprite* mask) {
    if (mSprite) mSprite->setMask(mask);
    if (mAddSprite) mAddSprite->setMask(mask);
}

void UIPButton::setStateInfo(int state, Material* material, const glm::vec2& offset, const glm::vec2& scale,
                             uint32_t color) {
    if (state < 0 || state >= numStates) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "state < numStates");
        return;
    }
    StateInfo& s = mStates[state];
    if (material) material->addRef();
    if (s.material) s.material->release();
    s.material = material;
    bool undone = false;
    if (state == mState && mOwner && (offset != s.offset || scale != s.scale)) {
        if (s.offset != glm::vec2(0.f)) mOwner->setPosition(mOwner->getPosition() - s.offset, true);
        if (s.scale != glm::vec2(1.f)) mOwner->setSize(mOwner->getSize() / s.scale);
        undone = true;
    }
    s.offset = offset;
    s.scale = scale;
    s.color = color;
    if (state == mState && mOwner) {
        // What was taken off above is the old state's; re-applying undoes nothing again.
        if (undone) {
            s.offset = glm::vec2(0.f);
            s.scale = glm::vec2(1.f);
            setState(state, true);
            s.offset = offset;
            s.scale = scale;
            if (offset != glm::vec2(0.f)) mOwner->setPosition(mOwner->getPosition() + offset, true);
            if (scale != glm::vec2(1.f)) mOwner->setScaledSize(mOwner->getSize() * scale, false);
        } else {
            setState(state, true);
        }
    }
    if (state == sNormal && mSizeFromState) setSizeFromState(sNormal);
}

void UIPButton::setStateInfo(int state, const char* materialName, const glm::vec2& offset, const glm::vec2& scale,
                             uint32_t color) {
    Material* m = nullptr;
    if (materialName && *materialName) {
        m = Material::find(materialName);
        if (!m) {
            UIElement::Path path;
            if (mOwner) UIElement::buildPath(mOwner, nullptr, path);
            quv_log(elError, __FILE__, "UIPButton::setStateInfo", __LINE__,
                    "Fail to set button state info of UI element at path '%s', material with name '%s' not found!\n",
                    path.c_str(), materialName);
        }
    }
    setStateInfo(state, m, offset, scale, color);
}

Sprite* UIPButton::createStateSprite(Material* material) const {
    Sprite* s = Sprite::create(material, mOwner->getGlobalLayer());
    setupSprite(s);
    return s;
}

void UIPButton::setState(int state, bool force) {
    if (state < 0 || state >= numStates) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "state < numStates");
        return;
    }
    if (mState < 0 || mState >= numStates) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mState < numStates");
        mState = sNormal;
    }
    if (state == mState && !force) return;
    if (!mOwner) return;
    const StateInfo& cur = mStates[mState];
    if (cur.offset != glm::vec2(0.f)) mOwner->setPosition(mOwner->getPosition() - cur.offset, true);
    if (cur.scale != glm::vec2(1.f)) mOwner->setScaledSize(mOwner->getSize() / cur.scale, false);
    mState = state;
    const StateInfo& st = mStates[state];
    if (st.material) {
        if (!mSprite) {
            mSprite = createStateSprite(st.material);
            if (mOwner->getSize() == glm::vec2(0.f)) mOwner->setSize({mSprite->getSize()[0], mSprite->getSize()[1]});
            if (!mSizeFromState) mSprite->setSize(mOwner->getSize().x, mOwner->getSize().y);
        }
        if (mWithAddImage && !mAddSprite) {
            mAddSprite = createStateSprite(st.material);
            ui::setSpriteVisible(mAddSprite, false);
            mAddSprite->addFlags(SPRITE_FLAG_ADDITIVE);
            mAddSprite->setLayer(mSprite->getLayer() + 1);
            if (!mSizeFromState) mAddSprite->setSize(mOwner->getSize().x, mOwner->getSize().y);
        }
        for (Sprite* s : {mSprite, mAddSprite}) {
            if (!s) continue;
            s->setMaterial(st.material, mSizeFromState);
            if (mSizeFromState) mOwner->setSize({s->getSize()[0], s->getSize()[1]});
        }
    }
    if (state == sPressed) ui::setSpriteVisible(mAddSprite, true);
    else if (state == sNormal) ui::setSpriteVisible(mAddSprite, false);
    const float alpha = mOwner->getAlpha() * mOwner->getAlphaRate();
    ui::setSpriteColor(mSprite, st.color, alpha);
    ui::setSpriteColor(mAddSprite, st.color, alpha * mAddAlpha);
    if (st.offset != glm::vec2(0.f)) mOwner->setPosition(mOwner->getPosition() + st.offset, true);
    if (st.scale != glm::vec2(1.f)) mOwner->setScaledSize(mOwner->getSize() * st.scale, false);
}

void UIPButton::setSizeFromState(int state) {
    if (state < 0 || state >= numStates) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "state < numStates");
        return;
    }
    const Material* m = mStates[state].material;
    if (m && mOwner) mOwner->setSize({static_cast<float>(m->getWidth()), static_cast<float>(m->getHeight())});
}

void UIPButton::setChecked(bool checked) {
    mChecked = checked;
    if (mMode == mCheckBox) setState(checked ? sChecked : sNormal, false);
}

void UIPButton::resetInput() {
    if (mDragStarted) {
        mDragStarted = false;
        raise(evDragEnded, 0);
        if (!mOwner) return;
    }
    if (mPressed || mHovered) {
        mPressed = mHovered = false;
        raise(evHighlightOff, 0);
        if (!mOwner) return;
    }
    ui::setSpriteVisible(mAddSprite, false);
    if (mMode == mPush) setState(mOwner->isDisabled() ? sDisabled : sNormal, false);
}

void UIPButton::setMode(int mode) {
    if (mode < 0 || mode >= mNum) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mode < Mode::Num");
        return;
    }
    if (mode == mRadio) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mode != Mode::Radio");
        return;
    }
    mMode = mode;
}

void UIPButton::setSizeFromNormalState(bool on) {
    if (on && !mSizeFromState) setSizeFromState(sNormal);
    mSizeFromState = on;
}

void UIPButton::startBlink(float fadeIn, float fadeOut, int count) {
    mBlinkInPeriod = fadeIn;
    mBlinkOutPeriod = fadeOut;
    mBlinkPhase = -2 * count;
    mBlinkElapsed = 0.f;
    if (mAddSprite) {
        mAddSprite->setAlpha(0.f);
        ui::setSpriteVisible(mAddSprite, true);
    }
}

void UIPButton::stopBlink() {
    mBlinkInPeriod = 0.f;
    mBlinkElapsed = 0.f;
    ui::setSpriteVisible(mAddSprite, mPressed || mHovered);
}

void UIPButton::setBlinkInterpolate(int kind) {
    if (kind >= LINEAR && kind <= INSTANTLY) mBlinkInterpolate = kind;
}

void UIPButton::buttonHighlightVisibility(bool show) { ui::setSpriteVisible(mSprite, show || mPressed); }

void UIPButton::setFlag(uint32_t flags, bool on) {
    for (Sprite* s : {mSprite, mAddSprite}) {
        if (!s) continue;
        if (on) s->addFlags(flags);
        else s->removeFlags(flags);
    }
}

void UIPButton::update(float dt) {
    if (!mAddSprite || mBlinkInPeriod <= 0.f) return;
    mBlinkElapsed += dt;
    const bool fadeOut = (mBlinkPhase & 1) != 0;
    const float duration = fadeOut ? mBlinkOutPeriod : mBlinkInPeriod;
    const float t = mBlinkElapsed / std::max(duration, 1.f / 8388608.f);
    if (t >= 1.f) {
        mAddSprite->setAlpha(fadeOut ? 0.f : mAddAlpha);
        mBlinkElapsed = 0.f;
        const bool lastPhase = mBlinkPhase == -1;
        mBlinkPhase = mBlinkPhase == std::numeric_limits<int32_t>::max() ? 1 : mBlinkPhase + 1;
        if (lastPhase) mBlinkInPeriod = 0.f;
        return;
    }
    float e = std::clamp(uiBlinkInterpolate(mBlinkInterpolate, t), 0.f, 1.f);
    if (fadeOut) e = 1.f - e;
    if (e <= 0.001f) {
        ui::setSpriteVisible(mAddSprite, false);
    } else {
        ui::setSpriteVisible(mAddSprite, true);
        mAddSprite->setAlpha(e * mAddAlpha);
    }
}

glm::vec4 UIPButton::hitRect() const { return ui::clipToScrollView(mOwner, mOwner->getInputRect(mAdditionalSpace)); }

bool UIPButton::movedSincePress() const {
    const glm::vec2 d = mOwner->getGlobalPositionLT() - mPressPos;
    return d.x * d.x + d.y * d.y > 400.f;
}

bool UIPButton::handleInput(const InputEvent& e) {
    if (!mOwner || e.numPoints <= 0 || mState == sDisabled) return false;
    const glm::vec4 r = hitRect();
    const int n = std::min<int>(e.numPoints, app::kMaxInputPoints);
    const glm::vec2 p0(e.points[0].x, e.points[0].y);
    if (!mMouseMoveEventDisabled) {
        if (e.kind == app::ikHoverBegin) {
            if (mHovered && !ui::inside(r, p0)) {
                if (!mPressed) {
                    raise(evHighlightOff, 1);
                    if (!mOwner) return false;
                }
                setState(mChecked ? sChecked : sNormal, false);
                mHovered = false;
            }
            return false;
        }
        if (e.kind == app::ikHover) {
            if (mHovered) return true;
            if (!ui::inside(r, p0)) return false;
            raise(evHighlightOn, 1);
            if (!mOwner) return true;
            setState(sPressed, false);
            mHovered = true;
            return true;
        }
    }
    switch (e.kind) {
        case app::ikPressBegan:
            if (mPressed) return false;
            if (!ui::inside(r, p0)) {
                mPressed = false;
                return false;
            }
            mPressed = true;
            if (!mHovered) {
                raise(evHighlightOn, 0);
                if (!mOwner) return true;
                setState(sPressed, false);
            } else {
                raise(evHighlightOff, 2);
                if (!mOwner) return true;
                setState(sNormal, false);
            }
            mPressPos = mOwner->getGlobalPositionLT();
            mDragAccum = glm::vec2(0.f);
            return true;
        case app::ikMoved: {
            if (!mPressed) return false;
            bool in = false;
            for (int i = 0; i < n && !in; ++i) in = ui::inside(r, {e.points[i].x, e.points[i].y});
            if (mDragEnabled) {
                if (!mDragStarted && mDragAccum.x * mDragAccum.x + mDragAccum.y * mDragAccum.y > mDragThreshold) {
                    mDragStarted = true;
                    raise(evDragStarted, 0);
                    if (!mOwner) return true;
                }
                const int dx = static_cast<int>(e.points[0].x - e.previousPoints[0].x);
                const int dy = static_cast<int>(e.points[0].y - e.previousPoints[0].y);
                mDragAccum += glm::vec2(static_cast<float>(dx), static_cast<float>(dy));
                raise(evDragStep, static_cast<int>((static_cast<uint32_t>(dx) << 16) | (static_cast<uint32_t>(dy) & 0xFFFF)));
                if (!mOwner) return true;
                mLastDragPoint = p0;
                return true;
            }
            int target;
            if (movedSincePress()) {
                if (mHovered) return true;
                mPressed = false;
                target = mChecked ? sChecked : sNormal;
            } else {
                target = in ? sPressed : (mChecked ? sChecked : sNormal);
            }
            if (target != mState) {
                raise(target == sPressed ? evHighlightOn : evHighlightOff, 0);
                if (!mOwner) return true;
                setState(target, false);
            }
            return true;
        }
        case app::ikPressEnded:
            if (!mPressed) return false;
            if (mMode == mPush) setState(sNormal, false);
            for (int i = 0; i < n; ++i) {
                const glm::vec2 p(e.points[i].x, e.points[i].y);
                const glm::vec2 prev(e.previousPoints[i].x, e.previousPoints[i].y);
                if (mDragStarted && prev == mLastDragPoint) {
                    mDragStarted = false;
                    raise(evHighlightOff, 0);
                    if (!mOwner) return true;
                    raise(evDragEnded, 0);
                    if (!mOwner) return true;
                    mPressed = false;
                    mDragAccum = glm::vec2(0.f);
                    return true;
                }
                if (!ui::inside(r, p)) continue;
                if (mHovered) raise(evHighlightOn, 2);
                else raise(evHighlightOff, 0);
                if (!mOwner) return true;
                if (mMode == mCheckBox) {
                    setChecked(!mChecked);
                    raise(mChecked ? evChecked : evUnchecked, 0);
                    if (!mOwner) return true;
                }
                mPressed = false;
                if (mHovered && movedSincePress()) {
                    mDragAccum = glm::vec2(0.f);
                    return true;
                }
                GameSound::play("click");
                mDragAccum = glm::vec2(0.f);
                raise(evClick, 0);
                return true;
            }
            mPressed = false;
            return false;
        default: return false;
    }
}
