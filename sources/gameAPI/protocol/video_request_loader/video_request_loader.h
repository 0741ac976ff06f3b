#pragma once
// Video packs: zip archives holding a video and its sound, registered by the special
// offers, downloaded into the documents storage (over Wi-Fi only when the configuration
// says so), mounted over the data storage while they play, then closed and removed.
// Main thread only.

#include <cstdint>

#include "core/containers/simple_string.h"

class Material;
class SoundSource;
struct zip;
namespace video {
struct Instance;
}

namespace gameAPI::video_request_loader {

struct VideoPack {
    simple_string<256> name;  // the key, and the zip's path in the documents storage
    bool downloaded = false;
    simple_string<512> url;  // emptied once the zip is stored
    zip* archive = nullptr;
    video::Instance* video = nullptr;
    SoundSource* sound = nullptr;
    simple_string<256> folder;
};

bool addVideoPack(const char* folder, const char* name, const char* url);
bool downloadVideoPack(const char* name);
bool removeVideoPack(const char* name);
// The video's material (not owned by the caller), or null.
Material* openAndPlayVideoPack(const char* name, const char* videoFile, const char* soundFile);
bool stopAndCloseVideoPack(const char* name, bool remove);
void removeFolder(const char* folder);
VideoPack* findVideoPack(const char* name);
int getNumVideoPacks();
// Events 76 (resource loading finished) and 71 (a video changed its state).
void onEvent(uint8_t id, void* data);
void onLoadComplete(bool success, const char* url, void* data, unsigned size, bool* keep);
// Closes and forgets every pack (files stay); for the end of the process and tests.
void clear();

}  // namespace gameAPI::video_request_loader
