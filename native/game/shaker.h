#pragma once
// Shakes the whole 2D picture for a while: at fixed steps the renderer's view offset
// jumps to a random point within an amplitude that fades out at the end, and returns
// to zero when the time is up. Driven by a per-frame function on an update queue.

namespace shaker {

// Registers the per-frame function on that queue of the default update manager.
void init(int queue);
void start(float time, float step, float amplitude, float fadeTime);
void stop();
void update(float dt);
bool isRunning();

}  // namespace shaker
