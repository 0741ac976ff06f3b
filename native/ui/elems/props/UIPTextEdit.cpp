#include "ui/elems/props/UIPTextEdit.h"

#include <algorithm>

#include "core/platform_callbacks.h"
#include "ui/elems/props/UIPScroller.h"
#include "ui/elems/props/UIPText.h"

UIPTextEdit::~UIPTextEdit() { closeField(); }

void UIPTextEdit::release() { closeField(); }

void UIPTextEdit::closeField() {
    if (!mInEdit) return;
    // Closing reports the final text through onTextFieldFinished first.
    if (gPlatformCallbacks.hideTextField) gPlatformCallbacks.hideTextField();
    mInEdit = false;
}

void UIPTextEdit::showText() {
    UIPText* t = mOwner ? mOwner->findProp<UIPText>() : nullptr;
    if (!t) return;
    if (mKeyboardType != ktPassword) {
        t->createText(mText.c_str());
        return;
    }
    simple_string<2048> mask;
    for (const char* p = mText.c_str(); *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) mask.append('*');  // one per UTF-8 character
    t->createText(mask.c_str());
}

void UIPTextEdit::setup(int keyboardType, int maxLength, const char* text, const char* holder,
                        const glm::vec2& correctOffset, bool showEmptyText, bool platformFlag) {
    if (keyboardType < 0 || keyboardType >= numKeyboardTypes) QUV_ASSERT_AT(__FILE__, __LINE__, "keyboardType < numKeyboardTypes");
    else mKeyboardType = keyboardType;
    UIPText* t = mOwner ? mOwner->findProp<UIPText>() : nullptr;
    if (!t) QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner->hasProp<UIPText>()");
    mText.clear();
    mHolder.clear();
    if (text) mText = text;
    if (holder) mHolder = holder;
    mMaxLength = maxLength;
    mCorrectOffset = correctOffset;
    mShowEmptyText = showEmptyText;
    mPlatformFlag = platformFlag;
    if (!t) return;
    mSavedTextColor = t->getFontColor();
    if (!mText.empty()) {
        showText();
    } else if (!mHolder.empty()) {
        t->setFontColor(kHolderColor);
        t->createText(mHolder.c_str());
    }
}

void UIPTextEdit::shiftRoot(float sign) {
    if (mShiftRoot == glm::vec2(0.f) || !gScreenElement) return;
    gScreenElement->setPosition(gScreenElement->getPosition() + sign * mShiftRoot, true);
}

bool UIPTextEdit::startEdit() {
    if (!mOwner) return false;
    const bool typeOk = mKeyboardType >= 0 && mKeyboardType < numKeyboardTypes;
    const bool visible = mOwner->isVisible() && !mOwner->isHidden();
    UIPText* t = mOwner->findProp<UIPText>();
    if (!typeOk) QUV_ASSERT_AT(__FILE__, __LINE__, "mKeyboardType < numKeyboardTypes");
    if (mInEdit) QUV_ASSERT_AT(__FILE__, __LINE__, "!mInEdit");
    if (!visible) QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner->isVisible() && !mOwner->isHidden()");
    if (!t) QUV_ASSERT_AT(__FILE__, __LINE__, "mOwner->hasProp<UIPText>()");
    if (mInEdit || !typeOk || !visible || !t || !gPlatformCallbacks.showTextField) return false;
    shiftRoot(1.f);
    const glm::vec2 p = mOwner->getGlobalPositionLT() + mCorrectOffset;
    const glm::vec2 s = mOwner->getSize();
    const bool opened = gPlatformCallbacks.showTextField(
        static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), static_cast<int32_t>(s.x), static_cast<int32_t>(s.y),
        t->getFontName(), t->getFontSize(), mMaxLength, mText.c_str(), mHolder.c_str(), mSavedTextColor, this,
        mKeyboardType, t->getContentMode() == UIPText::cmDockCenter, false, mCapitalize, mPlatformFlag);
    if (!opened) {
        shiftRoot(-1.f);  // the field never opened, so nothing would put the root back
        return false;
    }
    t->setSpriteVisible(false);
    mInEdit = true;
    raise(evEditStarted, 0);
    return true;
}

bool UIPTextEdit::handleInput(const InputEvent& e) {
    if (!mOwner || e.kind != app::ikPressBegan || mInEdit) return false;
    const glm::vec2 P = mOwner->getGlobalPositionLT();
    const glm::vec2 S = mOwner->getSize();
    const glm::vec4 area = ui::clipToScrollView(mOwner, {P.x, P.y, S.x, S.y});
    const int n = std::min<int>(e.numPoints, app::kMaxInputPoints);
    for (int i = 0; i < n; ++i)
        if (ui::inside(area, {e.points[i].x, e.points[i].y})) return startEdit();
    return false;
}

void UIPTextEdit::onTextFieldChanged(const char* text) {
    if (!QUV_CHECK(mInEdit)) return;
    UIPText* t = mOwner ? mOwner->findProp<UIPText>() : nullptr;
    if ((text && *text) || mShowEmptyText) {
        mText = text ? text : "";
        if (t) {
            t->setFontColor(mSavedTextColor);
            showText();
        }
    } else {
        mText.clear();
        if (t) {
            t->setFontColor(kHolderColor);
            if (!mHolder.empty()) t->createText(mHolder.c_str());
        }
    }
    if (t) t->setSpriteVisible(mOwner->isVisible());
}

void UIPTextEdit::onTextFieldFinished(const char* text, bool returnPressed) {
    if (!QUV_CHECK(mInEdit)) return;
    shiftRoot(-1.f);
    onTextFieldChanged(text);
    mInEdit = false;
    raise(evEditFinished, 0);
    if (returnPressed && mOwner) raise(evReturnPressed, 0);
}
