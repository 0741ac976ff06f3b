#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "lua/luaQuv.h"
#include "media/sound/SoundManager.h"
#include "media/video/video_ffmpeg.h"
#include "network/stream/network_stream.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

namespace loader = gameAPI::video_request_loader;
using test::GsTestServer;

std::vector<uint8_t> gPosted;
void record(uint8_t id, void*) { gPosted.push_back(id); }
int gNetworkType = 1;

// The scripts' game-API event handler as the star base sees it.
struct HandlerView final : gameAPI::StarBaseView {
    bool scripted = true;
    std::vector<std::string> calls;
    bool hasScriptObject() const override { return scripted; }
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) override {
        std::string call = callback.name;
        for (const auto& a : args) call += std::string(" ") + (a.text ? a.text : "?");
        calls.push_back(call);
    }
    void createBuildingObject(gameAPI::Building&) override {}
    bool createGarbageObject(gameAPI::Garbage&) override { return true; }
    bool createDecorationObject(gameAPI::Decoration&) override { return true; }
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
    const char* path = "tmp_pack.zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* z = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    std::string out = readFile(path);
    std::filesystem::remove(path);
    return out;
}

class VideoPackTest : public test::video::VideoFixture {
protected:
    static void SetUpTestSuite() {
        VideoFixture::SetUpTestSuite();
        server = new GsTestServer();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        VideoFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server && server->ok());
        server->reset();
        test::pointClientAt(*server, {});
        ASSERT_TRUE(network_stream::init());
        docs = test::startTestFiles(dataRoot().c_str()).documents;
        gPosted.clear();
        gNetworkType = 1;
        gPlatformCallbacks.getNetworkType = [] { return gNetworkType; };
        for (uint8_t id : {EVENT_VIDEO_PACK_DOWNLOADED, EVENT_VIDEO_PACK_REFUSED})
            EventManager::instance()->registerCallback(id, record);
        EventManager::instance()->registerCallback(EVENT_RESOURCE_LOADING_FINISHED, loader::onEvent);
        EventManager::instance()->registerCallback(EVENT_VIDEO_STATUS_CHANGED, loader::onEvent);
    }
    void TearDown() override {
        loader::clear();
        EventManager::instance()->unregisterListener(EVENT_RESOURCE_LOADING_FINISHED, nullptr, loader::onEvent);
        EventManager::instance()->unregisterListener(EVENT_VIDEO_STATUS_CHANGED, nullptr, loader::onEvent);
        for (uint8_t id : {EVENT_VIDEO_PACK_DOWNLOADED, EVENT_VIDEO_PACK_REFUSED})
            EventManager::instance()->unregisterListener(id, nullptr, record);
        gPlatformCallbacks.getNetworkType = nullptr;
        network_stream::shutdown();
        server->releaseStalls();
        VideoFixture::TearDown();
    }

    std::string url(const std::string& name) const { return server->baseUrl() + "files/" + name; }
    static int posted(uint8_t id) {
        int n = 0;
        for (uint8_t p : gPosted) n += p == id;
        return n;
    }
    static void resourcesLoaded() {
        int32_t done = 0;
        quv_sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
    }
    // A pack zip holding a short clip and a tone.
    std::string packBytes() {
        test::video::ClipShape shape;
        shape.frames = 4;
        std::string why;
        const std::string clip = dataRoot() + "/tmp_clip.mov";
        EXPECT_TRUE(test::video::makeClip(clip, shape, &why)) << why;
        const std::vector<uint8_t> wav = toneWav(440.0, 0.3);
        const std::string bytes =
            zipBytes({{"clip.mov", readFile(clip)}, {"tone.wav", std::string(wav.begin(), wav.end())}});
        std::filesystem::remove(clip);
        return bytes;
    }

    static GsTestServer* server;
    std::filesystem::path docs;
};
GsTestServer* VideoPackTest::server = nullptr;

TEST_F(VideoPackTest, PackIsDownloadedMountedPlayedAndRemoved) {
    const std::string pack = packBytes();
    server->addFile("pack.zip", pack);
    ASSERT_TRUE(loader::addVideoPack("offers", "offers/pack.zip", url("pack.zip").c_str()));
    ASSERT_TRUE(loader::addVideoPack("offers", "offers/pack.zip", "https://elsewhere/x.zip"));
    EXPECT_EQ(loader::getNumVideoPacks(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(docs / "offers"));
    // No star base runs: the download waits for the resources.
    EXPECT_TRUE(server->downloads().empty());

    activate();
    resourcesLoaded();
    ASSERT_TRUE(pumpUntil([] { return posted(EVENT_VIDEO_PACK_DOWNLOADED) == 1; }, 20.0));
    const loader::VideoPack* record = loader::findVideoPack("offers/pack.zip");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->downloaded);
    EXPECT_TRUE(record->url.empty());
    EXPECT_EQ(readFile(docs / "offers/pack.zip"), pack);
    EXPECT_EQ(server->downloads().size(), 1u);

    // A base that is not started: the pack's end reaches its handler.
    game_logic::profile_data::ProfileData profile;
    HandlerView view;
    gameAPI::StarBase base(profile, &view);
    gameAPI::gStarBase = &base;
    Material* material = loader::openAndPlayVideoPack("offers/pack.zip", "clip.mov", "tone.wav");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(record->video, nullptr);
    ASSERT_NE(record->sound, nullptr);
    EXPECT_EQ(record->sound->getState(), SoundSource::sPlaying);
    test::video::watch(record->video);
    EXPECT_TRUE(waitForStatus(record->video, ::video::Status::Stopped));
    EXPECT_FALSE(test::video::gUploads.empty());
    test::video::watch(nullptr);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "onVideoPackFinished offers/pack.zip"), 1);
    gameAPI::gStarBase = nullptr;

    {
        test::LogCapture log;
        EXPECT_FALSE(loader::removeVideoPack("offers/pack.zip"));
        EXPECT_TRUE(log.contains("because it is opened now"));
    }
    EXPECT_TRUE(std::filesystem::exists(docs / "offers/pack.zip"));
    EXPECT_TRUE(loader::stopAndCloseVideoPack("offers/pack.zip", true));
    EXPECT_EQ(loader::findVideoPack("offers/pack.zip"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(docs / "offers/pack.zip"));
}

TEST_F(VideoPackTest, WithoutWiFiNoStreamStartsAndEvent146IsPosted) {
    server->addFile("pack.zip", "bytes");
    ASSERT_TRUE(loader::addVideoPack("offers", "offers/pack.zip", url("pack.zip").c_str()));
    test::LogCapture log;
    for (int type : {0, 2, 3}) {
        gNetworkType = type;
        EXPECT_FALSE(loader::downloadVideoPack("offers/pack.zip"));
    }
    gPlatformCallbacks.getNetworkType = nullptr;
    EXPECT_FALSE(loader::downloadVideoPack("offers/pack.zip"));
    EXPECT_EQ(posted(EVENT_VIDEO_PACK_REFUSED), 4);
    EXPECT_TRUE(log.contains("because network type is not WiFi"));
    pumpFor(0.1);
    EXPECT_TRUE(server->downloads().empty());
}

// A download that fails or is no archive never replaces the pack's file, and the pack
// keeps its address so that the next resource loading tries again.
TEST_F(VideoPackTest, FailedOrBrokenDownloadsKeepTheOldFileAndAreTriedAgain) {
    const std::string old = zipBytes({{"old.txt", "old"}});
    std::filesystem::create_directories(docs / "offers");
    std::ofstream(docs / "offers/pack.zip", std::ios::binary) << old;
    struct Case {
        const char* file;
        std::string body;  // empty: a 404
        const char* logged;
    };
    const Case cases[] = {
        {"missing.zip", "", "request failed"},
        {"page.zip", "<html>error</html>", "the archive is broken"},
        {"cut.zip", zipBytes({{"a.txt", std::string(4000, 'a')}}).substr(0, 100), "the archive is broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        loader::clear();
        if (!c.body.empty()) server->addFile(c.file, c.body);
        test::LogCapture log;
        ASSERT_TRUE(loader::addVideoPack("offers", "offers/pack.zip", url(c.file).c_str()));
        resourcesLoaded();
        ASSERT_TRUE(pumpUntil([&] { return log.contains(c.logged); }, 20.0));
        const loader::VideoPack* record = loader::findVideoPack("offers/pack.zip");
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->downloaded);
        EXPECT_EQ(record->url, url(c.file).c_str());
        EXPECT_EQ(readFile(docs / "offers/pack.zip"), old);
        EXPECT_FALSE(std::filesystem::exists(docs / "offers/pack.zip.part"));
    }
    EXPECT_EQ(posted(EVENT_VIDEO_PACK_DOWNLOADED), 0);

    // The server has it now: the next loading fetches it.
    const std::string good = zipBytes({{"new.txt", "new"}});
    server->addFile("cut.zip", good);
    resourcesLoaded();
    ASSERT_TRUE(pumpUntil([] { return posted(EVENT_VIDEO_PACK_DOWNLOADED) == 1; }, 20.0));
    EXPECT_EQ(readFile(docs / "offers/pack.zip"), good);
}

TEST_F(VideoPackTest, RemovalRulesAndNamesOutsideTheDocuments) {
    std::filesystem::create_directories(docs / "offers/sub");
    std::ofstream(docs / "stray.zip") << "x";
    std::ofstream(docs / "offers/a.zip") << "a";
    std::ofstream(docs / "offers/sub/b.png") << "b";
    std::ofstream("keep.txt") << "outside";
    test::LogCapture log;

    // An unknown name: its file is still deleted, and the answer is false.
    EXPECT_FALSE(loader::removeVideoPack("stray.zip"));
    EXPECT_FALSE(std::filesystem::exists(docs / "stray.zip"));
    EXPECT_TRUE(log.contains("Fail to find video pack for remove! Name is 'stray.zip'"));
    EXPECT_FALSE(loader::removeVideoPack(nullptr));
    EXPECT_TRUE(log.contains("Name is '(null)'"));

    EXPECT_FALSE(loader::addVideoPack("", "a.zip", "u"));
    EXPECT_FALSE(loader::addVideoPack("offers", nullptr, "u"));
    EXPECT_FALSE(loader::addVideoPack("../outside", "a.zip", "u"));
    EXPECT_FALSE(loader::addVideoPack("offers", "../../keep.txt", "u"));
    EXPECT_FALSE(loader::addVideoPack("/tmp", "a.zip", "u"));
    EXPECT_EQ(loader::getNumVideoPacks(), 0);
    EXPECT_FALSE(loader::removeVideoPack("../keep.txt"));
    EXPECT_TRUE(std::filesystem::exists("keep.txt"));
    EXPECT_FALSE(std::filesystem::exists("outside"));
    EXPECT_TRUE(log.contains("it would leave the documents folder"));

    // Folders: only ever inside the documents storage, never the storage itself.
    for (const char* folder : {"..", ".", "./", "../documents", "/tmp/x"}) loader::removeFolder(folder);
    EXPECT_TRUE(std::filesystem::exists(docs / "offers/a.zip"));
    EXPECT_TRUE(std::filesystem::exists("keep.txt"));

    ASSERT_TRUE(loader::addVideoPack("offers", "offers/a.zip", "https://h/a.zip"));
    ASSERT_TRUE(loader::addVideoPack("other", "other/c.zip", "https://h/c.zip"));
    loader::removeFolder("offers");
    EXPECT_FALSE(std::filesystem::exists(docs / "offers"));
    EXPECT_EQ(loader::findVideoPack("offers/a.zip"), nullptr);
    EXPECT_NE(loader::findVideoPack("other/c.zip"), nullptr);

    // Opening or closing what is not there.
    log.clear();
    EXPECT_EQ(loader::openAndPlayVideoPack("nothing", "clip.mov", ""), nullptr);
    EXPECT_TRUE(log.contains("Fail to open video pack with name 'nothing', because it not exists!"));
    EXPECT_FALSE(loader::stopAndCloseVideoPack(nullptr, false));
    EXPECT_TRUE(log.contains("Fail to close video pack with name '(null)', because is not opened!"));
    // A pack that was never downloaded has no archive to open.
    EXPECT_EQ(loader::openAndPlayVideoPack("other/c.zip", "clip.mov", ""), nullptr);
    EXPECT_EQ(loader::findVideoPack("other/c.zip")->archive, nullptr);
}

TEST_F(VideoPackTest, ScriptFunctionsAnswerNilAndFalseForUnknownPacks) {
    registerVideoRequestLoaderExports();
    luaQuv::create();
    ASSERT_NE(gLuaState, nullptr);
    lua_State* L = gLuaState;
    test::LogCapture log;
    ASSERT_EQ(luaL_dostring(L,
                            "return video_request_loader_openAndPlayVideoPack('none', 'clip.mov', 'tone.wav') == nil, "
                            "video_request_loader_stopAndCloseVideoPack('none', true)"),
              0);
    EXPECT_TRUE(lua_toboolean(L, -2));
    EXPECT_TRUE(lua_isboolean(L, -1));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    EXPECT_TRUE(log.contains("Fail to open video pack with name 'none'"));

    // A downloaded pack comes back as the engine's material class.
    const std::string pack = packBytes();
    std::filesystem::create_directories(docs / "offers");
    std::ofstream(docs / "offers/p.zip", std::ios::binary) << pack;
    ASSERT_TRUE(loader::addVideoPack("offers", "offers/p.zip", "https://h/p.zip"));
    ASSERT_EQ(luaL_dostring(L, "local m = video_request_loader_openAndPlayVideoPack('offers/p.zip', 'clip.mov', '') "
                               "return getmetatable(m) == debug.getregistry().luaL_Material, "
                               "video_request_loader_stopAndCloseVideoPack('offers/p.zip', false)"),
              0)
        << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -2));
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    luaQuv::close();
}

}  // namespace
