#pragma once
// What the renderer would draw next, as one number, so that a frame the same as the last
// one drawn need not be drawn again: the sprite list with each sprite's place, look and
// picture, the view, and the textures' storage.

#include <cstdint>

namespace frame_digest {

// Listens to the videos' status (a playing video changes its picture in place).
void start();
void stop();

// 0 where the next picture can change without a change seen here: 3D entities, mesh
// sprites, masks, shaders other than the default one, pictures drawn into render targets
// or a video playing.
uint64_t ofNextFrame();

}  // namespace frame_digest
