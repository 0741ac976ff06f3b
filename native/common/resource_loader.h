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

using StateCallback = std::function<void(int state)>;

// What the loader needs of the layers above it; every entry may be empty.
struct Hooks {
    // The application's start counter; a change means a restart happened meanwhile.
    uint32_t (*generation)() = nullptr;
    bool (*isMinimized)() = nullptr;
    bool (*rendererExists)() = nullptr;
};

// How one kind of resource is loaded and unloaded. The layer that owns the kind
// registers it (graphics its atlases, materials, models and animations; the application
// its sounds); a kind without functions fails every step.
struct Kind {
    // Brings the resource in; may keep an object in *object (given back to unload).
    bool (*load)(const char* name, const char* directory, int storage, void** object) = nullptr;
    // Takes it out; false when it cannot be (the resource stays loaded).
    bool (*unload)(const char* name, void* object) = nullptr;
    // Drops the loader's reference of an object still kept at shutdown.
    void (*release)(void* object) = nullptr;
};
void setKind(int type, const Kind& kind);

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
