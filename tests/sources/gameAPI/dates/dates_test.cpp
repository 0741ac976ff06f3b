// The dates feature against the local HTTPS server: catalogue rules, scene downloads and
// their checks, the state kept with the server and the progress file, and a dialogue
// driven by a script through the dates_ globals.

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/config.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "lua/luaQuv.h"
#include "network/stream/network_stream.h"
#include "profile_data.pb.h"
#include "proto_zr7/velloria.pb.h"
#include "resources.pb.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "sources/gameAPI/dates/dates_plist.h"
#include "sources/gameAPI/dates/dates_state.h"
#include "sources/gameAPI/dates/script/dates_exports.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/native/ink/oracle.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tools/encoding/base64.h"
#include "tools/gs_server/VelloriaServer.h"

namespace {

namespace cms = gameAPI::dates::cms;
namespace dialog = gameAPI::dates::dialog;
namespace state = gameAPI::dates::state;

constexpr int32_t kHeart = game_logic::resources::RWS_HEART - 1;
constexpr const char* kAccount = "acc-dates";

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dialogue story of the ink tests, compiled by inkjs; empty (with the reason) when
// the oracle cannot run.
std::string dialogJson(std::string& missing) {
    const ink_oracle::Oracle o = ink_oracle::find();
    if (!o.missing.empty()) {
        missing = o.missing;
        return {};
    }
    const std::string ink = std::string(KORVESSA_INK_TEST_DIR) + "/stories/dialog.ink";
    std::ofstream("dates_manifest.json") << "[{\"ink\":\"" << ink
                                         << "\",\"json\":\"dates_dialog.json\",\"transcript\":\"dates_dialog.transcript\","
                                            "\"state\":\"dates_dialog.state.json\",\"seed\":1,\"choices\":[0],"
                                            "\"snapshotAt\":-1,\"externals\":false,\"fallbacks\":false}]";
    if (ink_oracle::run({o.node, std::string(KORVESSA_INK_TEST_DIR) + "/oracle.js", o.modules, "dates_manifest.json"}) != 0) {
        missing = "the oracle failed: " + readFile("dates_dialog.transcript");
        return {};
    }
    return readFile("dates_dialog.json");
}

std::string zipBytes(const std::string& name, const std::string& bytes) {
    const char* path = "dates_test.zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* z = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return {};
    zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    return readFile(path);
}

std::string png(size_t size) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.resize(size, 'p');
    return bytes;
}

std::unique_ptr<gameAPI::StarBase> makeOwnBase() {
    game_logic::profile_data::ProfileData p;
    p.set_player_id("player-dates");
    auto* info = p.mutable_player_info();
    info->set_name("Pilot");
    info->set_rank(1);
    p.mutable_star_base()->set_last_uid(1);
    p.set_mode(game_logic::profile_data::MODE_OWN);
    return std::make_unique<gameAPI::StarBase>(p);
}

class DatesTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        const test::TestFiles files = test::startTestFiles(nullptr, test::tfData);
        mFolder = files.folder;
        mDocuments = files.documents.string();
        mData = files.data.string();
        config::init();
        setPrices(2, 5);
        accountId = kAccount;
        ASSERT_TRUE(startClient());
        ASSERT_TRUE(network_stream::init());
        account::_setAuthenticatedID(kAccount, false);
        mVelloria = std::make_unique<test::VelloriaServer>(*server);
        cms::_setDisplayWidthQuery([] { return 1920; });
        registerDatesExports();
        luaQuv::create();
        L = gLuaState;
        mLog = std::make_unique<test::LogCapture>();
    }
    void TearDown() override {
        mLog.reset();
        dialog::close();
        dialog::endMusic();
        cms::shutdown();
        dialog::_dropProgressFile();
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        luaQuv::close();
        mVelloria.reset();
        account::_setAuthenticatedID("", false);
        cms::_setDisplayWidthQuery(nullptr);
        config::shutdown();
        file::shutdown();
        NetworkTest::TearDown();
    }

    void setPrices(int answer, int last) {
        const std::string text = "<plist version=\"1.0\"><dict><key>dialog_answer_price</key><dict><key>answer</key><integer>" +
                                 std::to_string(answer) + "</integer><key>last_answer</key><integer>" +
                                 std::to_string(last) + "</integer></dict></dict></plist>";
        plist::Element* root = gameAPI::dates::plist_steps::loadText(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_NE(root, nullptr);
        config::set(config::ctDates, root, simple_string<33>("prices"));
    }

    void ownBaseWithHearts(uint32_t hearts) {
        mBase = makeOwnBase();
        if (hearts) mBase->getResourceWS().add(kHeart, hearts);
        gameAPI::gStarBase = mBase.get();
    }

    void writeDocument(const std::string& name, const std::string& text) {
        const std::filesystem::path p = std::filesystem::path(mDocuments) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // A catalogue with one girl and one scene whose dialogue is `file` on the server.
    std::string catalog(const std::string& file, size_t size, const std::string& extraGirls = "") {
        return "{\"girls\":[{\"name\":\"Anna\",\"commander_type\":3,\"scenes\":[{\"dialog_url\":{\"url\":\"" +
               mVelloria->url(file) + "\",\"size\":" + std::to_string(size) + "}}]}" + extraGirls + "]}";
    }

    bool run(const std::string& code) {
        std::string error;
        const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "dates") == 0 && luaQuv::pcallOn(L, 0, 0) == 0;
        if (!ok) error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    std::vector<test::ReceivedRequest> saves() { return mVelloria->saves(); }
    bool settleSaves() {
        return pump([] { return !state::isSaveInFlight(); });
    }

    std::filesystem::path mFolder;
    std::string mDocuments;
    std::string mData;
    std::unique_ptr<test::VelloriaServer> mVelloria;
    std::unique_ptr<gameAPI::StarBase> mBase;
    std::unique_ptr<test::LogCapture> mLog;
    lua_State* L = nullptr;
};

TEST_F(DatesTest, CatalogueKeepsOneGirlPerNameAndConfinesNames) {
    struct Case {
        const char* json;
        bool parses;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {R"({"girls":[{"name":"Anna"},{"name":"anna"},{"name":"Bella"}]})", true, {"Anna", "Bella"}},
        {R"({"girls":[{"name":"../evil"},{"name":"/abs"},{"name":"a\\b"},{"name":""},{"name":"Ok"}]})", true, {"Ok"}},
        {R"({"girls":{}})", false, {}},
        {R"([1,2])", false, {}},
        {"not json", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<cms::Girl> girls;
        EXPECT_EQ(cms::parseCatalog(c.json, girls), c.parses);
        std::vector<std::string> names;
        for (const cms::Girl& g : girls) names.emplace_back(g.name.c_str());
        EXPECT_EQ(names, c.names);
    }
    // The server's content: the same rules.
    proto_zr7::velloria::VelPlayerState content;
    content.add_girls()->set_name("Anna");
    content.add_girls()->set_name("ANNA");
    content.add_girls()->set_name("..");
    const std::string bytes = content.SerializeAsString();
    std::string base64(4 * ((bytes.size() + 2) / 3), '\0');
    base64_encode(bytes.data(), static_cast<uint32_t>(bytes.size()), base64.data(), static_cast<uint32_t>(base64.size()));
    std::vector<cms::Girl> girls;
    ASSERT_TRUE(cms::parseContent(base64, girls));
    ASSERT_EQ(girls.size(), 1u);
    EXPECT_STREQ(girls[0].name.c_str(), "Anna");
    EXPECT_FALSE(cms::parseContent("abc", girls));
    // A file name that would leave the girl's folder is no file name.
    EXPECT_STREQ(cms::getFileName("https://x/a/..", true).c_str(), "");
    EXPECT_STREQ(cms::getFileName("https://x/a/pic.png.zip", true).c_str(), "pic.png");
}

TEST_F(DatesTest, FirstBytesMustFitTheExtension) {
    const struct {
        const char* extension;
        std::string head;
        bool fits;
    } cases[] = {
        {".png", std::string("\x89PNG\r\n\x1a\nabcd", 12), true},
        {".png", std::string("\x89PNG\r\n\x1a", 7), false},
        {".jpg", "\xff\xd8\xff\xe0", true},
        {".jpeg", "\xff\xd8\xfe", false},
        {".wav", "RIFF....WAVE", true},
        {".mp4", std::string("\0\0\0\x18" "ftypisom", 12), true},
        {".mp4", std::string("\0\0\0" "ftyp", 7), false},
        {".json", "", true},
        {".zip", "nothing", true},
        {".ogg", "OggS", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cms::_checkFileType(c.extension, c.head), c.fits) << c.extension << " " << c.head.size();
}

TEST_F(DatesTest, BubblesHoldUpTo250CharactersAndAJoiningSpace) {
    const std::string a = std::string(124, 'a') + ".";  // 125
    const std::string b = std::string(124, 'b') + ".";  // 125: joined 251
    const std::string c = std::string(125, 'c') + ".";  // 126: joined 252
    std::vector<std::string> joined = dialog::_splitIntoTexts(a + " " + b);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].size(), 251u);
    EXPECT_EQ(dialog::_splitIntoTexts(a + " " + c).size(), 2u);
    EXPECT_EQ(dialog::_splitIntoTexts("One. Two? Three!  "), std::vector<std::string>{"One. Two? Three!"});
}

TEST_F(DatesTest, DownloadsRetryThreeTimesAndCheckWhatArrives) {
    cms::init();
    std::string missing;
    const std::string story = dialogJson(missing);
    if (story.empty()) {
        if (ink_oracle::requiredHere()) FAIL() << missing;
        GTEST_SKIP() << missing;
    }
    using File = test::VelloriaServer::File;
    struct Case {
        const char* name;
        std::string file;   // on the server
        std::string bytes;
        size_t size;        // in the catalogue
        File variant;
        bool done;
        int attempts;
        std::string kept;   // the file on the device when done
    };
    const std::string zip = zipBytes("inner.json", story);
    const Case cases[] = {
        {"intact json", "s1.json", story, story.size(), File::Intact, true, 1, "s1.json"},
        {"json of another size", "s2.json", story, story.size(), File::WrongSize, false, 3, ""},
        {"short json", "s3.json", story, story.size(), File::Short, false, 3, ""},
        // No size in the catalogue: the checks of the file's kind decide.
        {"broken json", "s4.json", story, 0, File::Short, false, 3, ""},
        {"plain file of 501", "s5.png", std::string(501, 'p'), 0, File::Intact, true, 1, "s5.png"},
        {"plain file of 500", "s6.png", std::string(500, 'p'), 0, File::Intact, false, 3, ""},
        {"short png", "s7.png", png(900), 900, File::Short, false, 3, ""},
        {"intact zip", "s8.json.zip", zip, zip.size(), File::Intact, true, 1, "s8.json"},
        {"zip with a bad crc", "s9.json.zip", zip, 0, File::BadCrc, false, 3, ""},
        {"zip of another size", "s10.json.zip", zip, zip.size(), File::WrongSize, false, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mVelloria->addSceneFile(c.file, c.bytes, c.variant);
        writeDocument("catalog.json", catalog(c.file, c.size));
        cms::dev_removeAllContent();
        ASSERT_TRUE(cms::loadCatalog("catalog.json", cms::kDocuments));
        const int before = static_cast<int>(server->downloads().size());
        ASSERT_TRUE(cms::_addRequest(0, 0));
        ASSERT_TRUE(pump([] { return cms::_numDownloadRequests() == 0; }));
        EXPECT_EQ(cms::getDownloadState(0, 0), c.done ? cms::dsDone : cms::dsFailed);
        EXPECT_EQ(cms::isSceneDownloaded(0, 0), c.done);
        EXPECT_EQ(static_cast<int>(server->downloads().size()) - before, c.attempts);
        const std::filesystem::path folder = std::filesystem::path(mDocuments) / "dates/girls/Anna";
        EXPECT_EQ(std::filesystem::exists(folder / c.file), c.done && c.kept == c.file);
        if (c.done) EXPECT_TRUE(std::filesystem::exists(folder / c.kept));
    }
    // The downloads clear their part and unpacked files only where they are: a failed
    // removal is a real fault in the log.
    EXPECT_EQ(mLog->count("was occurred while removing"), 0) << mLog->text();
    // Content addresses must be https.
    writeDocument("catalog.json",
                  R"({"girls":[{"name":"Anna","scenes":[{"dialog_url":{"url":"http://127.0.0.1/files/s1.json"}}]}]})");
    cms::dev_removeAllContent();
    ASSERT_TRUE(cms::loadCatalog("catalog.json", cms::kDocuments));
    const int before = static_cast<int>(server->downloads().size());
    ASSERT_TRUE(cms::_addRequest(0, 0));
    ASSERT_TRUE(pump([] { return cms::_numDownloadRequests() == 0; }));
    EXPECT_EQ(cms::getDownloadState(0, 0), cms::dsFailed);
    EXPECT_EQ(static_cast<int>(server->downloads().size()), before);
}

TEST_F(DatesTest, AddedHeartsAreSavedAsAResourceAndTakenIntoTheOwnBase) {
    ownBaseWithHearts(0);
    cms::init();
    ASSERT_TRUE(run("dates_addHearts(3)"));
    ASSERT_TRUE(settleSaves());
    const std::vector<test::ReceivedRequest> sent = saves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("added_resources"), std::string("\x08\x36\x10\x03", 4));
    EXPECT_EQ(sent[0].param("state_version"), "1");
    EXPECT_EQ(sent[0].find("spent_resources"), nullptr);
    // The snapshot carries the progress, never the sync record.
    EXPECT_EQ(sent[0].param("state_snapshot").find("sync"), std::string::npos);
    EXPECT_EQ(mBase->getResourceWS().getCount(kHeart), 3u);
    EXPECT_FALSE(state::isUnsaved());
    EXPECT_EQ(state::getHearts(), 3);

    // A visited base holds someone else's hearts.
    auto visited = makeOwnBase();
    visited->getResourceWS().add(kHeart, 50);
    game_logic::profile_data::ProfileData guest;
    guest.set_mode(game_logic::profile_data::MODE_GUEST);
    gameAPI::StarBase guestBase(guest);
    guestBase.getResourceWS().add(kHeart, 50);
    gameAPI::gStarBase = &guestBase;
    EXPECT_EQ(state::getHearts(), 0);
    gameAPI::gStarBase = mBase.get();
}

TEST_F(DatesTest, ServerStateReplacesOlderProgressOnlyWhenItParses) {
    ownBaseWithHearts(0);
    const std::string snapshot =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>opened</key><dict><key>Anna</key>"
        "<true/></dict></dict></plist>";
    struct Case {
        const char* name;
        std::string snapshot;
        int version;
        bool taken;
    };
    const Case cases[] = {
        {"broken snapshot", "<plist><dict><key>", 5, false},
        {"newer", snapshot, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proto_zr7::velloria::VelPlayerState content;
        content.add_girls()->set_name("Anna");
        mVelloria->setState(c.version, c.snapshot, content.SerializeAsString());
        cms::shutdown();
        cms::init();
        ASSERT_TRUE(cms::requestContent());
        ASSERT_TRUE(pump([] { return !cms::_hasContentRequest() && cms::isCatalogLoaded(); }));
        EXPECT_EQ(cms::_getContentAccount(), kAccount);
        EXPECT_EQ(dialog::isGirlOpened(0), c.taken);
        EXPECT_EQ(gameAPI::dates::plist_steps::readInt(dialog::_getSyncDict().get("version"), 0), c.taken ? c.version : 0);
    }
    // A missing "unsaved" reads false.
    gameAPI::dates::plist_steps::remove(dialog::_getSyncDict(), "unsaved");
    EXPECT_FALSE(state::isUnsaved());
    // The progress file is written whole by rename: no temporary is left.
    for (const auto& entry : std::filesystem::directory_iterator(mDocuments))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
}

TEST_F(DatesTest, AScriptPlaysADialogueWithHearts) {
    std::string missing;
    const std::string story = dialogJson(missing);
    if (story.empty()) {
        if (ink_oracle::requiredHere()) FAIL() << missing;
        GTEST_SKIP() << missing;
    }
    ownBaseWithHearts(10);
    mVelloria->addSceneFile("anna_s1.json", story);
    writeDocument("catalog.json", catalog("anna_s1.json", story.size(), R"(,{"name":"anna"})"));
    cms::init();
    ASSERT_TRUE(run(R"(
        assert(dates.dsDone == 3 and dates.atLast == 2 and dates.vpPlayNext == 4)
        assert(dates_loadCatalog("catalog.json"))
        assert(dates_isCatalogLoaded() and dates_getGirlsCount() == 1)
        assert(dates_getGirlName(0) == "Anna" and dates_getGirlName(-1) == "" and dates_getGirlName(1) == "")
        assert(dates_getGirlCommanderType(0) == 3 and dates_getScenesCount(5) == 0)
        assert(dates_getSceneDialogPath(0, 0) == "dates/girls/Anna/anna_s1.json")
        assert(dates_getSceneImagePath(0, 0, 0) == "" and dates_getAvatarPath(0) == "")
        assert(not dates_downloadScene(0, -1))
        assert(dates_getSceneDownloadState(0, 0) == dates.dsNone)
        assert(dates_downloadScene(0, 0))
        assert(dates_getSceneDownloadState(0, 0) == dates.dsQueued)
        assert(select('#', dates_cancelDownloads()) == 0)
        assert(dates_getSceneDownloadState(0, 0) == dates.dsNone)
        assert(dates_downloadScene(0, 0))
    )"));
    ASSERT_TRUE(pump([] { return cms::_numDownloadRequests() == 0; }));
    ASSERT_TRUE(settleSaves());
    ASSERT_TRUE(run(R"(
        assert(dates_getSceneDownloadState(0, 0) == dates.dsDone)
        assert(dates_getSceneDownloadProgress(0, 0) == 100)
        assert(dates_getHearts() == 10)
        assert(dates_dialogOpen(0, 0))
        assert(dates_dialogGetTextsCount() == 1)
        assert(dates_dialogGetText(0) == "Hi there. Nice to meet you! How are you?")
        assert(dates_dialogGetChoicesCount() == 1 and dates_dialogGetAnswerType(0) == dates.atFree)
        assert(dates_dialogGetAnswerPrice(0) == 0)
        assert(dates_dialogChoose(0))
        assert(dates_dialogGetText(0) == "So. What would you like?")
        assert(dates_dialogGetBackgroundNumber() == 2)
        assert(dates_dialogGetZoomScale() == 2 and dates_dialogGetZoomX() == 0.5 and dates_dialogGetZoomY() == 0.5)
        assert(dates_dialogGetTalkingPerson() == "anna_friend")
        assert(dates_dialogGetAnswerType(0) == dates.atNormal and dates_dialogGetAnswerPrice(0) == 2)
        assert(dates_dialogCanAfford(0))
        assert(dates_dialogGetProgress() == 40)
    )"));
    // Closed and opened again: the dialogue resumes where it was, with its variables.
    dialog::close();
    dialog::_dropProgressFile();
    ASSERT_TRUE(run(R"(
        assert(dates_dialogOpen(0, 0))
        assert(dates_dialogGetChoice(0) == "Coffee, please.")
        assert(dates_dialogGetBackgroundNumber() == 2 and dates_dialogGetProgress() == 40)
        assert(dates_dialogChoose(0))
        assert(dates_getHearts() == 8)
        -- The bubble is the step's last line.
        assert(dates_dialogGetTextsCount() == 1 and dates_dialogGetText(0) == "That was lovely.")
        assert(dates_dialogGetAnswerType(0) == dates.atLast and dates_dialogGetAnswerPrice(0) == 5)
        assert(dates_dialogIsAnswersOnRightSide())
        assert(not dates_dialogChoose(7))
        assert(dates_dialogChoose(0))
        assert(dates_getHearts() == 3)
        assert(dates_dialogIsFinished() and dates_dialogGetProgress() == 100)
        assert(dates_dialogIsDialogFinished(0, 0))
        dates_dialogClose()
        assert(dates_dialogOpen(0, 0) and dates_dialogIsReplay())
        assert(dates_dialogGetAnswerType(0) == dates.atFree and dates_dialogGetAnswerPrice(0) == 0)
    )"));
    ASSERT_TRUE(settleSaves());
    // The server learnt the spent hearts; the base paid them.
    ASSERT_FALSE(saves().empty());
    EXPECT_EQ(mBase->getResourceWS().getCount(kHeart) + 0u, 3u);
    EXPECT_EQ(state::getHearts(), 3);
}

// A scene's own files by their member, and the image calls given no path.
TEST_F(DatesTest, ScenePathsAndImageCallsWithoutAPath) {
    writeDocument("catalog.json", catalog("anna_s1.json", 10));
    cms::init();
    ASSERT_TRUE(run(R"(
        assert(dates_loadCatalog("catalog.json"))
        assert(dates_getSceneDialogPath(0, 0) == "dates/girls/Anna/anna_s1.json")
        assert(dates_getSceneDialogAudioPath(0, 0) == "" and dates_getSceneDialogPath(0, 1) == "")
        assert(dates_getSceneDialogAudioPath(1, 0) == "")
        assert(dates_getImageMaterial(nil) == nil and dates_getImageWidth(nil) == 0)
        assert(dates_getImageHeight(nil) == 0 and select('#', dates_releaseImage(nil)) == 0)
    )"));
}

TEST_F(DatesTest, AnAnswerAfterWhichTheStoryFailsIsTheLast) {
    // "Hi", one answer "Go", and after it a division by zero.
    const std::string story =
        R"J({"inkVersion":21,"root":[["^Hi","\n","ev","str","^Go","/str","/ev",{"*":"0.c-0","flg":20},)J"
        R"J({"c-0":["ev",1,0,"/","out","/ev","\n","end",{"#f":5}]}],"done",null]})J";
    ownBaseWithHearts(10);
    mVelloria->addSceneFile("failing.json", story);
    writeDocument("catalog.json", catalog("failing.json", story.size()));
    cms::init();
    ASSERT_TRUE(cms::loadCatalog("catalog.json", cms::kDocuments));
    ASSERT_TRUE(cms::_addRequest(0, 0));
    ASSERT_TRUE(pump([] { return cms::_numDownloadRequests() == 0; }));
    ASSERT_TRUE(dialog::open(0, 0));
    EXPECT_EQ(dialog::getText(0), "Hi");
    ASSERT_EQ(dialog::getChoicesCount(), 1);
    EXPECT_EQ(dialog::getAnswerType(0), dialog::atLast);
    EXPECT_EQ(dialog::getAnswerPrice(0), 5);
}

TEST_F(DatesTest, DisplayWidthPicksTheAssetsAndShutdownStopsARunningDownload) {
    for (const auto& [width, hd] : {std::pair{1920, true}, std::pair{3840, false}, std::pair{0, true}}) {
        static int32_t sWidth = 0;
        sWidth = width;
        cms::_setDisplayWidthQuery([] { return sWidth; });
        cms::init();
        EXPECT_EQ(cms::isForceHD(), hd) << width;
        cms::shutdown();
    }
    // A download still running at shutdown is stopped: nothing of it reaches the documents.
    server->addFile("slow.png", std::string(900, 'p'), test::GsTestServer::FileMode::Stalled);
    writeDocument("catalog.json", catalog("slow.png", 0));
    cms::init();
    ASSERT_TRUE(cms::loadCatalog("catalog.json", cms::kDocuments));
    ASSERT_TRUE(cms::_addRequest(0, 0));
    ASSERT_TRUE(pump([] { return cms::_isDownloading() && cms::_downloadStream() != 0; }));
    const network_stream::DownloadId stream = cms::_downloadStream();
    cms::shutdown();
    EXPECT_FALSE(network_stream::cancelDownload(stream)) << "the stream was left running";
    server->releaseStalls();
    int frames = 0;
    ASSERT_TRUE(pump([&frames] { return ++frames > 50; }));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mDocuments) / "dates/girls/Anna/slow.png"));
    EXPECT_EQ(cms::_numDownloadRequests(), 0);
}

TEST_F(DatesTest, TheNewerVersionWins) {
    namespace steps = gameAPI::dates::plist_steps;
    ownBaseWithHearts(0);
    const std::string opened =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>opened</key><dict>"
        "<key>Anna</key><true/></dict></dict></plist>";
    struct Case {
        const char* name;
        int device;
        bool unsaved;
        bool progress;  // the device holds an opened girl
        int server;
        int version;    // "version" afterwards
        int sent;       // the version sent, 0: nothing
    };
    const Case cases[] = {
        {"server newer over unsaved changes", 5, true, false, 7, 7, 0},
        {"device ahead", 5, false, false, 3, 4, 4},
        {"both 0 with progress", 0, false, true, 0, 1, 1},
        {"both 0 without progress", 0, false, false, 0, 0, 0},
        {"equal and unsaved", 2, true, false, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cms::shutdown();
        dialog::devResetProgress();
        cms::init();
        writeDocument("catalog.json", R"({"girls":[{"name":"Anna"}]})");
        ASSERT_TRUE(cms::loadCatalog("catalog.json", cms::kDocuments));
        ASSERT_TRUE(settleSaves());
        const plist::Elem sync = dialog::_getSyncDict();
        steps::remove(dialog::_getAccountProgress(), "opened");
        if (c.progress) steps::setBool(steps::dictOf(dialog::_getAccountProgress(), "opened"), "Anna", true);
        steps::setInt(sync, "version", c.device);
        steps::setInt(sync, "spent_hearts", 4);
        state::setUnsaved(sync, c.unsaved);
        mVelloria->setState(c.server, c.server > c.device ? opened : "", "");
        const size_t before = saves().size();
        state::_applyServerState(c.server > c.device ? opened : "", c.server);
        ASSERT_TRUE(settleSaves());
        const std::vector<test::ReceivedRequest> sent = saves();
        if (c.sent) {
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back().param("state_version"), std::to_string(c.sent));
        } else {
            EXPECT_EQ(sent.size(), before);
        }
        EXPECT_EQ(steps::readInt(dialog::_getSyncDict().get("version"), -1), c.version);
        if (c.server > c.device) {
            EXPECT_TRUE(dialog::isGirlOpened(0));
            EXPECT_EQ(steps::readInt(dialog::_getSyncDict().get("spent_hearts"), -1), 0);
            EXPECT_FALSE(state::isUnsaved());
        }
    }
}

TEST_F(DatesTest, AServerStateKeptForAnotherAccountIsDropped) {
    ownBaseWithHearts(0);
    cms::init();
    writeDocument("catalog.json", R"({"girls":[{"name":"Anna"}]})");
    ASSERT_TRUE(cms::loadCatalog("catalog.json", cms::kDocuments));
    ASSERT_TRUE(settleSaves());
    // A save held by the server while the content answer brings a newer state.
    server->setStallMs(5000);
    server->pushBehaviour(test::VelloriaServer::kSavePath, test::Behaviour::Stall);
    const int savesBefore = server->count(test::VelloriaServer::kSavePath);
    ASSERT_TRUE(run("dates_addHearts(1)"));
    ASSERT_TRUE(state::isSaveInFlight());
    ASSERT_TRUE(pump([&] { return server->count(test::VelloriaServer::kSavePath) > savesBefore; }));
    mVelloria->setState(9,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>opened</key>"
                        "<dict><key>Anna</key><true/></dict></dict></plist>",
                        "");
    ASSERT_TRUE(cms::requestContent());
    ASSERT_TRUE(pump([] { return !cms::_hasContentRequest(); }));
    ASSERT_TRUE(state::isSaveInFlight());
    // Another account signs in before the save is answered.
    account::_setAuthenticatedID("acc-other", false);
    accountId = "acc-other";
    server->releaseStalls();
    ASSERT_TRUE(settleSaves());
    EXPECT_FALSE(dialog::isGirlOpened(0));
    EXPECT_EQ(gameAPI::dates::plist_steps::readInt(dialog::_getSyncDict().get("version"), 0), 0);
}

}  // namespace
