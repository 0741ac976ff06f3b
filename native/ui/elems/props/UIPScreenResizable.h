#pragma once
// Keeps its element sized to the screen (or its parent) on every screen resize.

#include "core/event.h"
#include "ui/elems/UIProp.h"

class UIPScreenResizable : public UIProp, public event::Listener {
public:
    static constexpr int kType = tScreenResizable;
    explicit UIPScreenResizable(UIElement* owner);
    ~UIPScreenResizable() override;

    int getType() const override { return kType; }
    void release() override;
    void onEvent(uint8_t id, void* data) override;

    void setFillMethod(int method, bool applyNow);
    int getFillMethod() const { return mFillMethod; }
    void apply();

private:
    void unregister();
    int mFillMethod = 5;
};
