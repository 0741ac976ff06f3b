#pragma once
// The current base border visualiser: which cells belong to the base, shown and hidden
// on demand. This build keeps its state and draws nothing; every user allows it absent.

#include <cstdint>

#include <glm/vec2.hpp>

namespace base_border {

enum Type : int32_t { tGround = 0, tSpace = 1 };

class BorderVisualizator {
public:
    explicit BorderVisualizator(Type type) : mType(type) {}
    virtual ~BorderVisualizator() = default;
    Type getType() const { return mType; }
    void show() { mShown = true; }
    void hide() { mShown = false; }
    bool isShown() const { return mShown; }
    void setAlwaysVisible(bool on) { mAlwaysVisible = on; }
    bool isAlwaysVisible() const { return mAlwaysVisible; }
    // Rebuilds the base area; nothing to rebuild while it is not drawn.
    void recreate() {}
    // A ground base's area is the cells its buildings stand on (grid cells holding an object).
    bool isInsideBase(glm::vec2 cell) const;
    // On a space base, a cell under no platform is outside space; never on a ground base.
    bool isOutsideSpace(glm::vec2 cell) const;

private:
    Type mType;
    bool mShown = false;
    bool mAlwaysVisible = false;
};

// Creates the visualiser of a space or a ground base (replacing one left over).
void create(bool isSpace);
void destroy();
// Null when none exists.
BorderVisualizator* get();

}  // namespace base_border
