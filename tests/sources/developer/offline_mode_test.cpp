// The offline mode on the star base model: the state file "om" (checksum, scrambling),
// the local answers and the bases the client builds from them, the end of the offline
// tutorials, the buildings and tutorials applied to the real base afterwards, and the
// tutorial's skip after a headquarters reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/developer/offline_mode.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/GameFiles.h"
#include "tests/support/ScriptRunner.h"
#include "tools/tools.h"

namespace {

namespace fs = std::filesystem;
using gameAPI::Building;
using gameAPI::StarBase;
using ordered_plist::Node;

// Event 80 as it came, with its body (whose bytes live only during the dispatch).
std::vector<GSResponseInfo> gFinished;
std::vector<std::string> gBodies;
void recordFinished(uint8_t, void* data) {
    const GSResponseInfo& info = *static_cast<GSResponseInfo*>(data);
    gFinished.push_back(info);
    gBodies.emplace_back(reinterpret_cast<const char*>(info.data), info.dataSize);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A test document with the titan mine's levels copied under the energy generator's name,
// which the test documents lack and a new player's base holds.
std::string withEnergyGenerator(std::string text) {
    const size_t from = text.find("  <key>titan_mine</key>");
    const size_t to = text.find("</array>", from);
    EXPECT_NE(to, std::string::npos);
    if (to == std::string::npos) return text;
    std::string block = text.substr(from, to + 8 - from);
    block.replace(block.find("titan_mine"), 10, "energy_generator");
    text.insert(from, block + "\n");
    return text;
}

// "x,y" of every building of a type.
std::vector<std::string> positions(const StarBase& base, int32_t type) {
    std::vector<std::string> out;
    for (const Building* b : base.getBuildings(type))
        out.push_back(std::to_string(int(b->getPosition().x)) + "," + std::to_string(int(b->getPosition().y)));
    std::sort(out.begin(), out.end());
    return out;
}

int32_t numBuildings(const StarBase& base) {
    int32_t n = 0;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type) n += base.getBuildingsCount(type);
    return n;
}

class OfflineMode : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mDocs = test::startTestFiles(nullptr).documents;
        offline_mode::setSettings({});
        useDocumentText(4, withEnergyGenerator(readText(std::string(STARBASE_DATA_DIR) + "/buildings.plist")));
        useDocumentText(8, withEnergyGenerator(readText(std::string(STARBASE_DATA_DIR) + "/mining.plist")));
        gFinished.clear();
        gBodies.clear();
        EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &recordFinished);
        app::setActive(true);
    }
    void TearDown() override {
        offline_mode::removeSelf();
        offline_mode::setSkipTutorialRequested(false);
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
    void writeOm(const Node& state) {
        std::ofstream(mDocs / "om", std::ios::binary) << offline_mode::buildStateFile(state);
    }
    // A request made through the request client and answered by the mode: its event 80
    // (the request's handle, completed) and its own completion, both once; the body.
    std::string answer(const char* path, const gs_protocol::KeyValues& params = {}) {
        const size_t before = gFinished.size();
        int completions = 0;
        GSRequest* handle = GSProtocol::makeRequestImpl(path, params, nullptr, [&](const GSResponseInfo& info) {
            ++completions;
            EXPECT_EQ(info.request, gFinished.back().request);
        });
        EXPECT_NE(handle, GS_HANDLE_INVALID) << path;
        for (int i = 0; i < 10 && offline_mode::getNumPendingAnswers() > 0; ++i)
            offline_mode::deliverAnswers(offline_mode::kLocalAnswerDelay);
        EXPECT_EQ(gFinished.size(), before + 1) << path;
        EXPECT_EQ(completions, 1) << path;
        if (gFinished.size() != before + 1) return {};
        EXPECT_EQ(gFinished.back().request, handle);
        EXPECT_EQ(gFinished.back().status, sCompleted);
        return gBodies.back();
    }
    // The body read back as the profile module reads a star-base answer.
    StarBase* parse(const std::string& body) {
        game_logic::profile_data::ProfileData profile;
        if (!profile.ParseFromString(body)) {
            ADD_FAILURE() << "the answer is not a profile";
            return nullptr;
        }
        return &load(profile);
    }
    fs::path mDocs;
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
    EXPECT_TRUE(gameAPI::ratings::isOffline());  // the profile rating is refused meanwhile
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
    EXPECT_FALSE(gameAPI::ratings::isOffline());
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

TEST_F(OfflineMode, EnterAnswersTheSavedBaseOnTopOfTheStartingOne) {
    Node state;
    state.addDict("completed_tutorial").addBool("TutorialBuild1", true);
    Node& builds = state.addDict("starbase").addDict("builds");
    // The headquarters is the starting one, as the release of the offline base saves it.
    for (auto [name, x, y] : {std::tuple{"headquarters", 40, 40}, {"titan_mine", 60, 40}, {"titan_mine", 60, 50}}) {
        Node& entry = builds.addDict(name);
        entry.addInt("x", x);
        entry.addInt("y", y);
    }
    Node& resources = state.find("starbase")->addDict("resources");
    resources.addInt("crystals", 77);
    resources.addInt("titan", 2500);  // more than the headquarters holds
    resources.addInt("energy", 400);
    writeOm(state);
    ASSERT_TRUE(offline_mode::enter());

    StarBase* base = parse(answer("proto_gs_api/star_base/owner/enter"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getMode(), StarBase::modeOwn);
    EXPECT_EQ(base->getBuildingsCount(Building::btHeadquarters), 1);
    EXPECT_EQ(positions(*base, Building::btTitanMine), (std::vector<std::string>{"30,40", "60,40", "60,50"}));
    EXPECT_EQ(numBuildings(*base), 8);
    EXPECT_EQ(base->getCrystals(), 77);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtTitan), 2500);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtEnergy), 400);
    // The tutorial runs on from where it was left.
    EXPECT_TRUE(base->getTutorial().isActive());
    const int32_t theme = base->getTutorial().getThemeIndex("TutorialBuild1");
    ASSERT_GE(theme, 0);
    EXPECT_TRUE(base->getTutorial().isThemeComplete(theme));
    EXPECT_FALSE(mLog->contains("rror"));

    // The base saved on its release comes back the same: no building twice.
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, base);
    StarBase* again = parse(answer("proto_gs_api/star_base/owner/enter"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(positions(*again, Building::btTitanMine), (std::vector<std::string>{"30,40", "60,40", "60,50"}));
    EXPECT_EQ(numBuildings(*again), 8);
    EXPECT_EQ(again->getCrystals(), 77);
    EXPECT_EQ(again->getResource(gameAPI::resources::rtTitan), 2500);
}

TEST_F(OfflineMode, MissingOrDamagedStateAnswersTheStartingBase) {
    auto builds = [](Node& state) -> Node& { return state.addDict("starbase").addDict("builds"); };
    auto building = [](Node& list, const char* name, int32_t x, int32_t y) {
        Node& entry = list.addDict(name);
        entry.addInt("x", x);
        entry.addInt("y", y);
    };
    struct Case {
        const char* label;
        std::function<void(Node& state)> fill;  // null: no state saved at all
        bool damageFile;
        const char* logged;
    };
    const Case cases[] = {
        {"nothing saved", nullptr, false, "No offline base is saved yet"},
        {"file damaged", [&](Node& st) { building(builds(st), "titan_mine", 60, 40); }, true,
         "checksum does not match"},
        {"base not a dictionary", [](Node& st) { st.addInt("starbase", 3); }, false,
         "\"starbase\" is not a dictionary"},
        {"builds not a dictionary", [](Node& st) { st.addDict("starbase").addString("builds", "x"); }, false,
         "\"builds\" is not a dictionary"},
        {"unknown building", [&](Node& st) { building(builds(st), "no_such_building", 60, 40); }, false,
         "'no_such_building' is not a building the base can hold"},
        {"building without a cell", [&](Node& st) { builds(st).addDict("titan_mine").addInt("x", 60); }, false,
         "'titan_mine' is not a building the base can hold"},
        {"building off the map", [&](Node& st) { building(builds(st), "titan_mine", 200, 40); }, false,
         "'titan_mine' is not a building the base can hold"},
        {"second headquarters", [&](Node& st) { building(builds(st), "headquarters", 20, 20); }, false,
         "'headquarters' is not a building the base can hold"},
        {"resources not a dictionary", [](Node& st) { st.addDict("starbase").addInt("resources", 5); }, false,
         "\"resources\" is not a dictionary"},
        {"resources not counts",
         [](Node& st) {
             Node& r = st.addDict("starbase").addDict("resources");
             r.addInt("crystals", -5);
             r.addBool("titan", true);
         },
         false, "\"energy\" is missing or not a count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mLog->clear();
        offline_mode::removeSelf();
        if (c.fill) {
            Node state;
            c.fill(state);
            std::string bytes = offline_mode::buildStateFile(state);
            if (c.damageFile) bytes[bytes.size() - 1] ^= 0x10;
            std::ofstream(mDocs / "om", std::ios::binary) << bytes;
        }
        ASSERT_TRUE(offline_mode::enter());
        StarBase* base = parse(answer("proto_gs_api/star_base/owner/enter"));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(numBuildings(*base), 6);
        EXPECT_EQ(base->getBuildingsCount(Building::btHeadquarters), 1);
        EXPECT_EQ(base->getCrystals(), 250);
        EXPECT_EQ(base->getResource(gameAPI::resources::rtTitan), 1500);
        EXPECT_EQ(base->getResource(gameAPI::resources::rtEnergy), 1500);
        EXPECT_TRUE(mLog->contains(c.logged)) << mLog->text();
    }
}

TEST_F(OfflineMode, OtherPathsAnswerSuccessWithNothingToRead) {
    ASSERT_TRUE(offline_mode::enter());
    // The profile documents write their path with the leading '/'.
    for (const char* path : {"proto_gs_api/star_base/owner/apply_actions", "/proto_gs_api/star_base/owner/set_key_value",
                             "proto_gs_api/tutorial/attack/enter", "proto_gs_api/tutorial/attack/apply_actions",
                             "proto_gs_api/tutorial/attack/finish"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(answer(path), "");
        EXPECT_EQ(gFinished.back().errorCode, 0);
    }
}

TEST_F(OfflineMode, TutorialAttackIsTheMissionsEmptyBaseWithThePlayerAsAttacker) {
    Node state;
    state.addDict("completed_tutorial").addBool("TutorialAttack", true);
    Node& resources = state.addDict("starbase").addDict("resources");
    resources.addInt("crystals", 90);
    resources.addInt("titan", 700);
    resources.addInt("energy", 300);
    writeOm(state);
    ASSERT_TRUE(offline_mode::enter());

    gs_protocol::KeyValues params;
    gs_protocol::add(params, "company_mission_id", "mission_7");
    StarBase* base = parse(answer("proto_gs_api/tutorial/attack/preview", params));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getMode(), StarBase::modeAttack);
    // The attack's start names the mission by the base's player id.
    EXPECT_STREQ(base->getPlayerId(), "mission_7");
    EXPECT_EQ(numBuildings(*base), 0);
    const gameAPI::PlayerInfo& player = base->getAttackInfoPtr()->getAttackerInfo();
    EXPECT_EQ(player.getCrystals(), 90);
    EXPECT_EQ(player.getResource(gameAPI::resources::rtTitan), 700);
    EXPECT_EQ(player.getResource(gameAPI::resources::rtEnergy), 300);
    EXPECT_TRUE(base->getTutorial().isActive());
    EXPECT_GE(base->getTutorial().getThemeIndex("TutorialAttack"), 0);

    // The attack's finish keeps the player's resources, not the defender's.
    base->getAttackInfoPtr()->getAttackerInfoPtr()->setCrystals(95);
    EventManager::instance()->sendEvent(EVENT_ATTACK_FINISHED, nullptr);
    const Node* saved = offline_mode::getState().find("starbase")->find("resources");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->find("crystals")->intValue, 95);
    EXPECT_EQ(saved->find("titan")->intValue, 700);
    EXPECT_EQ(saved->find("energy")->intValue, 300);

    // Without a mission id the base still has a player id to start the attack with.
    base = parse(answer("proto_gs_api/tutorial/attack/preview"));
    ASSERT_NE(base, nullptr);
    EXPECT_STRNE(base->getPlayerId(), "");
}

TEST_F(OfflineMode, HeadquartersResetDuringTheModeSkipsTheTutorialOfTheNextOwnBase) {
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    ASSERT_TRUE(script.run("skips = 0 TutorialManager = {_skipTutorial = function() skips = skips + 1 end}"));
    auto sceneLoaded = [](StarBase& base) { EventManager::instance()->sendEvent(EVENT_SCENE_LOADED, &base); };

    // Outside the mode, and once its tutorials are done, a reset asks for nothing.
    StarBase* own = &load(ownProfile());
    own->getTutorial().resetBaseToDefault();
    Node done;
    done.addBool("completed", true);
    writeOm(done);
    ASSERT_TRUE(offline_mode::enter());
    ASSERT_TRUE(offline_mode::isCompleted());
    own->getTutorial().resetBaseToDefault();
    sceneLoaded(*own);
    EXPECT_EQ(script.eval("skips"), "0");
    offline_mode::removeSelf();

    // During the mode: the release of the offline base ends the mode, and the scene of the
    // next own base skips the tutorial, once.
    ASSERT_TRUE(offline_mode::enter());
    own = &load(ownProfile());
    own->getTutorial().resetBaseToDefault();
    EXPECT_EQ(script.eval("skips"), "0");
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, own);
    EXPECT_FALSE(offline_mode::isActive());
    EXPECT_FALSE(fs::exists(mDocs / "om"));
    // A base released before any scene loads leaves the skip for the next one.
    own = &load(ownProfile());
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, own);
    own = &load(ownProfile());
    sceneLoaded(*own);
    EXPECT_EQ(script.eval("skips"), "1");
    sceneLoaded(*own);
    EXPECT_EQ(script.eval("skips"), "1");
    script.stop();
}
