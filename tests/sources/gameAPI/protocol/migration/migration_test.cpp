#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "lua/luaQuv.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "sources/gameAPI/protocol/migration/coupons.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

namespace migration = gameAPI::accMigration;
namespace coupons = gameAPI::coupons;

constexpr const char* kObtainPath = "proto_gs_api/credentials/init/generate_account_token";
constexpr const char* kCheckPath = "proto_gs_api/credentials/init/find_account_by_token";
constexpr const char* kCouponPath = "proto_gs_api/star_base/owner/apply_coupon";

// The scripts' game-API event handler: every call as "method arg arg".
struct HandlerView final : gameAPI::StarBaseView {
    std::vector<std::string> calls;
    bool hasScriptObject() const override { return true; }
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) override {
        std::string call = callback.name;
        for (const auto& a : args)
            call += " " + (a.kind == gameAPI::ScriptArg::kText ? std::string(a.text ? a.text : "nil") : std::to_string(static_cast<int64_t>(a.number)));
        calls.push_back(call);
    }
    void createBuildingObject(gameAPI::Building&) override {}
    bool createGarbageObject(gameAPI::Garbage&) override { return true; }
    bool createDecorationObject(gameAPI::Decoration&) override { return true; }
};

std::vector<std::string> gSwitches;

// A property-list answer; `entries` are the dictionary's inner XML.
test::Answer plistAnswer(const std::string& entries) {
    return {.body = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n"};
}

test::Answer failure(int32_t code) {
    test::Answer a;
    a.success = false;
    a.errorCode = code;
    a.errorTitle = "Error";
    a.errorMessage = "refused";
    return a;
}

class MigrationTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        accountId = "acc-migration";
        ASSERT_TRUE(startClient());
        mQueue = GSProtocol::createQueue(32, 45, 4);
        gameAPI::protocol::setGameAPIQueue(mQueue);
        QueueParams root;
        root.capacity = 16;
        root.name = "VARY_ROOT_QUEUE";
        gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
        EventManager::instance()->registerCallback(EVENT_GS_REQUEST_FINISHED, &migration::onEvent);
        gSwitches.clear();
        // The base the tests make current, where the root hands out the profile's.
        migration::setHooks({[](const char* id) { gSwitches.emplace_back(id); }, [] { return gameAPI::gStarBase; }});
    }
    void TearDown() override {
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        migration::setHooks({});
        EventManager::instance()->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &migration::onEvent);
        gDefaultManager->destroyQueue(VARY_ROOT_QUEUE);
        gameAPI::protocol::setGameAPIQueue(GS_QUEUE_INVALID);
        NetworkTest::TearDown();
    }

    // The current base: own (mode 1) or a guest's (mode 2), rank 12 and 100 crystals.
    void useBase(int mode = 1) {
        gameAPI::gStarBase = nullptr;
        game_logic::profile_data::ProfileData profile;
        profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(mode));
        profile.mutable_player_info()->set_rank(12);
        profile.mutable_player_info()->set_crystals(100);
        mView.calls.clear();
        mBase = std::make_unique<gameAPI::StarBase>(profile, &mView);
        gameAPI::gStarBase = mBase.get();
    }
    bool waitFor(const std::string& path, int count) {
        return pump([&] { return server->count(path) >= count && GSProtocol::hasQueue(mQueue) && mQueue->numRequests == 0 &&
                                 GSProtocol::getDefaultQueue()->numRequests == 0; });
    }
    std::string lastCall() const { return mView.calls.empty() ? "" : mView.calls.back(); }
    std::string sentParam(const std::string& path, const std::string& key) {
        std::string out = "<none>";
        for (const auto& r : server->received())
            if (r.path == path)
                for (const auto& [k, v] : r.params)
                    if (k == key) out = v;
        return out;
    }

    GSQueue* mQueue = nullptr;
    HandlerView mView;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(MigrationTest, TheKeyIsObtainedOnlyWithABaseAndReachesTheScriptsCut) {
    EXPECT_FALSE(migration::obtainKey());
    useBase();
    server->setAnswer(kObtainPath, plistAnswer("<key>token</key><string>ABCDEFGHIJKLMNOPQR</string>"
                                               "<key>ttl</key><integer>600</integer>"));
    EXPECT_TRUE(migration::obtainKey());
    ASSERT_TRUE(waitFor(kObtainPath, 1));
    EXPECT_EQ(server->count(kObtainPath), 1);
    EXPECT_EQ(lastCall(), "onSecretKeyObtained ABCDEFGHIJKLMNO 600");

    server->setAnswer(kObtainPath, failure(500));
    EXPECT_TRUE(migration::obtainKey());
    ASSERT_TRUE(waitFor(kObtainPath, 2));
    EXPECT_EQ(lastCall(), "onSecretKeyObtained Error 0");

    // The modules see only the base their hook hands out.
    migration::setHooks({});
    EXPECT_FALSE(migration::obtainKey());
    EXPECT_FALSE(gameAPI::coupons::useKey("NO-HOOK"));
}

TEST_F(MigrationTest, TheKeyCheckNamesTheAccountOrSaysWhyNot) {
    struct Case {
        test::Answer answer;
        const char* call;
    };
    const Case cases[] = {
        {plistAnswer("<key>exists</key><true/><key>account_id</key><string>acct-far-away</string>"
                     "<key>new_level</key><integer>17</integer>"),
         "onSecretKeyValidated acct-far-away 17 12"},
        {plistAnswer("<key>exists</key><false/>"), "onSecretKeyInvalidated wrongKey"},
        {plistAnswer(""), "onSecretKeyInvalidated wrongKey"},
        {failure(404), "onSecretKeyInvalidated statusFailed"},
    };
    useBase();
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        server->setAnswer(kCheckPath, c.answer);
        migration::checkKeyOnServer("KEY-123");
        ASSERT_TRUE(waitFor(kCheckPath, ++sent));
        EXPECT_EQ(lastCall(), c.call);
    }
    EXPECT_EQ(sentParam(kCheckPath, "token"), "KEY-123");

    // No base: the check is still asked, the scripts hear nothing.
    gameAPI::gStarBase = nullptr;
    mView.calls.clear();
    migration::checkKeyOnServer("KEY-456");
    ASSERT_TRUE(waitFor(kCheckPath, ++sent));
    EXPECT_TRUE(mView.calls.empty());
}

TEST_F(MigrationTest, TheSwitchWaitsForTheNextUpdateOfTheRootQueue) {
    test::LogCapture log;
    migration::perform_migration("acct-destination");
    EXPECT_TRUE(gSwitches.empty());
    EXPECT_TRUE(log.contains("Account migration confirmed 'acct\xE2\x80\xA6'"));
    EXPECT_FALSE(log.contains("acct-destination"));
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gSwitches, std::vector<std::string>{"acct-destination"});
    EXPECT_EQ(gDefaultManager->getQueue(VARY_ROOT_QUEUE)->numObjects, 0);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gSwitches.size(), 1u);

    migration::perform_migration("");
    migration::perform_migration(nullptr);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gSwitches.size(), 1u);
    EXPECT_EQ(log.count("Account migration refused, the account id is empty!"), 2);
}

TEST_F(MigrationTest, CouponAnswersCreditCrystalsOrNameTheError) {
    struct Case {
        test::Answer answer;
        int crystalsAfter;
        const char* call;
    };
    const Case cases[] = {
        {plistAnswer("<key>reward_crystals</key><integer>250</integer>"), 350, "onCouponApplyResult 250 "},
        {plistAnswer("<key>reward_crystals</key><integer>0</integer>"), 100, "onCouponApplyResult 0 "},
        // A reward the count cannot hold, or below nothing, gives nothing.
        {plistAnswer("<key>reward_crystals</key><integer>2147483600</integer>"), 100, "onCouponApplyResult 0 "},
        {plistAnswer("<key>reward_crystals</key><integer>-5</integer>"), 100, "onCouponApplyResult 0 "},
        {failure(30001), 100, "onCouponApplyResult 0 wrong_key"},
        {failure(30002), 100, "onCouponApplyResult 0 key_not_found"},
        {failure(30003), 100, "onCouponApplyResult 0 coupon_already_applied"},
        {failure(30004), 100, "onCouponApplyResult 0 "},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        useBase();
        server->setAnswer(kCouponPath, c.answer);
        ASSERT_TRUE(coupons::useKey("SPRING-2026"));
        EXPECT_TRUE(EventManager::instance()->isRegistered(EVENT_GS_REQUEST_FINISHED, nullptr, &coupons::onEvent));
        ASSERT_TRUE(waitFor(kCouponPath, ++sent));
        EXPECT_EQ(lastCall(), c.call);
        EXPECT_EQ(mBase->getCrystals(), c.crystalsAfter);
        const bool credited = std::find(mView.calls.begin(), mView.calls.end(), "onCrystalsChange 250 coupon") != mView.calls.end();
        EXPECT_EQ(credited, c.crystalsAfter > 100);
        EXPECT_FALSE(EventManager::instance()->isRegistered(EVENT_GS_REQUEST_FINISHED, nullptr, &coupons::onEvent));
    }
    EXPECT_EQ(sentParam(kCouponPath, "coupon_code"), "SPRING-2026");
}

TEST_F(MigrationTest, ASecondCouponWhileOneIsInFlightAndBadCallsAreRefused) {
    test::LogCapture log;
    EXPECT_FALSE(coupons::useKey("NOBASE"));
    useBase(2);
    EXPECT_FALSE(coupons::useKey("GUEST"));  // not the own base
    useBase();
    EXPECT_FALSE(coupons::useKey(""));
    EXPECT_FALSE(coupons::useKey(nullptr));
    EXPECT_EQ(log.count("Coupon key is invalid!"), 2);

    server->setAnswer(kCouponPath, failure(30002));
    ASSERT_TRUE(coupons::useKey("FIRST"));
    EXPECT_FALSE(coupons::useKey("SECOND"));
    EXPECT_TRUE(log.contains("Get coupon request is in progress yet!"));
    ASSERT_TRUE(waitFor(kCouponPath, 1));
    EXPECT_EQ(server->count(kCouponPath), 1);
    EXPECT_EQ(lastCall(), "onCouponApplyResult 0 key_not_found");
    // The answer ends the request: the next code goes out.
    EXPECT_TRUE(coupons::useKey("THIRD"));
    ASSERT_TRUE(waitFor(kCouponPath, 2));
}

TEST_F(MigrationTest, ScriptFunctionsReachTheModules) {
    registerMigrationExports();
    luaQuv::create();
    lua_State* L = gLuaState;
    auto eval = [L](const char* code) {
        if (luaL_dostring(L, code) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out = lua_isnil(L, -1) ? "nil" : lua_toboolean(L, -1) ? "true" : "false";
        lua_settop(L, 0);
        return out;
    };
    EXPECT_EQ(eval("return accMigration_obtainKey()"), "false");
    useBase();
    server->setAnswer(kCouponPath, plistAnswer("<key>reward_crystals</key><integer>5</integer>"));
    EXPECT_EQ(eval("return coupons_useKey('LUA-1')"), "true");
    ASSERT_TRUE(waitFor(kCouponPath, 1));
    EXPECT_EQ(lastCall(), "onCouponApplyResult 5 ");
    eval("accMigration_checkKeyOnServer('LUA-KEY')");
    ASSERT_TRUE(waitFor(kCheckPath, 1));
    EXPECT_EQ(sentParam(kCheckPath, "token"), "LUA-KEY");
    eval("accMigration_perform('acct-lua')");
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gSwitches, std::vector<std::string>{"acct-lua"});
    luaQuv::close();
}

}  // namespace
