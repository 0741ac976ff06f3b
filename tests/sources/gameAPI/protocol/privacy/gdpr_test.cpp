#include "sources/gameAPI/protocol/privacy/gdpr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "lua/luaQuv.h"
#include "news.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/sources/gameAPI/protocol/action_harness.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

namespace gdpr = gameAPI::gdpr;
using game_logic::news::GdprList;
using game_logic::profile_data::ProfileData;

constexpr const char* kAgreementsPath = "proto_gs_api/gdpr/get_gdpr_agreements";
constexpr const char* kAcceptPath = "proto_gs_api/gdpr/accepted_gdpr_agreements";
constexpr const char* kEmailPath = "proto_gs_api/gdpr/set_player_email";
constexpr const char* kPlayer = "acc-gdpr-1";
constexpr uint32_t kShowed = 1'699'990'000;
constexpr uint32_t kFinish = 1'700'100'000;

int64_t gServerNow = 1'700'000'000;

void gdprEvent(uint8_t id, void* data) { gdpr::onEvent(id, data); }

struct AgreementRow {
    uint32_t id;
    int type;  // wire type, 1..3
};

GdprList agreementsAnswer(const std::vector<AgreementRow>& rows) {
    GdprList list;
    list.set_showed_timestamp(kShowed);
    list.set_finish_timestamp(kFinish);
    for (const AgreementRow& s : rows) {
        auto* g = list.add_agreements();
        g->set_id(s.id);
        g->set_effective_timestamp(1'600'000'000 + s.id);
        g->set_type(static_cast<game_logic::news::GdprType>(s.type));
        g->set_version("v" + std::to_string(s.id));
        g->set_name("Default title " + std::to_string(s.id));
        g->set_text("Default text " + std::to_string(s.id));
        auto* german = g->add_names();
        german->set_text("Titel " + std::to_string(s.id));
        german->set_language("german");
        auto* unknown = g->add_names();
        unknown->set_text("ignored");
        unknown->set_language("klingon");
        auto* text = g->add_texts();
        text->set_text("Text auf Deutsch " + std::to_string(s.id));
        text->set_language("german");
    }
    return list;
}

ProfileData profileOf(const char* player, bool pending, std::vector<uint32_t> ids) {
    ProfileData p;
    p.set_player_id(player);
    p.set_gdpr_agreements_pending(pending);
    for (uint32_t id : ids) p.add_gdpr_agreement_ids(id);
    p.set_gdpr_expire_time(kFinish);
    return p;
}

class GdprTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        const test::TestFiles files = test::startTestFiles(".");
        mFolder = files.folder;
        mDocuments = files.documents.string();
        accountId = kPlayer;
        ASSERT_TRUE(startClient());
        account::_setAuthenticatedID(kPlayer, false);
        gServerNow = 1'700'000'000;
        mLanguage = localization::getCurrentLanguage();
        gdpr::reset();
        gdpr::setServerClock([] { return gServerNow; });
        EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &gdprEvent);
        registerGdprExports();
        luaQuv::create();
        L = gLuaState;
        mLog = std::make_unique<test::LogCapture>();
    }
    void TearDown() override {
        mLog.reset();
        EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &gdprEvent);
        gdpr::reset();
        gdpr::setServerClock(nullptr);
        gPlatformCallbacks.consentHasFlag = nullptr;
        localization::_setLanguageImpl(mLanguage, false);
        localization::setLanguageSupported(localization::lGerman, false);
        localization::setLanguageSupported(localization::lRussian, false);
        luaQuv::close();
        account::_setAuthenticatedID("", false);
        file::shutdown();
        NetworkTest::TearDown();
    }

    // Asks for the agreements as the own base does and waits for the answer.
    void receive(const std::vector<AgreementRow>& rows, const ProfileData& profile = profileOf(kPlayer, true, {})) {
        server->setAnswer(kAgreementsPath, {.body = agreementsAnswer(rows).SerializeAsString()});
        gdpr::requestAgreements(profile);
        ASSERT_TRUE(gdpr::isRequesting());
        ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));
    }
    std::vector<test::ReceivedRequest> requests(const std::string& path) {
        std::vector<test::ReceivedRequest> out;
        for (const auto& r : server->received())
            if (r.path == path) out.push_back(r);
        return out;
    }
    static std::string param(const test::ReceivedRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.params)
            if (k == key) return v;
        return "<none>";
    }
    std::string eval(const std::string& expr) {
        const std::string code = "return tostring(" + expr + ")";
        if (luaL_dostring(L, code.c_str()) != 0) return "error";
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    void run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << code; }
    std::filesystem::path file(const char* name) { return mFolder / "documents" / name; }

    std::filesystem::path mFolder;
    std::string mDocuments;
    std::unique_ptr<test::LogCapture> mLog;
    lua_State* L = nullptr;
    int mLanguage = 0;
};

TEST_F(GdprTest, AnAnswerBecomesTheRecordsWithTheirTextsPerLanguageAndTheirFiles) {
    receive({{7, 1}, {8, 2}, {9, 3}});
    ASSERT_EQ(server->count(kAgreementsPath), 1);
    const auto& list = gdpr::getAgreements();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const gdpr::Agreement& a = list[i];
        EXPECT_EQ(a.type, i);
        EXPECT_EQ(a.id, 7u + i);
        EXPECT_EQ(a.showedTimestamp, kShowed);
        EXPECT_EQ(a.effectiveTimestamp, 1'600'000'007u + i);
        EXPECT_EQ(a.acceptTimestamp, 0u);
        EXPECT_EQ(a.playerUid, kPlayer);
        EXPECT_FALSE(a.playerSee);
        EXPECT_EQ(a.names[0], "Default title " + std::to_string(7 + i));
        EXPECT_EQ(a.names[localization::lGerman], "Titel " + std::to_string(7 + i));
        EXPECT_EQ(a.texts[localization::lGerman], "Text auf Deutsch " + std::to_string(7 + i));
        EXPECT_TRUE(a.names[localization::lRussian].empty());
    }
    EXPECT_EQ(gdpr::getFinishTimestamp(), kFinish);
    for (const char* name : {"terms_of_service", "privacy_policy", "opting_out"})
        EXPECT_TRUE(std::filesystem::exists(file(name))) << name;

    // The files give the same records back.
    gdpr::reset();
    gdpr::load();
    ASSERT_EQ(gdpr::getAgreements().size(), 3u);
    const gdpr::Agreement& back = gdpr::getAgreements()[1];
    EXPECT_EQ(back.type, gdpr::PRIVACY_POLICY);
    EXPECT_EQ(back.id, 8u);
    EXPECT_EQ(back.showedTimestamp, kShowed);
    EXPECT_EQ(back.version, "v8");
    EXPECT_EQ(back.playerUid, kPlayer);
    EXPECT_EQ(back.names[localization::lGerman], "Titel 8");
    EXPECT_EQ(back.texts[0], "Default text 8");

    // A failed answer and an unreadable one leave the list as it was.
    server->setAnswer(kAgreementsPath, {.success = false, .errorCode = 500, .errorTitle = "INTERNAL"});
    gdpr::requestAgreements(profileOf(kPlayer, true, {99}));
    ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));
    server->setAnswer(kAgreementsPath, {.body = "\x08\x01"});
    gdpr::requestAgreements(profileOf(kPlayer, true, {99}));
    ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));
    EXPECT_EQ(gdpr::getAgreements().size(), 3u);
    EXPECT_TRUE(mLog->contains("Privacy agreements answer could not be read"));
}

TEST_F(GdprTest, BrokenOrMissingFilesAreSkippedAtLoad) {
    receive({{1, 1}, {2, 2}, {3, 3}});
    std::ofstream(file("privacy_policy"), std::ios::binary | std::ios::trunc) << "REV3_PBH\x01garbage";
    std::filesystem::remove(file("opting_out"));
    gdpr::load();
    ASSERT_EQ(gdpr::getAgreements().size(), 1u);
    EXPECT_EQ(gdpr::getAgreements()[0].type, gdpr::TERMS_OF_SERVICE);
    EXPECT_TRUE(mLog->contains("'privacy_policy' could not be read"));
}

TEST_F(GdprTest, TheAgreementsAreAskedOnlyWhenMissingOrNotKnownForThisPlayer) {
    receive({{1, 1}, {2, 2}});
    struct Case {
        const char* name;
        ProfileData profile;
        bool asks;
    };
    const Case cases[] = {
        {"ids known for this player", profileOf(kPlayer, true, {1, 2}), false},
        {"no acceptance needed", profileOf(kPlayer, false, {5}), false},
        {"an id not known", profileOf(kPlayer, true, {1, 5}), true},
        {"known under another player", profileOf("acc-other", true, {1}), true},
        {"acceptance needed without ids", profileOf(kPlayer, true, {}), true},
    };
    for (const Case& c : cases) {
        const int before = server->count(kAgreementsPath);
        gdpr::requestAgreements(c.profile);
        EXPECT_EQ(gdpr::isRequesting(), c.asks) << c.name;
        ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));
        EXPECT_EQ(server->count(kAgreementsPath), before + (c.asks ? 1 : 0)) << c.name;
        // The answer of this test's server is always the same two agreements.
        receive({{1, 1}, {2, 2}});
    }
    // Without records even a profile that needs nothing asks.
    gdpr::reset();
    gdpr::requestAgreements(profileOf(kPlayer, false, {}));
    EXPECT_TRUE(gdpr::isRequesting());
    ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));

    // The platform's own consent screen covered it: nothing is taken from the profile.
    gdpr::reset();
    gPlatformCallbacks.consentHasFlag = [](int32_t flag) { return flag == 3; };
    ProfileData withEmail = profileOf(kPlayer, true, {});
    withEmail.set_email("pilot@example.org");
    gdpr::requestAgreements(withEmail);
    EXPECT_FALSE(gdpr::isRequesting());
    EXPECT_FALSE(gdpr::needAccept());
    EXPECT_STREQ(gdpr::getEmail(), "");
    gPlatformCallbacks.consentHasFlag = nullptr;
    gdpr::requestAgreements(withEmail);
    EXPECT_STREQ(gdpr::getEmail(), "pilot@example.org");
    EXPECT_TRUE(gdpr::needAccept());
}

// The ids were once cut at 15 characters: "12345,23456,345" reached the server, and the
// records counted as accepted whatever it answered.
TEST_F(GdprTest, AcceptanceSendsEveryIdAndCountsOnlyOnceTheServerTookIt) {
    receive({{12345, 1}, {23456, 2}, {34567, 3}});
    ASSERT_TRUE(gdpr::needAccept());
    gServerNow = kFinish + 10;  // past the deadline
    run("gdpr_accept()");
    ASSERT_TRUE(gdpr::isAccepting());
    EXPECT_FALSE(gdpr::accept());  // one acceptance at a time
    EXPECT_EQ(gdpr::getAgreements()[0].acceptTimestamp, 0u);
    EXPECT_TRUE(gdpr::needAccept());
    ASSERT_TRUE(pump([] { return !gdpr::isAccepting(); }));

    const auto sent = requests(kAcceptPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(param(sent[0], "gdpr_ids"), "12345,23456,34567");
    EXPECT_EQ(param(sent[0], "showed_datetime"), std::to_string(kShowed));
    EXPECT_EQ(param(sent[0], "is_expired"), std::string(1, '\1'));
    for (const gdpr::Agreement& a : gdpr::getAgreements()) {
        EXPECT_EQ(a.acceptTimestamp, kFinish + 10);
        EXPECT_TRUE(a.playerSee);
    }
    EXPECT_FALSE(gdpr::needAccept());
    EXPECT_EQ(eval("gdpr_getAcceptTimestamp()"), std::to_string(kFinish + 10));
    gdpr::reset();
    gdpr::load();
    ASSERT_EQ(gdpr::getAgreements().size(), 3u);
    EXPECT_EQ(gdpr::getAgreements()[2].acceptTimestamp, kFinish + 10);  // the files were rewritten
}

TEST_F(GdprTest, AFailedAcceptanceLeavesTheAgreementsToAccept) {
    receive({{1, 1}, {2, 2}});
    server->setAnswer(kAcceptPath, {.success = false, .errorCode = 500, .errorTitle = "INTERNAL"});
    ASSERT_TRUE(gdpr::accept());
    ASSERT_TRUE(pump([] { return !gdpr::isAccepting(); }));
    EXPECT_EQ(param(requests(kAcceptPath)[0], "is_expired"), std::string(1, '\0'));  // before the deadline
    EXPECT_TRUE(gdpr::needAccept());
    EXPECT_EQ(gdpr::getAgreements()[0].acceptTimestamp, 0u);
    EXPECT_FALSE(gdpr::getAgreements()[0].playerSee);
    gdpr::load();
    EXPECT_EQ(gdpr::getAgreements()[0].acceptTimestamp, 0u);
    EXPECT_TRUE(mLog->contains("acceptance failed"));

    // Nothing to accept, or the agreements on their way: no request.
    gdpr::reset();
    EXPECT_FALSE(gdpr::accept());
    gdpr::load();
    gdpr::requestAgreements(profileOf(kPlayer, true, {}));
    EXPECT_FALSE(gdpr::accept());
    ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));
    EXPECT_EQ(server->count(kAcceptPath), 1);
}

TEST_F(GdprTest, AnAddressIsSentOnceUnlessItsRequestFailed) {
    EXPECT_EQ(eval("gdpr_getEmail()"), "nil");
    EXPECT_EQ(eval("gdpr_setEmail('pilot@example.org')"), "true");
    EXPECT_EQ(eval("gdpr_setEmail('other@example.org')"), "false");  // one on its way
    ASSERT_TRUE(pump([] { return !gdpr::isSendingEmail(); }));
    EXPECT_EQ(eval("gdpr_setEmail('pilot@example.org')"), "false");
    EXPECT_EQ(eval("gdpr_getEmail()"), "pilot@example.org");
    auto sent = requests(kEmailPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(param(sent[0], "email"), "pilot@example.org");

    server->setAnswer(kEmailPath, {.success = false, .errorCode = 500, .errorTitle = "INTERNAL"});
    EXPECT_EQ(eval("gdpr_setEmail('new@example.org')"), "true");
    ASSERT_TRUE(pump([] { return !gdpr::isSendingEmail(); }));
    EXPECT_EQ(eval("gdpr_getEmail()"), "nil");  // forgotten: it may be sent again
    server->setAnswer(kEmailPath, {});
    EXPECT_EQ(eval("gdpr_setEmail('new@example.org')"), "true");
    ASSERT_TRUE(pump([] { return !gdpr::isSendingEmail(); }));
    EXPECT_EQ(server->count(kEmailPath), 3);

    EXPECT_EQ(eval("gdpr_setEmail(nil)"), "false");
    EXPECT_EQ(server->count(kEmailPath), 3);
}

TEST_F(GdprTest, ScriptGlobalsReadTheRecordsAndFlags) {
    EXPECT_EQ(eval("gdpr.TERMS_OF_SERVICE .. gdpr.PRIVACY_POLICY .. gdpr.OPTING_OUT"), "012");
    EXPECT_EQ(eval("gdpr_hasAgreements()"), "false");
    EXPECT_EQ(eval("gdpr_getAcceptTimestamp()"), "0");
    receive({{4, 1}, {5, 2}});
    EXPECT_EQ(eval("gdpr_hasAgreements()"), "true");
    EXPECT_EQ(eval("gdpr_needAcceptAgreements()"), "true");
    EXPECT_EQ(eval("gdpr_getFinishTimestamp()"), std::to_string(kFinish));

    EXPECT_EQ(eval("gdpr_getAgreementText(gdpr.PRIVACY_POLICY)"), "Default text 5");
    localization::setLanguageSupported(localization::lGerman, true);
    localization::setLanguageSupported(localization::lRussian, true);
    ASSERT_TRUE(localization::_setLanguageImpl(localization::lGerman, false));
    EXPECT_EQ(eval("gdpr_getAgreementText(gdpr.PRIVACY_POLICY)"), "Text auf Deutsch 5");
    ASSERT_TRUE(localization::_setLanguageImpl(localization::lRussian, false));
    EXPECT_EQ(eval("gdpr_getAgreementText(gdpr.PRIVACY_POLICY)"), "Default text 5");  // no Russian text
    EXPECT_EQ(eval("gdpr_getAgreementText(gdpr.OPTING_OUT)"), "nil");
    EXPECT_EQ(eval("gdpr_getAgreementText(3)"), "nil");
    EXPECT_TRUE(mLog->asserted("agreementType < AgreementType::numAgreementTypes"));
    EXPECT_EQ(eval("gdpr_getAgreementText('x')"), "Default text 4");  // counts as 0
    EXPECT_TRUE(mLog->contains("function must return a number"));

    EXPECT_EQ(eval("gdpr_getAgreementSee(gdpr.TERMS_OF_SERVICE)"), "false");
    run("gdpr_setAgreementSee(gdpr.TERMS_OF_SERVICE)");
    EXPECT_EQ(eval("gdpr_getAgreementSee(gdpr.TERMS_OF_SERVICE)"), "true");
    EXPECT_EQ(eval("gdpr_getAgreementSee(gdpr.PRIVACY_POLICY)"), "false");
    EXPECT_EQ(eval("gdpr_getAgreementSee(gdpr.OPTING_OUT)"), "false");
    gdpr::load();
    EXPECT_TRUE(gdpr::getAgreements()[0].playerSee);  // saved

    // Seen by the player while the deadline is ahead: not shown again; once it passed, it is.
    EXPECT_EQ(eval("gdpr_needShowToPlayer()"), "true");
    run("gdpr_setPlayerSee()");
    EXPECT_EQ(eval("gdpr_needShowToPlayer()"), "false");
    gServerNow = kFinish + 1;
    EXPECT_EQ(eval("gdpr_needShowToPlayer()"), "true");
    // While the agreements are on their way there are none to show.
    gdpr::requestAgreements(profileOf(kPlayer, true, {}));
    EXPECT_EQ(eval("gdpr_hasAgreements()"), "false");
    EXPECT_EQ(eval("gdpr_needShowToPlayer()"), "false");
    ASSERT_TRUE(pump([] { return !gdpr::isRequesting(); }));
}

TEST_F(GdprTest, TheViewIsAUserActionOfTheOwnBaseOnly) {
    action_test::start();
    receive({{4, 1}});
    namespace protocol = gameAPI::protocol;
    protocol::init(gameAPI::StarBaseModes::modeGuest, false, "proto_gs_api/star_base/guest/apply_actions", 100000, 1);
    run("gdpr_agreementsView()");
    EXPECT_TRUE(action_test::decode(protocol::getPendingBatch()).empty());
    protocol::init(gameAPI::StarBaseModes::modeOwn, false, "proto_gs_api/star_base/owner/apply_actions", 100000, 1);
    gServerNow = kFinish;
    run("gdpr_agreementsView()");
    const auto actions = action_test::decode(protocol::getPendingBatch());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name(), "agreements_view");
    ASSERT_EQ(actions[0].args_size(), 1);
    EXPECT_EQ(actions[0].args(0).name(), "is_expired");
    EXPECT_TRUE(actions[0].args(0).bool_value());
    // Accepted: nothing to report.
    ASSERT_TRUE(gdpr::accept());
    ASSERT_TRUE(pump([] { return !gdpr::isAccepting(); }));
    const size_t before = action_test::decode(protocol::getPendingBatch()).size();
    run("gdpr_agreementsView()");
    EXPECT_EQ(action_test::decode(protocol::getPendingBatch()).size(), before);
    action_test::stop();
}

}  // namespace
