// The offline mode on the star base model: the state file "om" (checksum, scrambling),
// the local answers, the end of the offline tutorials and the buildings and tutorials
// applied to the real base afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/developer/offline_mode.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/tools.h"

namespace {

namespace fs = std::filesystem;
using gameAPI::Building;
using ordered_plist::Node;

std::vector<GSResponseInfo> gFinished;
void recordFinished(uint8_t, void* data) { gFinished.push_back(*static_cast<GSResponseInfo*>(data)); }

class OfflineMode : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mDocs = test::scratchFolder() / "documents";
        fs::create_directories(mDocs);
        mDocsText = mDocs.string();
        file::Roots roots;
        roots.documents = mDocsText.c_str();
        file::init(roots);
        offline_mode::setSettings({});
        gFinished.clear();
        EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &recordFinished);
        app::setActive(true);
    }
    void TearDown() override {
        offline_mode::removeSelf();
        EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &recordFinished);
        file::shutdown();
        StarBaseTest::TearDown();
    }
    std::string readOm() {
        std::ifstream in(mDocs / "om", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The file undone by hand: the key's bytes in turn, the checksum text, the zero byte.
    static std::string unscramble(std::string bytes, const uint8_t key[2]) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % 2]);
        return bytes;
    }
    static void expectChecked(const std::string& plain) {
        ASSERT_GT(plain.size(), 9u + 12u);
        char crc[9];
        snprintf(crc, sizeof(crc), "%08x", tools::crc32(plain.data() + 9, static_cast<int>(plain.size() - 9)));
        EXPECT_EQ(plain.substr(0, 8), crc);
        EXPECT_EQ(plain[8], '\0');
        EXPECT_EQ(plain.substr(9, 8), "REV3_PBH");
    }
    fs::path mDocs;
    std::string mDocsText;
};

}  // namespace

TEST_F(OfflineMode, StateFileIsChecksummedAndScrambled) {
    Node state;
    state.addDict("completed_tutorial");
    const std::string bytes = offline_mode::buildStateFile(state);
    const std::string plist = ordered_plist::writeBinary(state);
    EXPECT_EQ(bytes.size(), 9 + plist.size());
    const std::string plain = unscramble(bytes, offline_mode::getSettings().key);
    expectChecked(plain);
    EXPECT_EQ(plain.substr(9), plist);
    EXPECT_NE(bytes.substr(9, 8), "REV3_PBH");  // scrambled

    Node back;
    EXPECT_TRUE(offline_mode::readStateFile(bytes.data(), static_cast<uint32_t>(bytes.size()), back));
    ASSERT_EQ(back.children.size(), 1u);
    EXPECT_EQ(back.children[0].name, "completed_tutorial");

    // A changed byte or another key fails the checksum; short input is refused.
    std::string damaged = bytes;
    damaged[damaged.size() - 1] ^= 0x01;
    EXPECT_FALSE(offline_mode::readStateFile(damaged.data(), static_cast<uint32_t>(damaged.size()), back));
    offline_mode::setSettings({{0x11, 0x22}});
    EXPECT_FALSE(offline_mode::readStateFile(bytes.data(), static_cast<uint32_t>(bytes.size()), back));
    EXPECT_FALSE(offline_mode::readStateFile(bytes.data(), 12, back));
    EXPECT_TRUE(mLog->contains("checksum does not match"));
}

TEST_F(OfflineMode, OnlyAStateWhoseChecksumMatchesIsTaken) {
    Node state;
    state.addDict("completed_tutorial").addBool("TutorialBuild1", true);
    std::string bytes = offline_mode::buildStateFile(state);
    std::ofstream(mDocs / "om", std::ios::binary) << bytes;
    ASSERT_TRUE(offline_mode::enter());
    EXPECT_TRUE(offline_mode::isActive());
    ASSERT_NE(offline_mode::getState().find("completed_tutorial"), nullptr);
    EXPECT_NE(offline_mode::getState().find("completed_tutorial")->find("TutorialBuild1"), nullptr);

    offline_mode::removeSelf();
    EXPECT_FALSE(fs::exists(mDocs / "om"));
    bytes[20] ^= 0x40;
    std::ofstream(mDocs / "om", std::ios::binary) << bytes;
    ASSERT_TRUE(offline_mode::enter());
    EXPECT_EQ(offline_mode::getState().find("completed_tutorial"), nullptr);

    // Ending deletes "om" even when it was never written.
    offline_mode::removeSelf();
    EXPECT_FALSE(fs::exists(mDocs / "om"));
    offline_mode::enter();
    offline_mode::removeSelf();
    EXPECT_FALSE(fs::exists(mDocs / "om"));
    EXPECT_FALSE(offline_mode::isActive());
}

TEST_F(OfflineMode, RequestsOfTheSevenPathsAreAnsweredLocally) {
    ASSERT_TRUE(offline_mode::enter());
    GSQueue* queue = reinterpret_cast<GSQueue*>(0x10);  // carried through, never read
    std::vector<GSRequest*> handles;
    for (const char* path : offline_mode::kLocalPaths) {
        GSRequest* h = GSProtocol::makeRequestImpl(path, {}, queue);
        ASSERT_NE(h, GS_HANDLE_INVALID) << path;
        handles.push_back(h);
    }
    EXPECT_EQ(offline_mode::getNumPendingAnswers(), 7);
    app::setActive(false);
    offline_mode::deliverAnswers(1.0f);
    EXPECT_TRUE(gFinished.empty());
    app::setActive(true);
    offline_mode::deliverAnswers(0.05f);
    EXPECT_TRUE(gFinished.empty());
    for (int i = 0; i < 7; ++i) offline_mode::deliverAnswers(0.1f);
    ASSERT_EQ(gFinished.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(gFinished[i].request, handles[i]);
        EXPECT_EQ(gFinished[i].queue, queue);
        EXPECT_EQ(gFinished[i].status, sCompleted);
    }
    // Another path goes to the request client as before.
    EXPECT_EQ(offline_mode::getNumPendingAnswers(), 0);
    GSProtocol::makeRequestImpl("proto_gs_api/profile/get", {}, queue);
    EXPECT_EQ(offline_mode::getNumPendingAnswers(), 0);
}

TEST_F(OfflineMode, OfflineBaseIsSavedAndAppliedToTheRealBase) {
    ASSERT_TRUE(offline_mode::enter());
    gameAPI::StarBase& offline = load(ownProfile());
    for (float x : {40.0f, 50.0f}) {
        Building* mine = offline.createBuilding(Building::btTitanMine, {x, 40.0f}, false);
        ASSERT_NE(mine, nullptr);
        mine->dev_finishUpgrade();
    }
    GSProtocol::makeRequestImpl("proto_gs_api/star_base/owner/apply_actions", {}, nullptr);
    gameAPI::Tutorial& tutorial = offline.getTutorial();
    for (const char* theme : {"TutorialBuild1", "TutorialAttack3"}) tutorial.setThemeComplete(tutorial.addNewTheme(theme), true);
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, &offline);
    EXPECT_TRUE(offline_mode::isCompleted());
    EXPECT_EQ(offline_mode::getNumPendingAnswers(), 0);

    // Saved: unscrambled by hand, checksum checked, the state read back.
    const std::string plain = unscramble(readOm(), offline_mode::getSettings().key);
    expectChecked(plain);
    Node saved;
    ASSERT_TRUE(ordered_plist::readBinary(plain.data() + 9, static_cast<uint32_t>(plain.size() - 9), saved));
    ASSERT_NE(saved.find("completed"), nullptr);
    EXPECT_TRUE(saved.find("completed")->boolValue);
    EXPECT_NE(saved.find("completed_tutorial")->find("TutorialAttack3"), nullptr);
    const Node* builds = saved.find("starbase")->find("builds");
    ASSERT_NE(builds, nullptr);
    std::vector<std::string> mines;
    for (const Node& b : builds->children)
        if (b.name == "titan_mine") mines.push_back(std::to_string(b.find("x")->intValue) + "," + std::to_string(b.find("y")->intValue));
    EXPECT_EQ(mines, (std::vector<std::string>{"40,40", "50,40"}));
    EXPECT_EQ(saved.find("starbase")->find("resources")->find("crystals")->intValue, offline.getCrystals());

    // The real base from the server: tutorials on 130, buildings on 131.
    gameAPI::StarBase& real = load(ownProfile());
    ASSERT_EQ(real.getBuildingsCount(Building::btTitanMine), 0);
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_READY, &real);
    const int32_t theme = real.getTutorial().getThemeIndex("TutorialAttack3");
    ASSERT_GE(theme, 0);
    EXPECT_TRUE(real.getTutorial().isThemeComplete(theme));
    mLog->clear();
    EventManager::instance()->sendEvent(EVENT_SCENE_LOADED, &real);
    EXPECT_EQ(real.getBuildingsCount(Building::btTitanMine), 2);
    EXPECT_TRUE(mLog->contains("Offline mode completed, try to apply building 'titan_mine' at pos '40,40'\n"));
    EXPECT_TRUE(offline_mode::isActive());

    // A state with nothing to apply ends the mode on 131, and "om" goes with it.
    offline_mode::removeSelf();
    Node done;
    done.addDict("starbase").addDict("builds").addDict("no_such_building").addInt("x", 1);
    done.addBool("completed", true);
    std::ofstream(mDocs / "om", std::ios::binary) << offline_mode::buildStateFile(done);
    ASSERT_TRUE(offline_mode::enter());
    EXPECT_TRUE(offline_mode::isCompleted());
    EventManager::instance()->sendEvent(EVENT_SCENE_LOADED, &real);
    EXPECT_TRUE(mLog->contains("Offline mode completed, remove self...\n"));
    EXPECT_FALSE(offline_mode::isActive());
    EXPECT_FALSE(fs::exists(mDocs / "om"));
}
