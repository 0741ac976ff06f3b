#pragma once
// Swallows every pointer event over its element (a modal backdrop).

#include "ui/elems/UIProp.h"

class UIPTouchWall : public UIProp {
public:
    static constexpr int kType = tTouchWall;
    explicit UIPTouchWall(UIElement* owner) : UIProp(owner, true) {}
    int getType() const override { return kType; }
    bool handleInput(const InputEvent& event) override;
    void release() override {}
    void setDisabled(bool disabled) { mDisabled = disabled; }

private:
    bool mDisabled = false;
};
