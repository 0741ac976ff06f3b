#pragma once
// OpenAL Soft's wave-file device as the test's speakers: useWaveOutput() writes a small
// configuration and points the library at it before the first device opens; the file is
// complete once the device closes. Also builders of small sound files.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test::audio {

// Device output format written into the configuration.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// Writes "alsoft.conf" into the working folder and sets ALSOFT_DRIVERS and ALSOFT_CONF.
// Returns the absolute path of the wave file the device will write.
std::string useWaveOutput();

struct Wave {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    // Largest absolute sample of channel 0 over frames [from, to).
    int peak(size_t from, size_t to) const;
    // First and one-past-last frame whose channel-0 magnitude exceeds `threshold`; {0, 0} when none.
    std::pair<size_t, size_t> audibleRange(int threshold = 300) const;
    // A device that ran dry (its feeder was late) leaves quiet gaps in a sound; a stretch
    // this long at or below the level of a measure is such a gap, never part of a tone.
    static constexpr double kGapSeconds = 0.002;
    // Frequency of channel 0 over frames [from, to) from its rising zero crossings. A crossing
    // counts only in a swing from below -level to above +level, so dithered silence makes
    // none, and a cycle that holds a gap counts neither as a cycle nor as time.
    double frequency(size_t from, size_t to, int level = 300) const;
    // Seconds of sound: frames whose channel-0 magnitude exceeds `threshold`, gaps left out.
    double heardSeconds(int threshold = 300) const;
};

// Reads a 16-bit PCM wave file (plain or extensible format chunk). False when unreadable.
bool readWave(const std::string& path, Wave& out);

// 16-bit sine samples, interleaved when channels is 2 (same tone on both).
std::vector<int16_t> sineTone(double hz, int rate, int frames, int channels = 1, int amplitude = 12000);
// 8-bit unsigned samples of a sine tone.
std::vector<uint8_t> sineTone8(double hz, int rate, int frames, int channels = 1);

struct WavSpec {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t blockAlign = 2;
    uint16_t bits = 16;
    uint32_t fmtSize = 16;      // 16, 18 or 20 (the extra bytes are zero)
    bool factChunk = false;     // a "fact" chunk between "fmt " and "data"
    int64_t dataSizeOverride = -1;  // declared size of "data" when not -1
};
// A RIFF/WAVE file around `data`.
std::vector<uint8_t> makeWav(const WavSpec& shape, const void* data, uint32_t size);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// IMA ADPCM encoder (reference form) producing WAVE-layout blocks of `blockAlign` bytes.
// `decoded` (when given) receives the samples a correct decoder reproduces, interleaved.
std::vector<uint8_t> encodeImaAdpcm(const std::vector<int16_t>& interleaved, int channels, int blockAlign,
                                    std::vector<int16_t>* decoded = nullptr);

}  // namespace test::audio
