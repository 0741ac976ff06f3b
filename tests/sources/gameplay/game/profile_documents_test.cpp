// The profile documents against the stand-in game server: the scripts' saves, the
// debounced submit of the server profile with its digest, the file of the local profile,
// the stored copy from the star-base answer and the modes in which all of this is off.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/localization.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/script/elem_exports.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/game/profile_documents.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ScriptRunner.h"
#include "tools/tools.h"

namespace {

constexpr const char* kSubmitPath = "proto_gs_api/star_base/owner/set_key_value";

std::unique_ptr<gameAPI::StarBase> makeBase(int mode) {
    game_logic::profile_data::ProfileData p;
    p.set_player_id("player-1");
    auto* info = p.mutable_player_info();
    info->set_name("Pilot");
    info->set_exp(0);
    info->set_rank(1);
    info->set_trophies(0);
    info->set_is_tutorial(false);
    p.mutable_star_base()->set_last_uid(1);
    p.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(mode));
    if (mode == 3) {
        *p.mutable_attack_mode_data()->mutable_attacker_info() = *info;
        p.mutable_attack_mode_data()->set_attacker_hq_level(1);
    }
    return std::make_unique<gameAPI::StarBase>(p);
}

std::string md5Of(const std::string& bytes) {
    simple_string<33> out;
    tools::md5Hex(bytes.data(), static_cast<int>(bytes.size()), out);
    return out.c_str();
}

std::string binaryOf(plist::Element* root) {
    uint32_t size = 0;
    char* bytes = plist::save(root, true, &size);
    std::string out(bytes, size);
    free(bytes);
    return out;
}

class ProfileDocumentsTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        mDocuments = test::startTestFiles(KORVESSA_DATA_DIR, test::tfStorage | test::tfCache).documents.string();
        localization::init();
        registerElemExports();
        ASSERT_TRUE(script.start());
        ASSERT_TRUE(script.run(R"(
            saves = 0
            function onSaveProfile(p) saves = saves + 1; p:addString('local_key', 'local-' .. saves) end
            function onSaveProfileServer(p) p:addString('server_key', 'server-' .. saves) end
            function onLoadProfile(p) loaded = p:getElem('local_key'):getString() end
            function onLoadProfileServer(p) loadedServer = p:getElem('server_key'):getString() end
        )"));
        game::initProfiles();
        game::loadLocalProfile();
        mBase = makeBase(1);
        gameAPI::gStarBase = mBase.get();
    }
    void TearDown() override {
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        game::freeProfiles();
        game::shutdownProfiles();
        game::setAdvisorOfferHooks({});
        script.stop();
        localization::shutdown();
        file::shutdown();
        NetworkTest::TearDown();
    }

    std::vector<test::ReceivedRequest> submits() const {
        std::vector<test::ReceivedRequest> out;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == kSubmitPath) out.push_back(r);
        return out;
    }

    static std::string param(const test::ReceivedRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.params)
            if (k == key) return v;
        return "(none)";
    }

    bool waitForAnswers(size_t count) {
        return pump([&] { return events(EVENT_GS_REQUEST_FINISHED).size() >= count; });
    }

    std::string localFile() const { return mDocuments + "/profile.plist"; }

    test::ScriptRunner script;
    std::string mDocuments;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(ProfileDocumentsTest, ABurstOfSavesSubmitsOnceASecondAfterTheLastWithTheDocumentAndItsDigest) {
    game::saveProfile();
    game::updateSubmitCountdown(0.6f);
    game::saveProfile();  // re-arms the countdown
    EXPECT_FLOAT_EQ(game::getSubmitCountdown(), 1.0f);
    game::updateSubmitCountdown(0.6f);
    EXPECT_FALSE(std::filesystem::exists(localFile()));
    game::updateSubmitCountdown(0.4f);
    EXPECT_EQ(game::getSubmitCountdown(), 0.0f);

    // The local profile as a text property list, with what the script wrote.
    ASSERT_TRUE(std::filesystem::exists(localFile()));
    uint32_t size = 0;
    char* bytes = file::readData(file::stDocuments, "profile.plist", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(std::string(bytes, size).find("<plist"), std::string::npos);
    plist::Element* local = plist::load(bytes, size, nullptr);
    free(bytes);
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(plist::Elem(local).get("local_key").getString(""), "local-2");
    delete local;

    ASSERT_TRUE(waitForAnswers(2));
    const auto sent = submits();
    ASSERT_EQ(sent.size(), 2u);
    const std::string document = param(sent[0], "value");
    EXPECT_EQ(param(sent[0], "key"), "profileServer");
    EXPECT_EQ(document.substr(0, 8), "REV3_PBH");
    EXPECT_EQ(document, binaryOf(game::getServerProfile()));
    plist::Element* server = plist::load(document.data(), static_cast<uint32_t>(document.size()), nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_STREQ(plist::Elem(server).get("server_key").getString(""), "server-2");
    EXPECT_EQ(plist::Elem(server).get("offer_for_advisor").getType(), plist::tDict);
    delete server;
    EXPECT_EQ(param(sent[1], "key"), "profileServerMD5");
    EXPECT_EQ(param(sent[1], "value"), md5Of(document));
    EXPECT_EQ(game::getLastProfileDigest(), md5Of(document));

    // Unchanged: nothing goes to the server, but the local file is written again.
    std::filesystem::remove(localFile());
    game::submitProfile();
    EXPECT_TRUE(std::filesystem::exists(localFile()));
    pump([] { return true; }, 20);
    EXPECT_EQ(submits().size(), 2u);
}

TEST_F(ProfileDocumentsTest, AFailedSubmitIsNotTakenAsSentAndGoesAgainAtTheNextCountdown) {
    server->pushBehaviour(kSubmitPath, test::Behaviour::Status503);
    game::saveProfile();
    game::updateSubmitCountdown(1.0f);
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_STREQ(game::getLastProfileDigest(), "");
    EXPECT_FLOAT_EQ(game::getSubmitCountdown(), 1.0f);

    game::updateSubmitCountdown(1.0f);
    ASSERT_TRUE(waitForAnswers(4));
    const auto sent = submits();
    ASSERT_EQ(sent.size(), 4u);  // both, the document refused; then both again
    EXPECT_EQ(param(sent[2], "key"), "profileServer");
    EXPECT_EQ(param(sent[2], "value"), param(sent[0], "value"));
    EXPECT_EQ(param(sent[3], "key"), "profileServerMD5");
    EXPECT_EQ(game::getLastProfileDigest(), param(sent[3], "value"));
    EXPECT_EQ(game::getSubmitCountdown(), 0.0f);
}

TEST_F(ProfileDocumentsTest, AStoredCopyReplacesTheServerProfileOnlyWhenItIsNewAndMatchesItsDigest) {
    plist::Element* copy = plist::createDict("", nullptr);
    plist::Elem(copy).addString("server_key", "from-server");
    const std::string stored = binaryOf(copy);
    delete copy;

    game::setProfile(stored.data(), static_cast<uint32_t>(stored.size()), "00000000000000000000000000000000");
    EXPECT_EQ(plist::Elem(game::getServerProfile()).get("server_key").getType(), plist::tNum);  // ignored

    game::setProfile(stored.data(), static_cast<uint32_t>(stored.size()), md5Of(stored).c_str());
    EXPECT_STREQ(plist::Elem(game::getServerProfile()).get("server_key").getString(""), "from-server");
    EXPECT_EQ(game::getLastProfileDigest(), md5Of(stored));
    game::loadProfile();
    EXPECT_EQ(script.eval("loadedServer"), "from-server");

    // The next session takes the same stored copy again: the old one went with its arena.
    game::shutdownProfiles();
    game::initProfiles();
    ASSERT_NE(game::getServerProfile(), nullptr);
    game::setProfile(stored.data(), static_cast<uint32_t>(stored.size()), md5Of(stored).c_str());
    EXPECT_STREQ(plist::Elem(game::getServerProfile()).get("server_key").getString(""), "from-server");

    // Not a property list: the old profile stays.
    for (const std::string& bad : {std::string("REV3_PBH"), std::string("just some text without a list")}) {
        SCOPED_TRACE(bad);
        test::LogCapture log;
        game::setProfile(bad.data(), static_cast<uint32_t>(bad.size()), "");
        EXPECT_TRUE(log.asserted("wtf!?"));
        EXPECT_STREQ(plist::Elem(game::getServerProfile()).get("server_key").getString(""), "from-server");
    }
    // A damaged list: no server profile until the next good one.
    const std::string damaged = stored.substr(0, stored.size() - 4);
    test::LogCapture log;
    game::setProfile(damaged.data(), static_cast<uint32_t>(damaged.size()), "");
    EXPECT_TRUE(log.contains("Couldn't read profile plist data"));
    EXPECT_EQ(game::getServerProfile(), nullptr);
    game::saveProfile();  // nothing to write into
    game::submitProfile();
    pump([] { return true; }, 20);
    EXPECT_TRUE(submits().empty());
}

TEST_F(ProfileDocumentsTest, OutsideTheOwnBaseAndAttacksTheProfilesAreLeftAlone) {
    for (int mode : {2, 4, 5}) {
        SCOPED_TRACE(mode);
        gameAPI::gStarBase = nullptr;
        mBase = makeBase(mode);
        gameAPI::gStarBase = mBase.get();
        game::saveProfile();
        game::submitProfile();
        game::loadProfile();
        EXPECT_EQ(game::getSubmitCountdown(), 0.0f);
        EXPECT_EQ(script.eval("saves"), "0");
        EXPECT_EQ(script.eval("loaded"), "nil");
    }
    gameAPI::gStarBase = nullptr;
    game::saveProfile();
    EXPECT_EQ(script.eval("saves"), "0");
    EXPECT_FALSE(std::filesystem::exists(localFile()));

    mBase = makeBase(3);
    gameAPI::gStarBase = mBase.get();
    game::saveProfile();
    EXPECT_EQ(script.eval("saves"), "1");
}

TEST_F(ProfileDocumentsTest, TheLanguageComesFromTheLocalProfileThenThePlatform) {
    localization::setLanguageSupported(localization::lGerman, true);
    localization::setLanguageSupported(localization::lRussian, true);
    game::applyProfileLanguage();
    EXPECT_EQ(localization::getCurrentLanguage(), localization::numLanguages);
    gPlatformCallbacks.getLanguage = [] { return int32_t(localization::lGerman); };
    game::applyProfileLanguage();
    EXPECT_EQ(localization::getCurrentLanguage(), localization::lGerman);
    // A system locale with no language of ours (the platform answers none), or one not
    // offered, reads English.
    for (int32_t answer : {int32_t(localization::numLanguages), int32_t(localization::lFrench)}) {
        static int32_t platform;
        platform = answer;
        gPlatformCallbacks.getLanguage = [] { return platform; };
        game::applyProfileLanguage();
        EXPECT_EQ(localization::getCurrentLanguage(), localization::lEnglish) << answer;
    }
    plist::Elem(game::getLocalProfile()).addDict("settings").addString("language", "russian");
    game::applyProfileLanguage();
    gPlatformCallbacks.getLanguage = nullptr;
    EXPECT_EQ(localization::getCurrentLanguage(), localization::lRussian);
}

TEST_F(ProfileDocumentsTest, TheLocalProfileStartsFromItsFileOrEmpty) {
    game::saveProfile();
    game::submitProfile();
    game::freeProfiles();
    game::loadLocalProfile();
    game::loadProfile();
    EXPECT_EQ(script.eval("loaded"), "local-1");

    const std::string broken = "<plist><dict><key>x</key>";
    ASSERT_TRUE(file::writeData(file::stDocuments, "profile.plist", broken.data(),
                                static_cast<uint32_t>(broken.size()), false, false));
    game::freeProfiles();
    game::loadLocalProfile();
    ASSERT_NE(game::getLocalProfile(), nullptr);
    EXPECT_EQ(plist::Elem(game::getLocalProfile()).getType(), plist::tDict);
    EXPECT_EQ(plist::Elem(game::getLocalProfile()).getNumElems(), 0);
}

}  // namespace
