#pragma once
// The shape of decoded sound a video's audio path was opened with. A decoder may change
// it mid-stream (a forged file does), and the copy and the resampler read each frame by
// the opened shape, so every frame is checked against it first.

namespace video_audio {

struct FrameShape {
    int format = -1;  // AVSampleFormat
    int channels = 0;
};

inline bool frameMatches(const FrameShape& opened, int format, int channels) {
    return format == opened.format && channels == opened.channels;
}

}  // namespace video_audio
