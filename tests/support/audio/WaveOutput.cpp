#include "tests/support/audio/WaveOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace test::audio {

std::string useWaveOutput() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd))) cwd[0] = 0;
    std::string dir = cwd;
    std::string out = dir + "/openal_out.wav";
    std::string conf = dir + "/alsoft.conf";
    std::ofstream f(conf);
    f << "[general]\n"
      << "drivers = wave\n"
      << "channels = stereo\n"
      << "sample-type = int16\n"
      << "frequency = " << kOutputRate << "\n"
      << "hrtf = false\n"
      << "[wave]\n"
      << "file = " << out << "\n";
    f.close();
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    return out;
}

namespace {
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void putId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }
}  // namespace

bool readWave(const std::string& path, Wave& out) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) != 0) return false;
    size_t p = 12;
    bool haveFmt = false;
    while (p + 8 <= b.size()) {
        uint32_t size = u32(&b[p + 4]);
        if (memcmp(&b[p], "fmt ", 4) == 0) {
            out.channels = u16(&b[p + 10]);
            out.rate = int(u32(&b[p + 12]));
            out.bits = u16(&b[p + 22]);
            haveFmt = true;
        } else if (memcmp(&b[p], "data", 4) == 0) {
            if (!haveFmt || out.bits != 16) return false;
            size_t n = std::min<size_t>(size, b.size() - p - 8) / 2;
            out.samples.resize(n);
            memcpy(out.samples.data(), &b[p + 8], n * 2);
            return true;
        }
        p += 8 + size + (size & 1);
    }
    return false;
}

int Wave::peak(size_t from, size_t to) const {
    int m = 0;
    for (size_t i = from; i < to && i < frames(); ++i) m = std::max(m, std::abs(int(samples[i * channels])));
    return m;
}

std::pair<size_t, size_t> Wave::audibleRange(int threshold) const {
    size_t first = 0, last = 0;
    bool any = false;
    for (size_t i = 0; i < frames(); ++i) {
        if (std::abs(int(samples[i * channels])) > threshold) {
            if (!any) first = i;
            any = true;
            last = i + 1;
        }
    }
    return any ? std::make_pair(first, last) : std::make_pair(size_t(0), size_t(0));
}

double Wave::frequency(size_t from, size_t to, int level) const {
    if (rate == 0) return 0.0;
    const auto gap = size_t(kGapSeconds * rate);
    size_t cycles = 0, span = 0, previous = 0, quiet = 0, longestQuiet = 0, lastNegative = 0;
    bool low = false, any = false;
    for (size_t i = from; i < to && i < frames(); ++i) {
        const int v = samples[i * channels];
        quiet = std::abs(v) <= level ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
        if (v < -level) low = true;
        if (v < 0) lastNegative = i;
        if (!low || v <= level) continue;
        const size_t crossing = lastNegative + 1;
        if (any && longestQuiet < gap) {
            ++cycles;
            span += crossing - previous;
        }
        previous = crossing;
        any = true;
        low = false;
        longestQuiet = 0;
    }
    return span ? double(cycles) * rate / double(span) : 0.0;
}

double Wave::heardSeconds(int threshold) const {
    if (rate == 0) return 0.0;
    const auto gap = size_t(kGapSeconds * rate);
    size_t heard = 0, last = 0;
    bool any = false;
    for (size_t i = 0; i < frames(); ++i) {
        if (std::abs(int(samples[i * channels])) <= threshold) continue;
        heard += any && i - last < gap ? i - last : 1;
        last = i;
        any = true;
    }
    return double(heard) / rate;
}

std::vector<int16_t> sineTone(double hz, int rate, int frames, int channels, int amplitude) {
    std::vector<int16_t> v;
    v.reserve(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        auto s = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) v.push_back(s);
    }
    return v;
}

std::vector<uint8_t> sineTone8(double hz, int rate, int frames, int channels) {
    std::vector<uint8_t> v;
    for (int i = 0; i < frames; ++i) {
        auto s = uint8_t(128 + std::lround(90 * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) v.push_back(s);
    }
    return v;
}

std::vector<uint8_t> makeWav(const WavSpec& shape, const void* data, uint32_t size) {
    std::vector<uint8_t> v;
    putId(v, "RIFF");
    put32(v, 0);
    putId(v, "WAVE");
    putId(v, "fmt ");
    put32(v, shape.fmtSize);
    put16(v, shape.formatTag);
    put16(v, shape.channels);
    put32(v, shape.rate);
    put32(v, shape.rate * shape.blockAlign);
    put16(v, shape.blockAlign);
    put16(v, shape.bits);
    for (uint32_t i = 16; i < shape.fmtSize; ++i) v.push_back(0);
    if (shape.fmtSize & 1) v.push_back(0);
    if (shape.factChunk) {
        putId(v, "fact");
        put32(v, 4);
        put32(v, 0);
    }
    putId(v, "data");
    put32(v, shape.dataSizeOverride >= 0 ? uint32_t(shape.dataSizeOverride) : size);
    const auto* d = static_cast<const uint8_t*>(data);
    v.insert(v.end(), d, d + size);
    if (size & 1) v.push_back(0);
    uint32_t riff = uint32_t(v.size() - 8);
    memcpy(&v[4], &riff, 4);
    return v;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

namespace {
const int kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
    int pred = 0;
    int index = 0;
    uint8_t encode(int sample) {
        int step = kSteps[index];
        int diff = sample - pred;
        uint8_t code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        int delta = step >> 3;
        if (diff >= step) { code |= 4; diff -= step; delta += step; }
        if (diff >= step >> 1) { code |= 2; diff -= step >> 1; delta += step >> 1; }
        if (diff >= step >> 2) { code |= 1; delta += step >> 2; }
        pred += (code & 8) ? -delta : delta;
        pred = std::clamp(pred, -32768, 32767);
        index = std::clamp(index + kAdjust[code & 7], 0, 88);
        return code;
    }
};
}  // namespace

std::vector<uint8_t> encodeImaAdpcm(const std::vector<int16_t>& pcm, int n, int blockAlign,
                                    std::vector<int16_t>* decoded) {
    const int samplesPerBlock = (blockAlign - 4 * n) / (4 * n) * 8 + 1;
    const size_t frames = pcm.size() / n;
    std::vector<uint8_t> out;
    std::vector<ImaState> st(n);
    for (size_t f0 = 0; f0 < frames; f0 += samplesPerBlock) {
        std::vector<uint8_t> block(blockAlign, 0);
        for (int c = 0; c < n; ++c) {
            st[c].pred = pcm[f0 * n + c];
            block[4 * c] = uint8_t(st[c].pred);
            block[4 * c + 1] = uint8_t(st[c].pred >> 8);
            block[4 * c + 2] = uint8_t(st[c].index);
            if (decoded) decoded->push_back(int16_t(st[c].pred));
        }
        for (int s = 1; s < samplesPerBlock; ++s) {
            size_t f = f0 + s;
            for (int c = 0; c < n; ++c) {
                int sample = f < frames ? pcm[f * n + c] : 0;
                uint8_t code = st[c].encode(sample);
                int k = s - 1;
                int group = k / 8, within = k % 8;
                size_t byte = 4 * n + group * 4 * n + 4 * c + within / 2;
                block[byte] |= (within & 1) ? uint8_t(code << 4) : code;
                if (decoded) decoded->push_back(int16_t(st[c].pred));
            }
        }
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

}  // namespace test::audio
