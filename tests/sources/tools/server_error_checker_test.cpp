// Maintenance and under-attack answers reach the scripts once loading has finished, one
// notification per end of loading; the maintenance list is handed for the call only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/tools/server_error_checker.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"
#include "tools/encoding/base64.h"

namespace {

// The base64 text of a list {message = text} in either form.
std::string maintenanceBody(const char* message, bool binary) {
    std::unique_ptr<plist::Element> root(plist::createDict(nullptr, nullptr));
    plist::Elem(root.get()).addString("message", message);
    uint32_t size = 0;
    char* bytes = plist::save(root.get(), binary, &size);
    if (!binary) size -= 1;  // without the text form's final NUL
    std::string out(base64_encoded_len(size), '\0');
    base64_encode(bytes, size, out.data(), static_cast<uint32_t>(out.size()));
    free(bytes);
    return out;
}

std::string base64Of(const std::string& bytes) {
    std::string out(base64_encoded_len(static_cast<uint32_t>(bytes.size())), '\0');
    base64_encode(bytes.data(), static_cast<uint32_t>(bytes.size()), out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

class ServerErrorChecker : public ::testing::Test {
protected:
    void SetUp() override {
        EventManager::instance()->setEnabled(true);
        registerElemExports();
        ASSERT_TRUE(script.start());
        ASSERT_TRUE(script.run(R"(
            got = {}
            function onServerMaintenace(list)
                got[#got + 1] = 'maintenance:' .. list:getElem('message'):getString()
                kept = list
            end
            function onStarBaseUnderAttack() got[#got + 1] = 'attack' end
        )"));
        server_error_checker::init();
    }
    void TearDown() override {
        server_error_checker::shutdown();
        script.stop();
        EventManager::instance()->setEnabled(false);
    }
    void answer(int32_t code, const std::string& body = "") {
        GSResponseInfo info;
        info.status = sFailed;
        info.errorCode = code;
        info.data = reinterpret_cast<const uint8_t*>(body.data());
        info.dataSize = static_cast<uint32_t>(body.size());
        quv_sendEvent(EVENT_SERVER_ERROR, &info);
    }
    void loadingFinished() {
        int32_t done = 0;
        quv_sendEvent(EVENT_RESOURCE_LOADING_FINISHED, &done);
    }
    std::string got() { return script.eval("table.concat(got, ',')"); }
    test::ScriptRunner script;
};

TEST_F(ServerErrorChecker, MaintenanceDuringLoadingWaitsForItsEnd) {
    answer(503, maintenanceBody("back at six", true));
    EXPECT_EQ(got(), "");
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:back at six");
    // The list lives only for the call.
    test::LogCapture cap;
    EXPECT_EQ(script.eval("kept:getElem('message'):isValid()"), "false");
    EXPECT_TRUE(cap.contains("Elem used after its property list was freed"));
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:back at six") << "delivered once";
}

TEST_F(ServerErrorChecker, EachDeliveryNeedsItsOwnEndOfLoading) {
    loadingFinished();
    answer(4110, maintenanceBody("first", false));
    EXPECT_EQ(got(), "maintenance:first");
    answer(4110, maintenanceBody("second", false));
    EXPECT_EQ(got(), "maintenance:first") << "kept until the next end of loading";
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:first,maintenance:second");
}

TEST_F(ServerErrorChecker, TheLaterOfTwoMaintenanceListsIsDelivered) {
    answer(503, maintenanceBody("old", true));
    answer(4110, maintenanceBody("new", true));
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:new");
}

TEST_F(ServerErrorChecker, MaintenanceGoesBeforeTheAttack) {
    answer(4100);
    answer(503, maintenanceBody("m", true));
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:m");
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:m,attack");
    answer(4100);
    EXPECT_EQ(got(), "maintenance:m,attack") << "the end of loading was used";
}

TEST_F(ServerErrorChecker, BodiesWithoutAListChangeNothing) {
    answer(503, maintenanceBody("kept", true));
    answer(503);                                        // empty
    answer(503, base64Of("short"));                     // 8 bytes or fewer
    answer(4110, base64Of("no marker in these bytes"));  // neither form
    answer(777);                                        // another code
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:kept");
    // A marker that does not parse drops what was pending.
    answer(503, maintenanceBody("dropped", true));
    answer(503, base64Of("REV3_PBH broken bytes"));
    loadingFinished();
    EXPECT_EQ(got(), "maintenance:kept");
}

TEST_F(ServerErrorChecker, TheEndOfTheSessionForgetsEverything) {
    answer(503, maintenanceBody("m", true));
    answer(4100);
    quv_sendEvent(EVENT_GAME_SHUTDOWN, nullptr);
    loadingFinished();
    EXPECT_EQ(got(), "");
}

TEST_F(ServerErrorChecker, TheCallbackCenterTableIsAskedFirstAndScriptErrorsAreLogged) {
    ASSERT_TRUE(script.run(R"(
        GUICallbackCenter = {}
        function GUICallbackCenter.onStarBaseUnderAttack() got[#got + 1] = 'center' end
        function GUICallbackCenter.onServerMaintenace() error('boom') end
    )"));
    loadingFinished();
    answer(4100);
    EXPECT_EQ(got(), "center");
    test::LogCapture cap;
    loadingFinished();
    answer(503, maintenanceBody("m", true));
    EXPECT_TRUE(cap.contains("onServerMaintenace")) << cap.text();
    EXPECT_TRUE(cap.contains("boom"));
}

TEST_F(ServerErrorChecker, DecodingMaintenanceBodies) {
    bool marked = true;
    EXPECT_EQ(server_error_checker::_decodeMaintenance(nullptr, 0, &marked), nullptr);
    EXPECT_FALSE(marked);
    const std::string text = maintenanceBody("t", false);
    std::unique_ptr<plist::Element> list(server_error_checker::_decodeMaintenance(
        reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), &marked));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(marked);
    EXPECT_STREQ(plist::Elem(list.get()).get("message").getString(""), "t");
    const std::string broken = base64Of("xx<plist>garbage");
    EXPECT_EQ(server_error_checker::_decodeMaintenance(reinterpret_cast<const uint8_t*>(broken.data()),
                                                       static_cast<uint32_t>(broken.size()), &marked),
              nullptr);
    EXPECT_TRUE(marked);
}

}  // namespace
