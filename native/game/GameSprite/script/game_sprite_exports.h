#pragma once
// Script exports of game sprites: the classes "GameSpriteAffector", "GameSprite" and
// "GameSpriteTemplate" and the global functions that make and end game sprites and
// templates.

#include "game/GameSprite/GameSprite.h"

struct lua_State;

// The classes and "GameSprite_createFromSprite", "GameSprite_remove",
// "GameSpriteTemplate_create", "GameSpriteTemplate_remove", "GameSpriteTemplate_removeAll".
void registerGameSpriteExports();
// The game-sprite tool functions: the "GameSprite_createFrom..." variants,
// "getVaryGameEffectsQueue", "createGameSpriteTemplate",
// "createGameSpriteTemplateForParticle" and "removeAllParticles".
void registerGameSpriteToolExports();

// Pushes an affector the script owns (nil for null): until an owner takes it, it goes
// back to its storage when its script value is collected.
void pushScriptAffector(lua_State* L, GameSprite::Affector* affector);
