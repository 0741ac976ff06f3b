#pragma once
// Small test clips written with the FFmpeg libraries: frames of a known picture and,
// optionally, a sine tone.

#include <cstdint>
#include <string>
#include <vector>

namespace test::video {

struct ClipShape {
    std::string container = "mov";  // the player reads the MP4 family only
    bool rawRgb = true;  // rawvideo RGB24 (exact pictures) or MPEG-4 part 2 in YUV 4:2:0
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 6;
    bool audio = false;
    bool aac = false;  // AAC (planar float, needs conversion) instead of 16-bit PCM
    int sampleRate = 22050;
    int channels = 1;
    double toneHz = 440.0;
    // Other encoders by FFmpeg name (their first pixel or sample format), for files the
    // player must refuse.
    std::string videoEncoder;
    std::string audioEncoder;
};

// RGB24 bytes of frame `index` (a gradient that differs per frame).
std::vector<uint8_t> framePicture(const ClipShape& shape, int index);
// Writes the clip; false (with a reason in `error`) when an encoder is missing or writing fails.
bool makeClip(const std::string& path, const ClipShape& shape, std::string* error);

}  // namespace test::video
