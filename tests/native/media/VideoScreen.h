#pragma once
// The renderer on a hidden GL window for the video tests: the video's texture and
// material are real, its frames are read back from the texture and from the screen.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gl/GLContext.h"

class Material;
class Sprite;

namespace test::video {

class Screen {
public:
    static constexpr int kSize = 128;

    // Copies the shaders into `dataRoot` (the data storage the file layer already uses)
    // and starts the renderer on a kSize x kSize screen. False when that fails.
    static bool start(const std::string& dataRoot);
    static void stop();

    // The top-left width x height pixels of the material's texture, RGB24 rows.
    static std::vector<uint8_t> textureRgb(const Material* material, int width, int height);
    // A sprite of width x height showing the material at the screen's top-left corner,
    // sampled without filtering.
    static Sprite* show(Material* material, int width, int height);
    // Draws one frame and gives the top-left width x height pixels of the drawn picture
    // as RGB24 rows, top row first.
    static std::vector<uint8_t> drawAndRead(int width, int height);
};

// Largest difference of two byte pictures of the same size (256 when sizes differ).
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace test::video
