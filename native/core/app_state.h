#pragma once
// Whether the application is in front and whether it is in the background, kept at the
// bottom so that every layer may ask without linking the application object.

namespace app {
bool isActive();
void setActive(bool active);
bool isBackground();
void setBackground(bool background);
}  // namespace app
