#pragma once
// Named resources (atlases, materials, sounds, models, animations) with a wanted and a
// current state, brought to their wanted state at once on the calling thread or on the
// worker thread "quv_resource_loader", with progress (event 75) and completion (event 76).

#include <cstdint>
#include <functional>

namespace resource_loader {

enum ResourceType : int {
    rtAtlas = 0,
    rtMaterial = 1,
    rtSound = 2,
    rtModel = 3,
    rtAnimation = 5,
    numResourceTypes = 6,
};
enum ResourceState : int { rsLoaded = 0, rsUnloaded = 1, rsNumStates = 2 };

constexpr uint8_t kEventProgress = 75;
constexpr uint8_t kEventFinished = 76;

using StateCallback = std::function<void(int state)>;

// What the loader needs of the layers above it; every entry may be empty.
struct Hooks {
    // The application's start counter; a change means a restart happened meanwhile.
    uint32_t (*generation)() = nullptr;
    bool (*isMinimized)() = nullptr;
    bool (*rendererExists)() = nullptr;
    // The sound manager, while it exists and is enabled.
    bool (*loadSound)(const char* name, const char* directory, int storage) = nullptr;
    bool (*unloadSound)(const char* name) = nullptr;
};

void init(const Hooks& hooks = Hooks());
void shutdown();

void wantLoaded(int type, const char* name, const char* directory, int storage);
void wantAllUnloaded();
void processResourcesAsync();
void processResourcesBlocking();
bool cancelAsyncProcess();
int getResourceState(int type, const char* name, const char* directory, int storage);
bool loadInstantly(int type, const char* name, const char* directory, int storage);
bool unloadInstantly(int type, const char* name, const char* directory, int storage);

// Told on the main thread whenever the resource's current state changed.
void setCallback(int type, const char* name, const char* directory, int storage, StateCallback callback);
// The kept material, model or animation of a loaded resource, or null.
void* getObject(int type, const char* name, const char* directory, int storage);
bool isProcessingAsync();
int getPassTotal();
int getLoadedWeight();

}  // namespace resource_loader
