#pragma once
// Script exports of the video packs: "video_request_loader_openAndPlayVideoPack" and
// "video_request_loader_stopAndCloseVideoPack".

// Adds the functions to the registration lists.
void registerVideoRequestLoaderExports();
