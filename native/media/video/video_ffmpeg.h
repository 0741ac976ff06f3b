#pragma once
// Video playback into a surface any sprite can show: the file is read whole and decoded
// with FFmpeg by two worker threads ("video_decode" reads packets and decodes sound,
// "video_video" decodes pictures into RGB frames); the main thread's update paces the
// frames against the video's clock (its sound when it has one) and hands each due frame
// to the surface. Instances are handles; operations on unknown handles log and do nothing.

#include <cstdint>

class Material;

namespace video {

enum class Status : int32_t { NotExist = 0, Opened = 1, Ready = 2, Playing = 3, Paused = 4, Stopped = 5 };

constexpr uint8_t EVENT_VIDEO_STATUS_CHANGED = 71;
constexpr uint8_t EVENT_VIDEO_FIRST_FRAME = 73;

struct Instance;

// Where frames go: the renderer installs a texture and material maker. Without hooks the
// frames are decoded and paced but shown nowhere.
struct SurfaceHooks {
    // A black texture of texWidth x texHeight (powers of two) and a material showing the
    // video's width x height corner (u0 = v0 = 0, u1, v1). Null on failure.
    void* (*create)(int width, int height, int texWidth, int texHeight, float u1, float v1) = nullptr;
    // One frame, RGB24 rows of width x 3 bytes, into the texture's top-left corner.
    void (*upload)(void* surface, const uint8_t* rgb, int width, int height) = nullptr;
    Material* (*getMaterial)(void* surface) = nullptr;
    void (*release)(void* surface) = nullptr;
};
void setSurfaceHooks(const SurfaceHooks* hooks);

void init();
void shutdown();
void update(float dt);

Instance* open(const char* name, int32_t storage, bool noSound);
void close(Instance* inst);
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
};
bool _getInfo(Instance* inst, Info* out);
// The packet byte limit for a container bit rate (bits per second, 0 when unknown).
int32_t _packetByteLimitFor(int64_t bitRate);

}  // namespace video
