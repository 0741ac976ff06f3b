#pragma once
// What the battle model asks of the screen. The model links no graphics: logics hold the
// sprites scripts hand them as opaque handles and place them through the installed view.
// The base view does nothing (headless battles, tests); the client installs the sprite
// view of sources/gameplay/view. Add a kind's needs here as a virtual that does nothing.

#include <cstdint>

#include <glm/vec2.hpp>

namespace battle {

// A sprite of the screen, never dereferenced by the model.
struct ViewSprite;

class View {
public:
    virtual ~View() = default;

    // A missing sprite counts as hidden.
    virtual bool isVisible(const ViewSprite*) const { return false; }
    virtual void setVisible(ViewSprite*, bool) {}
    virtual void setPosition(ViewSprite*, glm::vec2) {}
    // The sprite's draw layer (depth).
    virtual void setDepth(ViewSprite*, int32_t) {}
    virtual void setRotation(ViewSprite*, float /*degrees*/) {}
    virtual void setAlpha(ViewSprite*, float) {}
    // Advances an animated sprite; false when the sprite has no animation.
    virtual bool advanceAnimation(ViewSprite*, float /*dt*/) { return true; }
};

// The installed view; the base view when none is.
View& view();
// Installs `v` (not owned); null puts the base view back.
void setView(View* v);

}  // namespace battle
