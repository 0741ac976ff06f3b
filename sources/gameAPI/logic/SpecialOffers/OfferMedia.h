#pragma once
// The engine's side of the special offers' media: pictures through the image loader and
// video packs through the video-pack loader.

namespace gameAPI {

// Installs the engine's media for the special offers (once, at the game's start).
void installEngineOfferMedia();

}  // namespace gameAPI
