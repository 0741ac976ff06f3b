#pragma once
// Script exports of video playback: the group "video" of status constants and the
// "video_" global functions over video handles (numbers; 0 stands for no video).

// Adds the constants and functions to the registration lists.
void registerVideoExports();
