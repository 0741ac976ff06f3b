#pragma once
// The sound of videos on OpenAL streaming: one source with four buffers per video, kept
// filled by the "video_audio" thread from the video's audio feed. What OpenAL consumes is
// the video's clock. Uses the sound manager's device and context.

#include <atomic>
#include <cstdint>
#include <functional>

namespace video_audio {

struct Stream;
// Fills at most `length` bytes of signed 16-bit interleaved samples, whole sample frames,
// and returns how many. Fewer (or none) while the sound is not decoded yet: the stream
// queues only what it is given and waits for the rest, so a late decoder never puts
// silence into the middle of the sound.
using Feed = std::function<uint32_t(uint8_t* buffer, uint32_t length)>;
// The sound a stream queues when it starts: four buffers of 1,024 sample frames.
constexpr int32_t kQueuedBuffers = 4;
constexpr int32_t kChunkFrames = 1024;

void init();
void shutdown();

Stream* createStream(int32_t channels, int32_t frequency, Feed feed);
void destroyStream(Stream* stream);
bool playStream(Stream* stream);
bool stopStream(Stream* stream);
void setStreamVolume(Stream* stream, float volume);
void changeFrequency(Stream* stream, int32_t frequency);

// The main thread's sign of life, in milliseconds since init (stored by the video update).
void setHeartbeat(double ms);
double millisecondsSinceInit();

// Read access for tests.
struct StreamInfo {
    int32_t bytesPerSecond;
    int32_t chunkSize;
    float volume;
    float gain;
    float pitch;
    bool playing;
    bool silent;
    uint64_t queuedBytes;  // sound queued on the source since the stream was made
    int32_t buffersQueued;  // on the source now, played or not
};
bool _getInfo(Stream* stream, StreamInfo* out);
bool _isStalled();

}  // namespace video_audio
