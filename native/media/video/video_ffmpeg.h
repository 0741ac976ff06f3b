#pragma once
// Video playback into a texture and material any sprite can show: the file is read whole
// and decoded with FFmpeg by two worker threads ("video_decode" reads packets and decodes
// sound, "video_video" decodes pictures into RGB frames); the main thread's update paces
// the frames against the video's clock (its sound when it has one) and uploads each due
// frame into the texture. Instances are handles; operations on unknown handles log and do
// nothing. Textures and materials are made and released on the main thread, so the
// renderer must be up between open and the release of a closed video.

#include <cstdint>

class Material;

namespace video {

enum class Status : int32_t { NotExist = 0, Opened = 1, Ready = 2, Playing = 3, Paused = 4, Stopped = 5 };

struct Instance;

void init();
void shutdown();
void update(float dt);

// A name that leaves its storage root (or a storage without root) is refused: null.
Instance* open(const char* name, int32_t storage, bool noSound);
void close(Instance* inst);
// The instance when it is open; otherwise null, logging "<message>! Instance not found!"
// when a message is given and the handle is unknown.
Instance* _getInstance(Instance* inst, const char* message);
void play(Instance* inst);
void stop(Instance* inst);
void setPaused(Instance* inst, bool paused);
void setPlaybackPos(Instance* inst, float seconds);

int32_t getStatus(Instance* inst);
bool isPaused(Instance* inst);
Material* getMaterial(Instance* inst);
void getFrameSize(Instance* inst, int32_t* width, int32_t* height);
float getDuration(Instance* inst);
float getFrameRate(Instance* inst);
float getPlaybackPos(Instance* inst);
void setLooped(Instance* inst, bool looped);
void setSoundVolume(Instance* inst, float volume);
void setPlaybackRate(Instance* inst, float rate);

// Read access for tests.
struct Info {
    int32_t packetByteLimit;
    float playbackRate;
    int32_t audioChannels;
    int32_t sampleRate;
    bool hasAudioStream;
    int32_t texWidth;
    int32_t texHeight;
    float u1;
    float v1;
    int32_t framesShown;  // frames uploaded into the texture so far
    float soundVolume;    // the sound stream's volume, 0 without one
};
bool _getInfo(Instance* inst, Info* out);
// Opens a file held in memory through the same demuxer, allow-list and decoders as open,
// without texture or sound output, and decodes every packet: the checks of outside files
// (the fuzz target) run the player's own reading this way. False when the file is refused.
struct DecodeReport {
    int32_t width = 0, height = 0;
    int32_t framesConverted = 0;
    int32_t audioChannels = 0;  // of the converted sound, 0 without
    uint64_t pcmBytes = 0;      // converted sound, signed 16-bit interleaved
};
bool _decodeWhole(const uint8_t* data, uint32_t size, DecodeReport* out);
// The packet byte limit for a container bit rate (bits per second, 0 when unknown).
int32_t _packetByteLimitFor(int64_t bitRate);

}  // namespace video
