#pragma once
// The engine's side of the offers' media, for both shops: pictures through the image
// loader and the engine's materials, video packs through the video-pack loader.

namespace gameAPI {

// Installs the engine's media for the offers (once, at the game's start).
void installEngineOfferMedia();

}  // namespace gameAPI
