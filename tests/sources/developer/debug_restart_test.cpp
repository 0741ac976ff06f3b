// F3 against the stand-in game server: the restart waits for the action batch in flight
// and happens once, however often the key is pressed.
#include <gtest/gtest.h>

#include <memory>

#include "core/Vary.h"
#include "core/event.h"
#include "core/input_event.h"
#include "profile_data.pb.h"
#include "sources/developer/debug_hotkeys.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"
#include "tests/support/ActionQueueFixture.h"
#include "tests/support/LogCapture.h"

namespace {

namespace protocol = gameAPI::protocol;

int gRestarts = 0;
void countRestart() { ++gRestarts; }

void pressF3() {
    app::InputEvent e;
    e.kind = app::ikKeyUp;
    e.keyCode = debug_hotkeys::kKeyF1 + 2;
    debug_hotkeys::onEvent(EVENT_INPUT, &e);
}

class DebugRestart : public test::ActionQueueTest {
protected:
    void SetUp() override {
        ActionQueueTest::SetUp();
        if (HasFatalFailure()) return;
        game_logic::profile_data::ProfileData profile;
        profile.set_mode(game_logic::profile_data::MODE_OWN);
        mBase = std::make_unique<gameAPI::StarBase>(profile);
        mBase->start();
        gameAPI::gStarBase = mBase.get();
        GameRestartChecker::setRestartHandler(&countRestart);
        debug_hotkeys::reset();
        gRestarts = 0;
    }
    void TearDown() override {
        gDefaultManager->clearQueue(VARY_ROOT_QUEUE);
        GameRestartChecker::setRestartHandler(nullptr);
        gameAPI::gStarBase = nullptr;
        if (mBase) mBase->stop();
        mBase.reset();
        ActionQueueTest::TearDown();
    }
    std::unique_ptr<gameAPI::StarBase> mBase;
};

}  // namespace

TEST_F(DebugRestart, F3RestartsOnceAfterTheBatchInFlightEnds) {
    protocol::init(gameAPI::StarBaseModes::modeOwn, false, "proto_gs_api/star_base/owner/apply_actions", 1000, 0);
    protocol::addAction("a");
    protocol::updateSendTimer(1.0f);
    ASSERT_EQ(protocol::getNumBatchesInFlight(), 1);

    test::LogCapture log;
    pressF3();
    EXPECT_FALSE(debug_hotkeys::isRestartAllowed());
    pressF3();
    EXPECT_EQ(log.count("Fail to restart game due to not all actions were completed, waiting...\n"), 1);

    gDefaultManager->update(0.1f);
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gRestarts, 0);  // the batch is still in flight

    ASSERT_TRUE(pumpClient([] { return protocol::getNumBatchesInFlight() == 0; }));
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gRestarts, 1);
    EXPECT_TRUE(debug_hotkeys::isRestartAllowed());
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gRestarts, 1);

    // Nothing in flight: the next press restarts at the next update.
    pressF3();
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gRestarts, 2);
}
