// The resource loader without a renderer: animations from a data folder made by the
// test, sounds through a kind of the test's own, materials that fail for want of textures.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/resource_loader.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/task.h"
#include "graphics/3d/Anim.h"
#include "graphics/resource_kinds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pump.h"
#include "tests/support/ScratchFolder.h"

namespace rl = resource_loader;

namespace {

std::vector<std::string> gSoundLog;
std::atomic<bool> gBlockSounds{false};
std::atomic<bool> gInSound{false};
std::mutex gGateMutex;
std::condition_variable gGate;
bool gGateOpen = false;
std::vector<std::pair<int, int>> gEvents;  // id, value

bool loadSound(const char* name, const char*, int, void**) {
    if (gBlockSounds) {
        gInSound = true;
        std::unique_lock<std::mutex> l(gGateMutex);
        gGate.wait(l, [] { return gGateOpen; });
    }
    gSoundLog.push_back(std::string("load ") + name);
    return std::string(name) != "bad";
}
bool unloadSound(const char* name, void*) {
    if (gBlockSounds) {
        gInSound = true;
        std::unique_lock<std::mutex> l(gGateMutex);
        gGate.wait(l, [] { return gGateOpen; });
    }
    gSoundLog.push_back(std::string("unload ") + name);
    return true;
}
void onEvent(uint8_t id, void* data) { gEvents.emplace_back(id, *static_cast<int*>(data)); }

const char* kAnim =
    "MD5Version 10\nnumFrames 2\nnumJoints 1\nframeRate 24\nnumAnimatedComponents 1\nhierarchy {\n\"root\" -1 1 0\n}\n"
    "baseframe {\n( 0 0 0 ) ( 0 0 0 )\n}\nframe 0 {\n 1\n}\nframe 1 {\n 2\n}\n";

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = test::freshFolder("rl_data");
        std::filesystem::create_directories(mRoot / "anims");
        std::ofstream(mRoot / "anims" / "walk.md5anim") << kAnim;
        mRootText = mRoot.string();
        file::Roots roots;
        roots.data = mRootText.c_str();
        file::init(roots);
        task::init();
        EventManager::instance()->setEnabled(true);
        EventManager::instance()->registerCallback(EVENT_RESOURCE_LOADING_PROGRESS, onEvent);
        EventManager::instance()->registerCallback(EVENT_RESOURCE_LOADING_FINISHED, onEvent);
        gSoundLog.clear();
        gEvents.clear();
        gBlockSounds = false;
        gInSound = false;
        gGateOpen = false;
        rl::Hooks hooks;
        hooks.rendererExists = [] { return mRendererExists; };
        rl::init(hooks);
        rl::setKind(rl::rtSound, {&loadSound, &unloadSound, nullptr});
        graphics::registerResourceKinds();
    }
    void TearDown() override {
        rl::shutdown();
        EventManager::instance()->unregisterListener(EVENT_RESOURCE_LOADING_PROGRESS, nullptr, onEvent);
        EventManager::instance()->unregisterListener(EVENT_RESOURCE_LOADING_FINISHED, nullptr, onEvent);
        EventManager::instance()->setEnabled(false);
        task::shutdown();
        file::shutdown();
        gPlatformCallbacks.acquireRenderContext = nullptr;
        mRendererExists = false;
    }
    // Hands finished tasks back until the asynchronous pass is over.
    static void finishAsync() {
        test::pumpUntil([] { return !rl::isProcessingAsync(); },
                        {.maxSteps = 1000000, .pauseMs = 0, .frame = task::update});
    }
    static inline bool mRendererExists = false;
    std::filesystem::path mRoot;
    std::string mRootText;
};

TEST_F(ResourceLoaderTest, RegistryStatesAndWeights) {
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "never", "", 0), rl::rsNumStates);
    rl::wantLoaded(rl::rtSound, "a", "", 0);
    rl::wantLoaded(rl::rtSound, "a", "", 0);
    EXPECT_EQ(rl::getPassTotal(), 1);
    for (const char* atlas : {"x", "y", "z"}) rl::wantLoaded(rl::rtAtlas, atlas, "", 0);
    EXPECT_EQ(rl::getPassTotal(), 7);
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "a", "", 0), rl::rsUnloaded);
    // A resource differs by any of its four identifiers.
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "a", "", 1), rl::rsNumStates);
    test::LogCapture cap;
    rl::wantLoaded(rl::rtSound, "a", "", 99);
    EXPECT_TRUE(cap.asserted("storage >= 0 && storage < file::numStorageTypes"));
    rl::wantLoaded(9, "a", "", 0);
    EXPECT_TRUE(cap.asserted("resType >= 0 && resType < numResourceTypes") || cap.asserted("type >= 0 && type < numResourceTypes"));
}

TEST_F(ResourceLoaderTest, BlockingPassUnloadsBeforeLoadingAndTellsCallbacks) {
    ASSERT_TRUE(rl::loadInstantly(rl::rtSound, "old", "", 0));
    std::vector<int> told;
    rl::setCallback(rl::rtSound, "new", "", 0, [&](int state) { told.push_back(state); });
    rl::wantAllUnloaded();
    rl::wantLoaded(rl::rtSound, "new", "", 0);
    gSoundLog.clear();
    rl::processResourcesBlocking();
    EXPECT_EQ(gSoundLog, (std::vector<std::string>{"unload old", "load new"}));
    EXPECT_EQ(told, (std::vector<int>{rl::rsLoaded}));
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "new", "", 0), rl::rsLoaded);
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "old", "", 0), rl::rsUnloaded);
    rl::setCallback(rl::rtSound, "new", "", 0, nullptr);
}

TEST_F(ResourceLoaderTest, AnimationsFollowTheFileRules) {
    ASSERT_TRUE(rl::loadInstantly(rl::rtAnimation, "walk", "anims", 0));
    auto* anim = static_cast<Anim*>(rl::getObject(rl::rtAnimation, "walk", "anims", 0));
    ASSERT_NE(anim, nullptr);
    EXPECT_STREQ(anim->getName(), "walk");
    EXPECT_TRUE(rl::loadInstantly(rl::rtAnimation, "walk.md5anim", "anims", 0));
    test::LogCapture cap;
    EXPECT_FALSE(rl::loadInstantly(rl::rtAnimation, "walk.anim", "anims", 0));
    EXPECT_TRUE(cap.contains("file extension '.anim' not much extension for 3d animations(.md5anim only)."));
    EXPECT_TRUE(cap.contains("resource 'walk.anim' on dir 'anims' has processing error!"));
    // Animations and models cannot be unloaded.
    EXPECT_FALSE(rl::unloadInstantly(rl::rtAnimation, "walk", "anims", 0));
    EXPECT_EQ(rl::getResourceState(rl::rtAnimation, "walk", "anims", 0), rl::rsLoaded);
}

TEST_F(ResourceLoaderTest, FailedResourcesAreSkippedThenRetriedOnceAfterTheAsyncPass) {
    test::LogCapture cap;
    rl::wantLoaded(rl::rtSound, "bad", "", 0);
    rl::wantLoaded(rl::rtSound, "good", "", 0);
    rl::wantLoaded(rl::rtMaterial, "nothing.png", "", 0);  // no texture system: fails
    rl::processResourcesBlocking();
    EXPECT_TRUE(cap.contains("resource 'bad' on dir '' has processing error!"));
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "bad", "", 0), rl::rsUnloaded);
    gSoundLog.clear();
    rl::processResourcesBlocking();
    EXPECT_TRUE(gSoundLog.empty());

    rl::wantLoaded(rl::rtSound, "later", "", 0);
    rl::processResourcesAsync();
    finishAsync();
    // The worker loads "later"; the finishing handler retries "bad" once on the main thread.
    EXPECT_EQ(gSoundLog, (std::vector<std::string>{"load later", "load bad"}));
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back(), (std::pair<int, int>{EVENT_RESOURCE_LOADING_FINISHED, 0}));
}

TEST_F(ResourceLoaderTest, CancelEndsThePassWithEventSeventySixCarryingOne) {
    EXPECT_FALSE(rl::cancelAsyncProcess());
    gBlockSounds = true;
    rl::wantLoaded(rl::rtSound, "one", "", 0);
    rl::wantLoaded(rl::rtSound, "two", "", 0);
    rl::processResourcesAsync();
    test::LogCapture cap;
    rl::processResourcesAsync();
    EXPECT_TRUE(cap.contains("already processing resources asynchronously"));
    while (!gInSound) std::this_thread::yield();  // the worker is inside "one"
    EXPECT_TRUE(rl::cancelAsyncProcess());
    {
        std::lock_guard<std::mutex> l(gGateMutex);
        gGateOpen = true;
    }
    gGate.notify_all();
    finishAsync();
    EXPECT_EQ(gSoundLog, (std::vector<std::string>{"load one"}));
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back(), (std::pair<int, int>{EVENT_RESOURCE_LOADING_FINISHED, 1}));
}

// A scene left while a worker unloads the last one's resources wants some of them back
// (the ground tiles both use): the pass must load them again, not take them as loaded.
TEST_F(ResourceLoaderTest, AResourceWantedBackWhileAWorkerUnloadsItIsLoadedAgain) {
    ASSERT_TRUE(rl::loadInstantly(rl::rtSound, "tile", "", 0));
    gSoundLog.clear();
    gBlockSounds = true;
    rl::wantAllUnloaded();
    rl::processResourcesAsync();
    while (!gInSound) std::this_thread::yield();  // the worker is inside the unload
    rl::wantLoaded(rl::rtSound, "tile", "", 0);
    {
        std::lock_guard<std::mutex> l(gGateMutex);
        gGateOpen = true;
    }
    gGate.notify_all();
    finishAsync();
    EXPECT_EQ(gSoundLog, (std::vector<std::string>{"unload tile", "load tile"}));
    EXPECT_EQ(rl::getResourceState(rl::rtSound, "tile", "", 0), rl::rsLoaded);
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back(), (std::pair<int, int>{EVENT_RESOURCE_LOADING_FINISHED, 0}));
}

TEST_F(ResourceLoaderTest, AWorkerWithoutARenderContextDoesNotRestartForever) {
    mRendererExists = true;
    gPlatformCallbacks.acquireRenderContext = [] { return false; };
    rl::wantLoaded(rl::rtSound, "a", "", 0);
    rl::processResourcesAsync();
    finishAsync();
    EXPECT_FALSE(rl::isProcessingAsync());
    EXPECT_EQ(gSoundLog, (std::vector<std::string>{"load a"}));  // done on the main thread instead
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back(), (std::pair<int, int>{EVENT_RESOURCE_LOADING_FINISHED, 0}));
}

TEST_F(ResourceLoaderTest, ProgressCountsWeights) {
    for (const char* s : {"a", "b", "c", "d"}) rl::wantLoaded(rl::rtSound, s, "", 0);
    rl::processResourcesAsync();
    finishAsync();
    // Progress is posted by the per-frame handler; this test has no frames, so only the
    // finishing event arrives.
    EXPECT_EQ(rl::getLoadedWeight(), 4);
    EXPECT_EQ(rl::getPassTotal(), 4);
}

}  // namespace
