#pragma once
// A star base test whose client talks to the local HTTPS game server, signed in for each
// test; a pump that waits for answers while only step() moves the base's clock.

#include <functional>

#include "core/Vary.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/support/ServedClient.h"

namespace starbase_test {

template <class Fixture>
class ServedBaseTest : public test::ServedClientTest<Fixture> {
protected:
    void SetUp() override {
        test::ServedClientTest<Fixture>::SetUp();
        if (!this->HasFatalFailure()) this->startClient();
    }
    // The base is held off its update queue meanwhile: a loaded machine needs more frames
    // for an answer, and each would hand the base time.
    bool pump(const std::function<bool()>& done) override {
        gameAPI::StarBase* base = this->mBase.get();
        const bool held = base && gDefaultManager && base->_getQueue() == VARY_GAME_API_QUEUE;
        if (held) gDefaultManager->removeVary(base);
        const bool ok = test::ServedClientTest<Fixture>::pump(done);
        if (held) gDefaultManager->addToQueue(base, VARY_GAME_API_QUEUE);
        return ok;
    }
};

}  // namespace starbase_test
