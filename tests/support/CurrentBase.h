#pragma once
// The tests' way to make a star base current: the profile's current base and the base the
// battle scene shows, as the game session sets them when it builds a scene.

namespace gameAPI {
class StarBase;
}

namespace test {

// `base` (or none) as the current base and the scene's base.
void setCurrentBase(gameAPI::StarBase* base);

}  // namespace test
