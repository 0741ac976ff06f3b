#pragma once
// Frame lengths for running one battle at several frame rates: a fixed rate, or a fixed
// list of irregular frames (2 ms to 120 ms) that repeats.

#include <cstdint>
#include <functional>
#include <vector>

namespace test {

using Frames = std::function<float(int32_t frame)>;

inline Frames fixedRate(float dt) {
    return [dt](int32_t) { return dt; };
}

inline Frames jittered() {
    std::vector<float> list;
    uint32_t x = 12345;
    for (int i = 0; i < 97; ++i) {
        x = x * 1103515245u + 12345u;
        list.push_back(0.002f + float((x >> 16) % 1000) * 0.000118f);
    }
    return [list](int32_t frame) { return list[size_t(frame) % list.size()]; };
}

}  // namespace test
