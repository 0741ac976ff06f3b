#pragma once
// Script exports of the game root: the mails, opening URLs, quitting, start-up facts, the
// sound system's state, the texture-cache reset and the texture-mode questions.

// The root's ten functions ("sendSupportEmail" ... "root_logFirebaseEvent").
void registerRootExports();
// "TextureMode_need2xUI" and "TextureMode_canUse05x", registered with the entry module's.
void registerTextureModeExports();
