#include "ui/UIElement.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/prerequisites.h"
#include "core/task.h"
#include "graphics/Render.h"
#include "ui/InputQueue.h"
#include "ui/elems/UIProp.h"
#include "ui/elems/props/UIPBar.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/elems/props/UIPImage.h"
#include "ui/elems/props/UIPScreenResizable.h"
#include "ui/elems/props/UIPScroller.h"
#include "ui/elems/props/UIPSlider.h"
#include "ui/elems/props/UIPText.h"
#include "ui/elems/props/UIPTextEdit.h"
#include "ui/elems/props/UIPTouchWall.h"

UIElement* gScreenElement = nullptr;

namespace {

UIElement* gCapturedInputElem = nullptr;
bool gCaptureFlag = false;
std::vector<UIElement*> gRemovedElements;
std::vector<UIProp*> gRemovedProps;

// Share of an extent chosen by an anchor or alignment value (0 none, 1 half, 2 whole).
float share(int which, float extent) {
    if (which == 1) return extent * 0.5f;
    if (which == 2) return extent;
    return 0.f;
}

void onScreenResized(uint8_t, void*) {
    if (gScreenElement) gScreenElement->setSize(ui::getScreenSize());
}

}  // namespace

namespace ui {
glm::vec2 getScreenSize() {
    Render* r = Render::get();
    if (!r) return {0.f, 0.f};
    task::ScopedLock lock(r->getLock());
    return r->getScaledScreenSize();
}
}  // namespace ui

UIElement::UIElement(bool inScreenSpace) : mInScreenSpace(inScreenSpace) {}

UIElement::~UIElement() { mAlreadyRemoved = true; }

UIElement* UIElement::create(const char* name, bool inScreenSpace) {
    UIElement* e = new UIElement(inScreenSpace);
    if (name) e->mName = name;
    return e;
}

bool UIElement::sRemovedReported = false;

bool UIElement::checkAlive() const {
    if (mAlreadyRemoved) {
        if (!sRemovedReported) QUV_ASSERT(!mAlreadyRemoved);
        return false;
    }
    return true;
}

// ---- tree ----------------------------------------------------------------------------

void UIElement::insertChild(UIElement* parent, UIElement* child) {
    if (child->mParent) {
        QUV_ASSERT(!"Child element already has a parent!");
        unlinkChild(child->mParent, child);
    }
    UIElement* after = parent->mLastChild;
    while (after && after->mLayer > child->mLayer) after = after->mPrev;
    child->mParent = parent;
    child->mPrev = after;
    if (after) {
        child->mNext = after->mNext;
        after->mNext = child;
    } else {
        child->mNext = parent->mFirstChild;
        parent->mFirstChild = child;
    }
    if (child->mNext) child->mNext->mPrev = child;
    else parent->mLastChild = child;
}

void UIElement::unlinkChild(UIElement* parent, UIElement* child) {
    if (child->mParent != parent) {
        QUV_ASSERT(!"Child element has a wrong parent!");
        return;
    }
    if (child->mPrev) child->mPrev->mNext = child->mNext;
    else parent->mFirstChild = child->mNext;
    if (child->mNext) child->mNext->mPrev = child->mPrev;
    else parent->mLastChild = child->mPrev;
    child->mNext = child->mPrev = nullptr;
    child->mParent = nullptr;
}

void UIElement::detachChild(UIElement* child) {
    unlinkChild(this, child);
    child->updatePosition(true);
    child->updateGlobalLayer();
}

void UIElement::addChild(UIElement* child) {
    checkAlive();
    if (!QUV_CHECK(child)) return;
    if (child->mParent) child->mParent->detachChild(child);
    for (const UIElement* e = this; e; e = e->mParent) {
        if (e == child) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "parent != child");
            return;
        }
    }
    insertChild(this, child);
    child->updatePosition(true);
    child->updateGlobalLayer();
}

void UIElement::removeChild(UIElement* child) {
    checkAlive();
    if (!QUV_CHECK(child && child->mParent == this)) return;
    detachChild(child);
}

void UIElement::removeChildren(bool destroy) {
    checkAlive();
    while (UIElement* c = mFirstChild) {
        if (destroy) c->remove();
        else detachChild(c);
    }
}

void UIElement::remove() {
    if (!checkAlive()) return;
    if (gCapturedInputElem == this) gCapturedInputElem = nullptr;
    for (UIProp* p = mProps; p;) {
        UIProp* next = p->mNextProp;
        p->release();
        p->mOwner = nullptr;
        gRemovedProps.push_back(p);
        p = next;
    }
    mProps = nullptr;
    for (UIProp*& slot : mPropsByType) slot = nullptr;
    for (UIElement* c = mFirstChild; c;) {
        UIElement* next = c->mNext;
        c->remove();
        c = next;
    }
    if (mParent) mParent->detachChild(this);
    for (unsigned i = 0; i < mListeners.size(); ++i) mListeners[i]->onElementRemoved(this);
    mListeners.clear();
    // The suffix fits in what the 63 characters leave; a long name is cut to make room.
    constexpr unsigned kSuffix = sizeof("__deleted") - 1;
    if (mName.length() + kSuffix > mName.capacity - 1) {
        simple_string<64> cut;
        cut.append(mName.c_str(), mName.capacity - 1 - kSuffix);
        mName = cut;
    }
    mName.append("__deleted");
    gRemovedElements.push_back(this);
    mAlreadyRemoved = true;
}

UIElement* UIElement::getChild(const char* name) const {
    checkAlive();
    if (!name || !*name) return nullptr;
    for (UIElement* c = mFirstChild; c; c = c->mNext)
        if (strcmp(c->mName.c_str(), name) == 0) return c;
    return nullptr;
}

UIElement* UIElement::getChildByPath(const char* path) const {
    checkAlive();
    if (!path || !*path) return nullptr;
    const UIElement* current = this;
    const char* parsePos = path;
    for (;;) {
        const char* dotPos = strchr(parsePos, '.');
        const size_t len = dotPos ? static_cast<size_t>(dotPos - parsePos) : strlen(parsePos);
        char elemName[64];
        if (len >= sizeof(elemName)) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "dotPos-parsePos < ARR_SZ(elemName)");
            return nullptr;  // a name that long matches no element
        }
        if (len == 0) return nullptr;
        memcpy(elemName, parsePos, len);
        elemName[len] = 0;
        current = current->getChild(elemName);
        if (!current) return nullptr;
        if (!dotPos) return const_cast<UIElement*>(current);
        parsePos = dotPos + 1;
    }
}

void UIElement::addListener(Listener* listener) {
    checkAlive();
    if (!listener) return;  // an empty entry would later receive events
    const int index = mListeners.indexOf(listener);
    if (!QUV_CHECK(index < 0)) return;
    if (!QUV_CHECK(mListeners.canAdd())) return;
    mListeners.add(listener);
}

void UIElement::removeListener(Listener* listener) {
    checkAlive();
    const int index = mListeners.indexOf(listener);
    if (index >= 0) mListeners.removeAtSwap(static_cast<unsigned>(index));
}

void UIElement::buildPath(const UIElement* element, const UIElement* stop, Path& out) {
    out.clear();
    const UIElement* chain[256];
    int n = 0;
    for (const UIElement* e = element; e && e != stop && n < 256; e = e->mParent) chain[n++] = e;
    for (int i = n - 1; i >= 0; --i) {
        out.append(chain[i]->mName.c_str());
        if (i) out.append('.');
    }
}

// ---- position and size -------------------------------------------------------------

void UIElement::setPosition(const glm::vec2& offset, bool moveChildren) {
    checkAlive();
    if (offset == mOffset) return;
    if (!moveChildren) {
        const glm::vec2 delta = offset - mOffset;
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setPosition(c->mOffset - delta, true);
    }
    mOffset = offset;
    updatePosition(true);
}

void UIElement::setGlobalPosition(const glm::vec2& point, bool moveChildren) {
    checkAlive();
    const glm::vec2 parentPos = mParent ? mParent->mGlobalPos : glm::vec2(0.f);
    glm::vec2 change = (point - parentPos) - (mGlobalPos - parentPos);
    if (mAlignH == 2) change.x = -change.x;
    if (mAlignV == 2) change.y = -change.y;
    setPosition(mOffset + change, moveChildren);
}

glm::vec2 UIElement::getPositionLT() const {
    checkAlive();
    return {mOffset.x - share(mAnchorH, mSize.x), mOffset.y - share(mAnchorV, mSize.y)};
}

glm::vec2 UIElement::getPositionByAnchor(int anchorH, int anchorV) const {
    return getPositionLT() + glm::vec2(share(anchorH, mSize.x), share(anchorV, mSize.y));
}

namespace {
glm::vec2 computeGlobalLT(const UIElement* e, glm::vec2 offset, const glm::vec2& size, int alignH, int alignV,
                          int anchorH, int anchorV) {
    const UIElement* parent = e->getParent();
    const glm::vec2 p = parent ? parent->getGlobalPositionLT() : glm::vec2(0.f);
    const glm::vec2 ps = parent ? parent->getSize() : ui::getScreenSize();
    float x = offset.x, y = offset.y;
    if (alignH == 2) x = ps.x - x;
    else if (alignH == 1) x = ps.x * 0.5f + x;
    if (alignV == 2) y = ps.y - y;
    else if (alignV == 1) y = ps.y * 0.5f + y;
    x -= share(anchorH, size.x);
    y -= share(anchorV, size.y);
    return {x + p.x, y + p.y};
}
}  // namespace

glm::vec2 UIElement::getGlobalPositionByAnchor(int anchorH, int anchorV) const {
    checkAlive();
    return computeGlobalLT(this, mOffset, mSize, mAlignH, mAlignV, mAnchorH, mAnchorV) +
           glm::vec2(share(anchorH, mSize.x), share(anchorV, mSize.y));
}

void UIElement::setAlign(int alignH, int alignV) {
    checkAlive();
    QUV_ASSERT(alignH < numAlignesH);
    QUV_ASSERT(alignV < numAlignesV);
    if (alignH == mAlignH && alignV == mAlignV) return;
    mAlignH = static_cast<uint8_t>(alignH);
    mAlignV = static_cast<uint8_t>(alignV);
    updatePosition(true);
}

void UIElement::setAnchor(int anchorH, int anchorV) {
    checkAlive();
    QUV_ASSERT(anchorH < numAnchorsH);
    QUV_ASSERT(anchorV < numAnchorsV);
    if (anchorH == mAnchorH && anchorV == mAnchorV) return;
    mAnchorH = static_cast<uint8_t>(anchorH);
    mAnchorV = static_cast<uint8_t>(anchorV);
    updatePosition(true);
}

void UIElement::updatePosition(bool recursive) {
    mGlobalPos = computeGlobalLT(this, mOffset, mSize, mAlignH, mAlignV, mAnchorH, mAnchorV);
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onPositionChanged(mGlobalPos);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->updatePosition(true);
}

void UIElement::setSize(const glm::vec2& size) {
    checkAlive();
    if (size == mSize) return;
    mSize = size;
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onSizeChanged(mSize);
    updatePosition(true);
}

void UIElement::setScaledSize(const glm::vec2& size, bool keepCenter) {
    checkAlive();
    if (size == mSize) return;
    const glm::vec2 r(mSize.x > 0.f ? size.x / mSize.x : size.x, mSize.y > 0.f ? size.y / mSize.y : size.y);
    if (keepCenter) {
        const glm::vec2 lt = getPositionLT();
        glm::vec2 o((mSize.x - size.x) * 0.5f + lt.x, (mSize.y - size.y) * 0.5f + lt.y);
        o.x += share(mAnchorH, size.x);
        o.y += share(mAnchorV, size.y);
        if (o != mOffset) {
            mOffset = o;
            updatePosition(true);
        }
    }
    mSize = size;
    updatePosition(true);
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onScale(r);
    for (UIElement* c = mFirstChild; c; c = c->mNext) {
        const glm::vec2 ns(r.x * c->mSize.x, r.y * c->mSize.y);
        const glm::vec2 lt = c->getPositionLT() * r;
        const glm::vec2 o(lt.x + share(c->mAnchorH, ns.x), lt.y + share(c->mAnchorV, ns.y));
        if (o != c->mOffset) {
            c->mOffset = o;
            c->updatePosition(true);
        }
        c->setScaledSize(ns, false);
    }
}

glm::vec4 UIElement::getInputRect(const glm::vec2& margin) const {
    glm::vec4 r(mGlobalPos.x, mGlobalPos.y, mSize.x, mSize.y);
    glm::vec2 m = margin;
    if (!mInScreenSpace) {
        glm::vec2 v(0.f);
        if (Render* render = Render::get()) v = render->getView().getCenter() + render->getView().getOffset();
        const glm::vec2 s = ui::getScreenSize();
        const glm::vec2& k = mInputScale;
        r.x = k.x * r.x - (v.x - s.x * 0.5f);
        r.y = k.y * r.y - (v.y - s.y * 0.5f);
        r.z *= k.x;
        r.w *= k.y;
        m *= k;
    }
    if (!QUV_CHECK(r.z + 2 * m.x >= 0 && r.w + 2 * m.y >= 0)) return r;
    return {r.x - m.x, r.y - m.y, r.z + 2 * m.x, r.w + 2 * m.y};
}

// ---- layers, visibility and appearance ----------------------------------------------

void UIElement::setLayer(int32_t layer) {
    checkAlive();
    if (layer == mLayer) return;
    UIElement* parent = mParent;
    if (parent) unlinkChild(parent, this);
    mLayer = layer;
    if (parent) insertChild(parent, this);
    updateGlobalLayer();
}

int32_t UIElement::getGlobalLayer() const {
    int32_t sum = 0;
    for (const UIElement* e = this; e; e = e->mParent) sum += e->mLayer;
    return sum;
}

void UIElement::updateGlobalLayer() {
    const int32_t layer = getGlobalLayer();
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onLayerChanged(layer);
    for (UIElement* c = mFirstChild; c; c = c->mNext) c->updateGlobalLayer();
}

void UIElement::setVisible(bool visible) {
    checkAlive();
    if (visible == mVisible) return;
    mVisible = visible;
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onVisibilityChanged(visible);
    for (UIElement* c = mFirstChild; c; c = c->mNext) c->setVisible(visible);
}

bool UIElement::isHidden() const {
    for (const UIElement* e = mParent; e; e = e->mParent)
        if (!e->mVisible) return true;
    return false;
}

void UIElement::setAlpha(float alpha, bool recursive) {
    checkAlive();
    if (alpha == mAlpha) return;
    mAlpha = alpha;
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onAlphaChanged(mAlpha * mAlphaRate);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setAlpha(alpha, true);
}

void UIElement::setAlphaRate(float rate, bool recursive) {
    checkAlive();
    if (rate == mAlphaRate) return;
    mAlphaRate = rate;
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onAlphaChanged(mAlpha * mAlphaRate);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setAlphaRate(rate, true);
}

void UIElement::setDisabled(bool disabled, bool recursive) {
    checkAlive();
    if (disabled == mDisabled) return;
    mDisabled = disabled;
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onDisabledChanged(disabled);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setDisabled(disabled, true);
}

bool UIElement::adjustColor(float hue, float saturation, float brightness, bool recursive) {
    checkAlive();
    if (std::fabs(hue - mHue) < 0.001f && std::fabs(saturation - mSaturation) < 0.001f &&
        std::fabs(brightness - mBrightness) < 0.001f)
        return true;
    mHue = hue;
    mSaturation = saturation;
    mBrightness = brightness;
    mColorAdjusted = true;
    for (UIProp* p = mProps; p; p = p->mNextProp) p->onAdjustColor(hue, saturation, brightness);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->adjustColor(hue, saturation, brightness, true);
    return true;
}

bool UIElement::setHue(float hue, bool recursive) {
    adjustColor(hue, mSaturation, mBrightness, false);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setHue(hue, true);
    return true;
}

bool UIElement::setSaturation(float saturation, bool recursive) {
    adjustColor(mHue, saturation, mBrightness, false);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setSaturation(saturation, true);
    return true;
}

bool UIElement::setBrightness(float brightness, bool recursive) {
    adjustColor(mHue, mSaturation, brightness, false);
    if (recursive)
        for (UIElement* c = mFirstChild; c; c = c->mNext) c->setBrightness(brightness, true);
    return true;
}

void UIElement::setInputScale(const glm::vec2& scale) {
    mInputScale = scale;
    for (UIElement* c = mFirstChild; c; c = c->mNext) c->setInputScale(scale);
}

// ---- properties ----------------------------------------------------------------------

void UIElement::linkProp(UIProp* prop) {
    prop->mNextProp = mProps;
    mProps = prop;
    mPropsByType[prop->getType()] = prop;
    if (prop->canHandleInput()) mHasPropsThatCanHandleInput = true;
}

UIPImage* UIElement::obtainImageProp() { return obtainProp<UIPImage>(); }
UIPText* UIElement::obtainTextProp() { return obtainProp<UIPText>(); }
UIPButton* UIElement::obtainButtonProp() { return obtainProp<UIPButton>(); }
UIPBar* UIElement::obtainBarProp() { return obtainProp<UIPBar>(); }
UIPScaledBg* UIElement::obtainScaledBgProp() { return obtainProp<UIPScaledBg>(); }
UIPScroller* UIElement::obtainScrollerProp() { return obtainProp<UIPScroller>(); }
UIPSlider* UIElement::obtainSliderProp() { return obtainProp<UIPSlider>(); }
UIPTextEdit* UIElement::obtainTextEditProp() { return obtainProp<UIPTextEdit>(); }
UIPTouchWall* UIElement::obtainTouchWallProp() { return obtainProp<UIPTouchWall>(); }
UIPClipRect* UIElement::obtainClipRectProp() { return obtainProp<UIPClipRect>(); }
UIPScreenResizable* UIElement::obtainScreenResizableProp() { return obtainProp<UIPScreenResizable>(); }

// ---- events and input ----------------------------------------------------------------

bool UIElement::sendEvent(UIElement* source, int typeId, int eventId, int param) {
    if (source == this && mCallback && mCallback(typeId, eventId, param)) return true;
    for (UIElement* current = this; current; current = current->mParent) {
        bool result = false;
        if (!current->mListeners.empty()) {
            Path path;
            buildPath(source, current, path);
            for (unsigned i = 0; i < current->mListeners.size() && !result; ++i) {
                Listener* l = current->mListeners[i];
                result = l->onCustomPropEvent(source, path.c_str(), typeId, eventId, param);
                if (typeId == 2 && eventId == 1) result = l->onButtonClicked(source, path.c_str());
            }
        }
        if (result) return true;
    }
    return false;
}

namespace {
int gDispatchDepth = 0;

void collectInputQueue(UIElement* parent, int32_t depthSum, ui::InputQueueNode* node) {
    for (UIElement* c = parent->getFirstChild(); c; c = c->getNext()) {
        const int32_t depth = depthSum + c->getLayer();
        ui::InputQueueNode* next = node;
        if (c->hasPropsThatCanHandleInput() && c->isVisible() && !c->isDisabled()) {
            next = ui::InputQueue::obtain(c, depth);
            ui::InputQueue::insert(node, next);
        }
        collectInputQueue(c, depth, next);
    }
}
}  // namespace

bool UIElement::dispatchInput(UIElement* root, const InputEvent& event) {
    ++gDispatchDepth;
    ui::InputQueueNode* rootNode = ui::InputQueue::obtain(root, root->getGlobalLayer());
    collectInputQueue(root, rootNode->depth, rootNode);
    ui::InputQueueNode* top = rootNode;
    while (top->up) top = top->up;
    bool handled = false;
    for (ui::InputQueueNode* n = top; n; n = n->down) {
        UIElement* e = n->element;
        if (e->mAlreadyRemoved) continue;
        if (!handled) handled = e->handleInput(event);
        else if (e->mForceHandleInput) e->handleInput(event);
    }
    for (ui::InputQueueNode* n = top; n;) {
        ui::InputQueueNode* down = n->down;
        ui::InputQueue::free(n);
        n = down;
    }
    if (!(gDispatchDepth > 1 || ui::InputQueue::empty())) QUV_ASSERT_AT(__FILE__, __LINE__, "deep > 1 || msIQEStorage.empty()");
    --gDispatchDepth;
    QUV_ASSERT(gDispatchDepth >= 0);
    return handled;
}

bool UIElement::handleInput(const InputEvent& event) {
    if (!mVisible) return false;
    bool setFlag = false;
    if (gCapturedInputElem) {
        if (gCapturedInputElem == this) {
            setFlag = !gCaptureFlag;
            gCaptureFlag = true;
        } else if (!gCaptureFlag && !mIgnoreCaptureInput) {
            return false;
        }
    }
    bool handled = false;
    for (UIProp* p = mProps; p; p = p->mNextProp) {
        if (p->handleInput(event)) {
            handled = true;
            break;
        }
        if (mAlreadyRemoved) break;  // a handler removed this element: its list is gone
    }
    if (setFlag) gCaptureFlag = false;
    return handled;
}

void UIElement::update(float dt) {
    if (!mVisible || mDisabled) return;
    for (UIElement* c = mFirstChild; c;) {
        UIElement* next = c->mNext;
        c->update(dt);
        c = next;
    }
    for (UIProp* p = mProps; p; p = p->mNextProp) p->update(dt);
}

void captureInputForElem(UIElement* elem) {
    if (elem && !elem->hasPropsThatCanHandleInput())
        QUV_ASSERT_AT(__FILE__, __LINE__, "!elem || elem->mHasPropsThatCanHandleInput");
    gCapturedInputElem = elem;
}

UIElement* getCapturedInputElem() { return gCapturedInputElem; }

void resetCapturedInputFromElem(UIElement* elem) {
    if (gCapturedInputElem == elem) gCapturedInputElem = nullptr;
}

// ---- start-up and deferred destruction ------------------------------------------------

void UIElement::freeRemoved() {
    std::vector<UIProp*> props;
    props.swap(gRemovedProps);
    for (UIProp* p : props) delete p;
    std::vector<UIElement*> elems;
    elems.swap(gRemovedElements);
    for (UIElement* e : elems) delete e;
}

void UIElement::freeRemovedHandler(float) { freeRemoved(); }

int UIElement::getNumRemovedPending() { return static_cast<int>(gRemovedElements.size() + gRemovedProps.size()); }

void UIElement::init() {
    gCapturedInputElem = nullptr;
    ui::InputQueue::create();
    EventManager::instance()->registerCallback(EVENT_RENDER_SIZE_CHANGED, &onScreenResized);
    gScreenElement = create("screen", true);
    gScreenElement->setLayer(0);
    gScreenElement->setSize(ui::getScreenSize());
    if (gDefaultManager) gDefaultManager->addHandler(&freeRemovedHandler, ENGINE_VARY_APP_QUEUE);
}

void UIElement::shutdown() {
    if (gDefaultManager) gDefaultManager->removeHandler(&freeRemovedHandler);
    EventManager::instance()->unregisterListener(EVENT_RENDER_SIZE_CHANGED, nullptr, &onScreenResized);
    if (gScreenElement) gScreenElement->remove();
    gScreenElement = nullptr;
    freeRemoved();
    ui::InputQueue::destroy();
}
