#pragma once
// The star base the battle scene shows. The game session hands it over when it builds the
// scene and takes it back when the scene goes; the battle side asks here instead of
// reading the current base. A deleted base, or one the profile lets go of, reads as none.

#include <cstdint>

namespace gameAPI {
class AttackInfo;
class StarBase;
}  // namespace gameAPI

namespace scene {

void setBase(gameAPI::StarBase* base);
gameAPI::StarBase* base();
// Told each time setBase hands the scene a base (or none): the live battle, which then
// takes up that base's session. One listener; null removes it.
void setBaseListener(void (*listener)());

// Whether there is a base and it is in `mode` (a StarBase mode).
bool isMode(int32_t mode);
bool isSpace();
bool isStarted();
bool isDefenseMode();
// The base's attack session; null without a base.
gameAPI::AttackInfo* attack();
// The attack session's status; AttackInfo::sInvalid without a base.
int32_t attackStatus();

}  // namespace scene
