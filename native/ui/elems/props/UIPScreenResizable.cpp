#include "ui/elems/props/UIPScreenResizable.h"

UIPScreenResizable::UIPScreenResizable(UIElement* owner) : UIProp(owner, false) {
    EventManager::instance()->registerListener(EVENT_RENDER_SIZE_CHANGED, this);
}

UIPScreenResizable::~UIPScreenResizable() {
    unregister();
    QUV_ASSERT(_numRegs == 0);
}

void UIPScreenResizable::unregister() {
    if (_numRegs > 0) EventManager::instance()->unregisterListener(EVENT_RENDER_SIZE_CHANGED, this);
}

void UIPScreenResizable::release() { unregister(); }

void UIPScreenResizable::onEvent(uint8_t id, void*) {
    if (id == EVENT_RENDER_SIZE_CHANGED && mOwner) apply();
}

void UIPScreenResizable::setFillMethod(int method, bool applyNow) {
    mFillMethod = method;
    if (applyNow) apply();
}

void UIPScreenResizable::apply() {
    if (!mOwner) return;
    const glm::vec2 screen = ui::getScreenSize();
    const glm::vec2 own = mOwner->getSize();
    switch (mFillMethod) {
        case 0: mOwner->setSize(screen); break;
        case 1: mOwner->setSize({screen.x, own.y}); break;
        case 2: mOwner->setSize({own.x, screen.y}); break;
        case 3:
            // An element of no width has no aspect to keep: it takes the screen width only.
            mOwner->setSize({screen.x, own.x > 0.f ? screen.x / own.x * own.y : own.y});
            break;
        case 4:
            if (mOwner->getParent()) mOwner->setSize(mOwner->getParent()->getSize());
            break;
        default: break;
    }
}
