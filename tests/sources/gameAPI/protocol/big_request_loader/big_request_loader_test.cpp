#include "sources/gameAPI/protocol/big_request_loader/big_request_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "lua/luaQuv.h"
#include "network/stream/network_stream.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

namespace brl = gameAPI::big_request_loader;

std::string doc(const std::string& id) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>id</key><string>" + id +
           "</string></dict></plist>\n";
}

class BigRequestTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        mFolder = test::startTestFiles(".").folder;
        ASSERT_TRUE(network_stream::init());
        registerElemExports();
        registerBigRequestLoaderExports();
        luaQuv::create();
        L = gLuaState;
        ASSERT_NE(L, nullptr);
        // The callback keeps what it got; a table named by the query takes precedence.
        ASSERT_EQ(luaL_dostring(L, "calls = 0\n"
                                   "function onDoc(failed, d) calls = calls + 1; lastFailed = failed;"
                                   " lastId = d and d:getElem('id'):getString() or 'none' end\n"
                                   "Handlers = { onDoc = function(failed, d) tableCalls = (tableCalls or 0) + 1 end }"),
                  0);
        mLog = std::make_unique<test::LogCapture>();
        brl::init();
    }
    void TearDown() override {
        mLog.reset();
        brl::shutdown();
        luaQuv::close();
        file::shutdown();
        NetworkTest::TearDown();
    }

    std::string url(const std::string& name) { return server->baseUrl() + "files/" + name; }
    std::string eval(const std::string& expr) {
        const std::string code = "return tostring(" + expr + ")";
        if (luaL_dostring(L, code.c_str()) != 0) return "error";
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    bool run(const std::string& code) { return luaL_dostring(L, code.c_str()) == 0; }
    int calls() { return std::stoi(eval("calls")); }
    bool waitCalls(int n) {
        return pump([&] { return calls() >= n; });
    }
    bool documentExists(const char* name) { return std::filesystem::exists(mFolder / "documents" / name); }
    brl::RequestState state(const char* name) {
        brl::RequestState s;
        EXPECT_TRUE(brl::getState(name, s)) << name;
        return s;
    }

    std::filesystem::path mFolder;
    std::unique_ptr<test::LogCapture> mLog;
    lua_State* L = nullptr;
};

TEST_F(BigRequestTest, QueryWaitsForItsUrlThenCachesTheDocumentUnderItsVersion) {
    server->addFile("shop.plist", doc("shop-1"));
    EXPECT_EQ(eval("big_request_loader_query('shop', '', 'onDoc', false)"), "false");
    EXPECT_TRUE(state("shop").waitingForUrl);
    // Without a callback table the query names none: nothing is called.
    EXPECT_TRUE(run("big_request_loader_setUrl('shop', '" + url("shop.plist") + "')"));
    EXPECT_TRUE(pump([&] { return !state("shop").downloading; }));
    EXPECT_EQ(calls(), 0);

    // With both names the callback follows the completion.
    EXPECT_EQ(eval("big_request_loader_query('shop', '_G', 'onDoc', false)"), "true");
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(eval("lastFailed"), "0");
    EXPECT_EQ(eval("lastId"), "shop-1");
    EXPECT_TRUE(documentExists("big_req_shop.plist"));
    ASSERT_TRUE(documentExists("big_requests_v2.plist"));
    const int32_t version = state("shop").version;
    EXPECT_GT(version, 0);

    // The next run reads the index and the cache: the document comes at once.
    brl::shutdown();
    brl::init();
    EXPECT_EQ(state("shop").version, version);
    EXPECT_EQ(eval("big_request_loader_query('shop', 'Handlers', 'onDoc', false)"), "true");
    EXPECT_EQ(eval("tableCalls"), "1");  // taken from the table, not the globals
    EXPECT_EQ(calls(), 1);

    // A refresh at the same version does nothing; a newer one downloads again.
    server->addFile("shop.plist", doc("shop-2"));
    EXPECT_TRUE(run("big_request_loader_setUrl('shop', '" + url("shop.plist") + "')"));
    EXPECT_TRUE(run("big_request_loader_refresh('shop', " + std::to_string(version) + ")"));
    EXPECT_FALSE(state("shop").downloading);
    EXPECT_EQ(server->downloads().size(), 1u);
    EXPECT_EQ(eval("big_request_loader_query('shop', '_G', 'onDoc', false)"), "true");
    EXPECT_TRUE(run("big_request_loader_refresh('shop', " + std::to_string(version + 1) + ")"));
    EXPECT_TRUE(state("shop").downloading);
    ASSERT_TRUE(waitCalls(3));
    EXPECT_EQ(eval("lastId"), "shop-2");
}

TEST_F(BigRequestTest, ATemporaryRequestIsNeverWrittenAndIsForgottenByAnOlderVersion) {
    server->addFile("tmp.plist", doc("tmp"));
    // The first query makes the request temporary (a setUrl first would make it a saved one).
    EXPECT_EQ(eval("big_request_loader_query('t2', '_G', 'onDoc', true)"), "false");
    EXPECT_TRUE(run("big_request_loader_setUrl('t2', '" + url("tmp.plist") + "')"));
    ASSERT_TRUE(waitCalls(1));
    EXPECT_EQ(eval("lastId"), "tmp");
    EXPECT_TRUE(state("t2").temporary);
    EXPECT_FALSE(documentExists("big_req_t2.plist"));
    EXPECT_FALSE(documentExists("big_requests_v2.plist"));
    const int32_t version = state("t2").version;
    EXPECT_TRUE(run("big_request_loader_clear('missing')"));  // an unknown name does nothing

    EXPECT_TRUE(run("big_request_loader_refresh_temporary(" + std::to_string(version) + ")"));
    EXPECT_TRUE(state("t2").dataValid);
    EXPECT_TRUE(run("big_request_loader_refresh_temporary(" + std::to_string(version + 1) + ")"));
    EXPECT_FALSE(state("t2").dataValid);
    // Its URL went with it: the next query waits for a new one.
    EXPECT_EQ(eval("big_request_loader_query('t2', '_G', 'onDoc', true)"), "false");
    EXPECT_TRUE(state("t2").waitingForUrl);
}

TEST_F(BigRequestTest, AFailedOrUnreadableDownloadCallsBackWithFailedAndWritesNothing) {
    server->addFile("broken.plist", "<plist><dict><key>x</key>");
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {{"missing", url("missing.plist")}, {"broken", url("broken.plist")}};
    int expected = 0;
    for (const Case& c : cases) {
        mLog->clear();
        EXPECT_TRUE(run(std::string("big_request_loader_setUrl('") + c.name + "', '" + c.url + "')"));
        EXPECT_EQ(eval(std::string("big_request_loader_query('") + c.name + "', '_G', 'onDoc', false)"), "false");
        ASSERT_TRUE(waitCalls(++expected)) << c.name;
        EXPECT_EQ(eval("lastFailed"), "1") << c.name;
        EXPECT_EQ(eval("lastId"), "none") << c.name;
        EXPECT_TRUE(mLog->contains("was failed")) << c.name;
        EXPECT_FALSE(documentExists((std::string("big_req_") + c.name + ".plist").c_str()));
    }
    EXPECT_FALSE(documentExists("big_requests_v2.plist"));
}

TEST_F(BigRequestTest, AfterTheBaseIsRemovedACompletionCallsNoCallbackUntilANewQuery) {
    server->addFile("a.plist", doc("a"));
    EXPECT_TRUE(run("big_request_loader_setUrl('a', '" + url("a.plist") + "')"));
    EXPECT_EQ(eval("big_request_loader_query('a', '_G', 'onDoc', false)"), "false");
    EventManager::instance()->sendEvent(EVENT_STAR_BASE_REMOVED, nullptr);
    ASSERT_TRUE(pump([&] { return state("a").dataValid; }));
    EXPECT_EQ(calls(), 0);
    EXPECT_EQ(eval("big_request_loader_query('a', '_G', 'onDoc', false)"), "true");
    EXPECT_EQ(calls(), 1);
}

TEST_F(BigRequestTest, NamesThatWouldLeaveTheDocumentsFolderAreKeptInMemoryOnly) {
    server->addFile("e.plist", doc("escape"));
    for (const char* name : {"../../escape", "sub/escape"}) {
        mLog->clear();
        EXPECT_TRUE(run(std::string("big_request_loader_setUrl('") + name + "', '" + url("e.plist") + "')"));
        EXPECT_EQ(eval(std::string("big_request_loader_query('") + name + "', '_G', 'onDoc', false)"), "false");
        ASSERT_TRUE(pump([&] { return state(name).dataValid; })) << name;
        EXPECT_TRUE(mLog->contains("refused")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(mFolder / "escape"));
    EXPECT_FALSE(std::filesystem::exists(mFolder / "big_req_../../escape.plist"));
    EXPECT_FALSE(documentExists("big_requests_v2.plist"));
}

TEST_F(BigRequestTest, AnErrorInTheCallbackIsLoggedWithTheFunctionsName) {
    server->addFile("a.plist", doc("a"));
    ASSERT_TRUE(run("function broken(failed, d) error('callback broke') end"));
    EXPECT_TRUE(run("big_request_loader_setUrl('a', '" + url("a.plist") + "')"));
    EXPECT_EQ(eval("big_request_loader_query('a', '_G', 'broken', false)"), "false");
    ASSERT_TRUE(pump([&] { return state("a").dataValid; }));
    EXPECT_TRUE(mLog->contains("broken"));
    EXPECT_TRUE(mLog->contains("callback broke"));
    // The document stays cached for the next query.
    EXPECT_EQ(eval("big_request_loader_query('a', '_G', 'onDoc', false)"), "true");
    EXPECT_EQ(eval("lastId"), "a");
}

TEST_F(BigRequestTest, EmptyNamesAndUrlsAreReportedAndChangeNothing) {
    EXPECT_EQ(eval("big_request_loader_query('', '_G', 'onDoc', false)"), "true");
    EXPECT_TRUE(mLog->asserted("name && *name"));
    EXPECT_TRUE(mLog->contains("Fail to get request by name 'null'"));
    EXPECT_TRUE(run("big_request_loader_setUrl('x', '')"));
    EXPECT_TRUE(mLog->asserted("url && *url"));
    EXPECT_EQ(brl::getNumRequests(), 0);
    // Only TLS addresses: a local file is never read as a document.
    EXPECT_TRUE(run("big_request_loader_setUrl('f', 'file:///etc/hostname')"));
    EXPECT_TRUE(mLog->contains("must start with https://"));
    EXPECT_EQ(eval("big_request_loader_query('f', '_G', 'onDoc', false)"), "false");
    EXPECT_TRUE(state("f").waitingForUrl);
    EXPECT_EQ(calls(), 0);
}

}  // namespace
