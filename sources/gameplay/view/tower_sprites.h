#pragma once
// The battle's engine sprites as the script layer sets them up: the sprite view installed
// under the battle, the towers' sprites handed to scripts as engine sprites, and what each
// tower kind does to its sprites once they are made.

#include "sources/gameplay/logic/tower_kind_names.h"

class AnimSprite;
class Sprite;

namespace towers_logic {
class TowerLogicBase;
}  // namespace towers_logic

namespace tower_sprites {

// The scripts' sprites are the engine's: the logics place them through the sprite view,
// and the base border draws on it.
void installSpriteView();

// The tower's body and shadow as engine sprites; null without them or under another view.
AnimSprite* body(towers_logic::TowerLogicBase& tower);
Sprite* shadow(towers_logic::TowerLogicBase& tower);

// The tower's sprites, then what its kind does to them.
void create(towers_logic::GatlingUpdateLogic& tower);
void create(towers_logic::PlasmaUpdateLogic& tower);
void create(towers_logic::TeslaUpdateLogic& tower);
void create(towers_logic::RocketLauncherUpdateLogic& tower);
void create(towers_logic::MultiRocketUpdateLogic& tower);
void create(towers_logic::AntiAirUpdateLogic& tower);

}  // namespace tower_sprites
